// Whether a datum axis runs along a revolved surface: its direction along
// the surface's axis of revolution, and its line through the frame origin.
#include <cmath>

#include "axis_plugin.h"

namespace {

// One tolerance for both halves of the test; equality passes.
const double kAxisTolerance = 1e-8;

// The frame of the surface's shape: its third vector and its origin. False
// when the geometry cannot be read or is of an unexpected kind.
bool SurfaceFrameGet(const ProSurfaceData* surface_data, double e3[3], double origin[3]) {
  int type = 0;
  double uv_min[2], uv_max[2];
  int orientation = 0;
  int id = 0;
  ProSurfaceShape shape;
  if (surface_data_get(surface_data, &type, uv_min, uv_max, &orientation, &shape, &id) != PRO_TK_NO_ERROR) return false;
  double e1[3], e2[3];
  switch (type) {
    case PRO_SRF_CYLINDER: {
      double radius = 0.0;
      return cylinder_data_get(&shape, e1, e2, e3, origin, &radius) == PRO_TK_NO_ERROR;
    }
    case PRO_SRF_CONE: {
      double angle = 0.0;
      return cone_data_get(&shape, e1, e2, e3, origin, &angle) == PRO_TK_NO_ERROR;
    }
    case PRO_SRF_REVOLVED: {
      ProCurveRecord curve;
      return revolved_data_get(&shape, e1, e2, e3, origin, &curve) == PRO_TK_NO_ERROR;
    }
    default:
      toolkit_print("Not a Rev. Type  surface..\n");
      return false;
  }
}

// The two halves, in this order: u x e3 (u the unit direction P1 - P2), and
// (O - P1) x (P1 - P2) with the unnormalised direction, which bounds the
// distance of O from the line times the axis's length.
bool AxisAlongFrame(const AxisEntry& axis, const double e3[3], const double origin[3]) {
  const double* p1 = axis.end1;
  const double* p2 = axis.end2;
  double d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double u[3] = {d[0] / length, d[1] / length, d[2] / length};

  double c[3] = {u[1] * e3[2] - u[2] * e3[1], u[2] * e3[0] - u[0] * e3[2], u[0] * e3[1] - u[1] * e3[0]};
  double s = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  if (!(kAxisTolerance >= s)) return false;

  double w[3] = {origin[0] - p1[0], origin[1] - p1[1], origin[2] - p1[2]};
  double k[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
  double q = k[0] * k[0] + k[1] * k[1] + k[2] * k[2];
  return kAxisTolerance >= q;
}

}  // namespace

extern "C" {

ProError AxisOnSurfaceTest(ProSurface surface, const AxisEntry* axis) {
  if (surface == nullptr || axis == nullptr) return PRO_TK_BAD_INPUTS;
  ProError result = PRO_TK_E_NOT_FOUND;
  ProGeomitemdata* data = nullptr;
  if (ProSurfaceDataGet(surface, &data) == PRO_TK_NO_ERROR && data != nullptr) {
    double e3[3], origin[3];
    if (SurfaceFrameGet(data->surface, e3, origin) && AxisAlongFrame(*axis, e3, origin)) result = PRO_TK_E_FOUND;
  }
  if (data != nullptr) ProGeomitemdataFree(&data);
  return result;
}

ProError SurfaceAxisFind(ProSurface surface, AxisPassContext* context) {
  if (surface == nullptr || context == nullptr) return PRO_TK_BAD_INPUTS;
  int n = context->axes_found + context->axes_created;
  const auto* axes = static_cast<const AxisEntry*>(context->axis_list);
  for (int i = 0; i < n; ++i)
    if (AxisOnSurfaceTest(surface, &axes[i]) == PRO_TK_E_FOUND) return PRO_TK_E_FOUND;
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
