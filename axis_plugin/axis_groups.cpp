// Local groups of the new datum axis features, by diameter.
#include <cmath>

#include "axis_plugin.h"

namespace {

// Runs gather diameters less than this below the run's first.
const double kGroupBand = 0.1;

// Closes the open run: its group, then its id array, whatever the group did.
void RunClose(ProMdl model, double first_diameter, ProArray* ids) {
  AxisGroupCreate(model, first_diameter, *ids);
  ProArrayFree(ids);
}

}  // namespace

extern "C" {

ProError AxisGroupWalk(AxisPassContext* context) {
  int n = context->surfaces_kept;
  const auto* entries = static_cast<const RevSurfaceEntry*>(context->surface_list);
  bool run_open = false;
  double first = 0.0;
  ProArray ids = nullptr;  // the open run's ids; null when its array could not be had
  for (int i = 0; i < n; ++i) {
    int state = entries[i].state;
    double diameter = entries[i].diameter;
    if (state <= 0) continue;
    if (run_open && std::fabs(diameter - first) < kGroupBand) {
      // A run without an array, or a refused append, leaves the feature out
      // of every group rather than in a wrong one.
      if (ids != nullptr) ProArrayObjectAdd(&ids, -1, 1, &state);
      continue;
    }
    if (run_open && ids != nullptr) RunClose(context->model, first, &ids);
    // Open a run with this entry: an array of one element, which takes its id.
    run_open = true;
    first = diameter;
    ids = nullptr;
    if (ProArrayAlloc(1, sizeof(int), 1, &ids) == PRO_TK_NO_ERROR && ids != nullptr)
      static_cast<int*>(ids)[0] = state;
    else
      ids = nullptr;
  }
  if (run_open && ids != nullptr) RunClose(context->model, first, &ids);
  return PRO_TK_NO_ERROR;
}

ProError AxisGroupCreate(ProMdl model, double diameter, ProArray feature_ids) {
  int count = 0;
  ProArraySizeGet(feature_ids, &count);
  char name[40];
  if (diameter > 0.0)
    toolkit_format(name, sizeof name, "AXES_DIAM_%.1lf", diameter);
  else
    toolkit_format(name, sizeof name, "AXES_NOT_CYLINDRICAL");
  wchar_t wide_name[PRO_NAME_SIZE];
  toolkit_to_wide(wide_name, name, PRO_NAME_SIZE);
  ProGroup group;
  ProLocalGroupCreate(model, static_cast<int*>(feature_ids), count, wide_name, &group);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
