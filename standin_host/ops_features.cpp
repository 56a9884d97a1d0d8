// Feature creation from an element tree, and local groups.
#include <cmath>
#include <cstring>

#include "operations.h"
#include "ops_common.h"

namespace standin::ops {
namespace {

const ProElementObject* Child(const ProElementObject& parent, int id) {
  const ProElementObject* found = nullptr;
  for (const ProElementObject* child : parent.children) {
    if (child->id != id) continue;
    if (found != nullptr) return nullptr;  // one of each
    found = child;
  }
  return found;
}

bool IntValueIs(const ProElementObject* element, int expected) {
  return element != nullptr && element->value != nullptr && element->value->data.type == PRO_VALUE_INT &&
         element->value->data.v.i == expected && element->children.empty();
}

// The surface a well-formed datum axis tree references in model, or null
// with the offending element's id.
Surface* ThroughSurface(const Model& model, const ProElementObject& root, int* bad_element) {
  *bad_element = PRO_ELEM_TREE_ROOT;
  if (root.id != PRO_ELEM_TREE_ROOT || root.value != nullptr || root.children.size() != 2) return nullptr;
  *bad_element = PRO_ELEM_FEATURE_TYPE;
  if (!IntValueIs(Child(root, PRO_ELEM_FEATURE_TYPE), PRO_FEAT_DATUM_AXIS)) return nullptr;
  *bad_element = PRO_ELEM_AXIS_CONSTRAINTS;
  const ProElementObject* constraints = Child(root, PRO_ELEM_AXIS_CONSTRAINTS);
  if (constraints == nullptr || constraints->children.size() != 1) return nullptr;
  *bad_element = PRO_ELEM_AXIS_CONSTRAINT;
  const ProElementObject* constraint = Child(*constraints, PRO_ELEM_AXIS_CONSTRAINT);
  if (constraint == nullptr || constraint->children.size() != 2) return nullptr;
  *bad_element = PRO_ELEM_CONSTRAINT_TYPE;
  if (!IntValueIs(Child(*constraint, PRO_ELEM_CONSTRAINT_TYPE), PRO_AXIS_THROUGH)) return nullptr;
  *bad_element = PRO_ELEM_CONSTRAINT_REFERENCE;
  const ProElementObject* reference = Child(*constraint, PRO_ELEM_CONSTRAINT_REFERENCE);
  if (reference == nullptr || reference->value == nullptr || reference->value->data.type != PRO_VALUE_SELECTION)
    return nullptr;
  const ProModelitem& item = reference->value->selected;
  if (item.type != PRO_ITEM_SURFACE || item.owner != &model) return nullptr;
  Surface* surface = model.surface(item.id);
  // An axis through a surface needs the surface's axis line.
  if (surface == nullptr || !surface->has_frame()) return nullptr;
  *bad_element = 0;
  return surface;
}

// The axis line of a surface: from its frame origin along its third frame
// vector over its extent, or a length of 10 either side of the origin where
// it has none.
void AxisLine(const Surface& surface, Vec3* from, Vec3* to) {
  const Vec3& o = *surface.origin;
  const Vec3& z = *surface.z;
  // Scaled to unit length first, so that no finite vector, however short or
  // long, overflows or underflows on the way.
  double length = std::hypot(z[0], z[1], z[2]);
  double v0 = -10.0, v1 = 10.0;
  if (surface.range && (*surface.range)[3] != (*surface.range)[1]) {
    v0 = (*surface.range)[1];
    v1 = (*surface.range)[3];
  }
  for (int i = 0; i < 3; ++i) {
    (*from)[i] = o[i] + v0 * (z[i] / length);
    (*to)[i] = o[i] + v1 * (z[i] / length);
  }
}

}  // namespace

ProError ProFeatureCreate(Host& host, ProSelection model_selection, ProElement tree, int* options, int option_count,
                          ProFeature* feature, ProErrorlist* errors) {
  (void)options;
  auto& res = host.resources;
  if (!res.selections.holds(model_selection) || !res.elements.holds(tree) || feature == nullptr || option_count < 0)
    return PRO_TK_BAD_INPUTS;
  const ProModelitem& item = model_selection->item;
  Model* model = ModelOf(host, item.owner);
  if (item.type != PRO_ITEM_MODEL || model == nullptr) return PRO_TK_BAD_INPUTS;
  if (errors != nullptr) *errors = ProErrorlist{};
  int bad_element = 0;
  Surface* surface = ThroughSurface(*model, *tree, &bad_element);
  if (surface == nullptr) {
    if (errors != nullptr) *errors = ProErrorlist{1, bad_element, PRO_TK_BAD_INPUTS};
    return PRO_TK_GENERAL_ERROR;
  }
  Vec3 from, to;
  AxisLine(*surface, &from, &to);
  // A line beyond the range of doubles could be neither held nor saved.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(from[i]) || !std::isfinite(to[i])) return PRO_TK_GENERAL_ERROR;
  // The feature and its axis each take a new id: none, when the model's
  // ids have run out.
  int feature_id = model->next_id();
  int axis_id = model->next_id();
  if (feature_id == 0 || axis_id == 0) return PRO_TK_GENERAL_ERROR;
  Feature* made = model->add_feature(feature_id, PRO_FEAT_DATUM_AXIS);
  made->surface = surface->id;
  model->add_axis(*made, axis_id, from, to);
  host.added_features.push_back(AddedFeature{model, made->id});
  *feature = FeatureRecord(*model, *made);
  return PRO_TK_NO_ERROR;
}

ProError ProLocalGroupCreate(Host& host, ProMdl handle, int* feature_ids, int count, wchar_t* name, ProGroup* group) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || feature_ids == nullptr || count <= 0 || name == nullptr || group == nullptr)
    return PRO_TK_BAD_INPUTS;
  // Never read past an array the host handed out.
  if (host.resources.array_holds(feature_ids) && count > host.resources.array_size(feature_ids))
    return PRO_TK_BAD_INPUTS;
  std::string text;
  int length = 0;
  for (; length < PRO_NAME_SIZE && name[length] != L'\0'; ++length)
    text += name[length] > 0 && name[length] < 128 ? static_cast<char>(name[length]) : '?';
  if (length == 0 || length == PRO_NAME_SIZE) return PRO_TK_BAD_INPUTS;
  if (model->group(text) != nullptr) return PRO_TK_E_FOUND;
  Group made;
  made.name = text;
  for (int i = 0; i < count; ++i) {
    int id = feature_ids[i];
    if (model->feature(id) == nullptr || model->group_of(id) != nullptr) return PRO_TK_GENERAL_ERROR;
    for (int member : made.features)
      if (member == id) return PRO_TK_GENERAL_ERROR;
    made.features.push_back(id);
  }
  int index = static_cast<int>(model->groups.size());
  model->add_group(std::move(made));
  host.added_groups.push_back(AddedGroup{model, text});
  *group = ProGroup{PRO_ITEM_GROUP, index + 1, model};
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
