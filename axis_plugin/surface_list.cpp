// The surface list: kept surfaces in descending order of diameter, a new
// entry behind those of equal diameter.
#include "axis_plugin.h"

extern "C" {

ProError RevSurfaceInsert(AxisPassContext* context, RevSurfaceEntry* entry) {
  int n = context->surfaces_kept;
  // A surface whose type or diameter cannot be read stands with those that
  // have no diameter.
  int type = 0;
  if (ProSurfaceTypeGet(entry->surface, &type) != PRO_TK_NO_ERROR) type = 0;
  if (type == PRO_SRF_CYLINDER) {
    double uv[2] = {0.0, 0.0};
    if (ProSurfaceDiameterEval(entry->surface, uv, &entry->diameter) != PRO_TK_NO_ERROR)
      entry->diameter = REV_SURFACE_NO_DIAMETER;
  } else {
    entry->diameter = REV_SURFACE_NO_DIAMETER;
  }

  int index = -1;
  const auto* entries = static_cast<const RevSurfaceEntry*>(context->surface_list);
  for (int i = 0; i < n; ++i) {
    // Ordered comparison: false for equal values and for NaN on either side.
    if (entry->diameter > entries[i].diameter) {
      index = i;
      break;
    }
  }
  if (ProArrayObjectAdd(&context->surface_list, index, 1, entry) == PRO_TK_NO_ERROR) ++context->surfaces_kept;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
