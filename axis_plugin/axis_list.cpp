// The axis list: the model's datum axes, then the axes the pass creates.
#include "axis_plugin.h"

namespace {

// Reads the axis's end points and appends them to the list; raises *count
// only when the append succeeded, so the two counts always add up to the
// list's size. Every geometry-data record obtained is released.
void AxisEntryAppend(ProAxis axis, AxisPassContext* context, int* count) {
  ProGeomitemdata* data = nullptr;
  ProError status = ProAxisDataGet(axis, &data);
  if (status == PRO_TK_NO_ERROR && data != nullptr) {
    AxisEntry entry;
    status = line_data_get(data->line, entry.end1, entry.end2);
    if (status == PRO_TK_NO_ERROR) {
      status = ProArrayObjectAdd(&context->axis_list, -1, 1, &entry);
      if (status == PRO_TK_NO_ERROR) ++*count;
    }
  }
  if (data != nullptr) ProGeomitemdataFree(&data);
}

}  // namespace

extern "C" {

ProError AxisVisitAction(ProAxis axis, ProError status, void* data) {
  auto* context = static_cast<AxisPassContext*>(data);
  AxisEntryAppend(axis, context, &context->axes_found);
  return status;
}

ProError NewAxisVisitAction(ProGeomitem* item, ProError status, void* data) {
  auto* context = static_cast<AxisPassContext*>(data);
  ProAxis axis = nullptr;
  if (ProGeomitemToAxis(item, &axis) == PRO_TK_NO_ERROR) AxisEntryAppend(axis, context, &context->axes_created);
  return status;
}

}  // extern "C"
