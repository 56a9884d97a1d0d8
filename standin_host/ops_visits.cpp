// Visits. Every visit keeps one rule: a filter's PRO_TK_CONTINUE skips the
// item and anything else hands it to the action; the action's non-zero
// result ends the visit and is its result; a visit that ran to the end gives
// PRO_TK_NO_ERROR. A filter may answer only 0 or PRO_TK_CONTINUE: any other
// answer goes in the ledger, and the item is handed on as the rule says.
// A visit walks the items that stood when it began, so an
// item added during the visit waits for the next one.
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {
namespace {

template <class Item, class Action, class Filter>
ProError VisitOne(Host& host, Item item, Action action, Filter filter, void* data, bool* stop) {
  if (filter != nullptr) {
    ProError answer = filter(item, data);
    if (answer == PRO_TK_CONTINUE) return PRO_TK_NO_ERROR;
    if (answer != PRO_TK_NO_ERROR) host.misused("filter answered " + std::to_string(answer));
  }
  ProError status = action(item, PRO_TK_NO_ERROR, data);
  *stop = status != PRO_TK_NO_ERROR;
  return status;
}

template <class Action, class Filter>
ProError SurfacesVisit(Host& host, const std::vector<std::unique_ptr<Surface>>& surfaces, Action action, Filter filter,
                       void* data) {
  size_t count = surfaces.size();
  for (size_t i = 0; i < count; ++i) {
    bool stop = false;
    ProError status = VisitOne(host, &surfaces[i]->visit_handle, action, filter, data, &stop);
    if (stop) return status;
  }
  return PRO_TK_NO_ERROR;
}

}  // namespace

ProError ProSolidFeatVisit(Host& host, ProMdl handle, ProFeatureAction action, ProFeatureFilter filter, void* data) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || action == nullptr) return PRO_TK_BAD_INPUTS;
  size_t count = model->features.size();
  for (size_t i = 0; i < count; ++i) {
    ProFeature record = FeatureRecord(*model, *model->features[i]);
    bool stop = false;
    ProError status = VisitOne(host, &record, action, filter, data, &stop);
    if (stop) return status;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProSolidAxisVisit(Host& host, ProMdl handle, ProAxisAction action, ProAxisFilter filter, void* data) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || action == nullptr) return PRO_TK_BAD_INPUTS;
  size_t count = model->features.size();
  for (size_t i = 0; i < count; ++i) {
    for (const auto& axis : model->features[i]->axes) {
      bool stop = false;
      ProError status = VisitOne(host, static_cast<ProAxis>(axis.get()), action, filter, data, &stop);
      if (stop) return status;
    }
  }
  return PRO_TK_NO_ERROR;
}

ProError ProSolidSurfaceVisit(Host& host, ProMdl handle, ProSurfaceAction action, ProSurfaceFilter filter, void* data) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || action == nullptr) return PRO_TK_BAD_INPUTS;
  return SurfacesVisit(host, model->surfaces, action, filter, data);
}

ProError ProSolidQuiltVisit(Host& host, ProMdl handle, ProQuiltAction action, ProQuiltFilter filter, void* data) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || action == nullptr) return PRO_TK_BAD_INPUTS;
  size_t count = model->quilts.size();
  for (size_t i = 0; i < count; ++i) {
    bool stop = false;
    ProError status = VisitOne(host, static_cast<ProQuilt>(model->quilts[i].get()), action, filter, data, &stop);
    if (stop) return status;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProQuiltSurfaceVisit(Host& host, ProQuilt handle, ProSurfaceAction action, ProSurfaceFilter filter,
                              void* data) {
  Quilt* quilt = QuiltOf(host, handle);
  if (quilt == nullptr || action == nullptr) return PRO_TK_BAD_INPUTS;
  return SurfacesVisit(host, quilt->surfaces, action, filter, data);
}

ProError ProFeatureGeomitemVisit(Host& host, ProFeature* record, int item_type, ProGeomitemAction action,
                                 ProGeomitemFilter filter, void* data) {
  Feature* feature = FeatureOf(host, record);
  if (feature == nullptr || action == nullptr) return PRO_TK_BAD_INPUTS;
  if (item_type != PRO_ITEM_AXIS && item_type != PRO_ITEM_SURFACE) {
    host.misused("item type " + std::to_string(item_type) + " is no geometry item type");
    return PRO_TK_BAD_INPUTS;
  }
  // A feature's geometry items here are its datum axes.
  if (item_type != PRO_ITEM_AXIS) return PRO_TK_NO_ERROR;
  Model* model = ModelHeld(host, record->owner);
  size_t count = feature->axes.size();
  for (size_t i = 0; i < count; ++i) {
    ProGeomitem item{PRO_ITEM_AXIS, feature->axes[i]->id, model};
    bool stop = false;
    ProError status = VisitOne(host, &item, action, filter, data, &stop);
    if (stop) return status;
  }
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
