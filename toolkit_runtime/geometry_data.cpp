// Unpacking of the geometry-data records that the host hands out.
#include <cstring>

#include "host_toolkit/toolkit.h"

namespace {

// A null destination is skipped, so callers pass nullptr for any vector they do not need.
void Copy3(double to[3], const double from[3]) {
  if (to != nullptr) std::memcpy(to, from, 3 * sizeof(double));
}

void FrameCopy(const ProSurfaceShape& shape, double e1[3], double e2[3], double e3[3], double origin[3]) {
  Copy3(e1, shape.e1);
  Copy3(e2, shape.e2);
  Copy3(e3, shape.e3);
  Copy3(origin, shape.origin);
}

}  // namespace

extern "C" {

ProError line_data_get(const ProLineData* line, double end1[3], double end2[3]) {
  if (line == nullptr) return PRO_TK_BAD_INPUTS;
  // A record that is not a line fails before anything is copied, so the caller's outputs stay
  // untouched.
  if (line->kind != PRO_CURVE_LINE) return PRO_TK_INVALID_TYPE;
  Copy3(end1, line->end1);
  Copy3(end2, line->end2);
  return PRO_TK_NO_ERROR;
}

// Every output is optional and filled independently. No type is checked here: the caller reads
// type and then picks the matching shape getter.
ProError surface_data_get(const ProSurfaceData* surface, int* type, double uv_min[2], double uv_max[2],
                          int* orientation, ProSurfaceShape* shape, int* id) {
  if (surface == nullptr) return PRO_TK_BAD_INPUTS;
  if (type != nullptr) *type = surface->type;
  if (uv_min != nullptr) std::memcpy(uv_min, surface->uv_min, sizeof surface->uv_min);
  if (uv_max != nullptr) std::memcpy(uv_max, surface->uv_max, sizeof surface->uv_max);
  if (orientation != nullptr) *orientation = surface->orientation;
  if (shape != nullptr) *shape = surface->shape;
  if (id != nullptr) *id = surface->id;
  return PRO_TK_NO_ERROR;
}

// Nothing here checks the shape's type. The caller must pass a cylinder's shape, since the value
// is read as a radius.
ProError cylinder_data_get(const ProSurfaceShape* shape, double e1[3], double e2[3], double e3[3], double origin[3],
                           double* radius) {
  if (shape == nullptr) return PRO_TK_BAD_INPUTS;
  FrameCopy(*shape, e1, e2, e3, origin);
  if (radius != nullptr) *radius = shape->value.radius;
  return PRO_TK_NO_ERROR;
}

// Nothing here checks the shape's type. The caller must pass a cone's shape, since the value is
// read as an angle.
ProError cone_data_get(const ProSurfaceShape* shape, double e1[3], double e2[3], double e3[3], double origin[3],
                       double* angle) {
  if (shape == nullptr) return PRO_TK_BAD_INPUTS;
  FrameCopy(*shape, e1, e2, e3, origin);
  if (angle != nullptr) *angle = shape->value.angle;
  return PRO_TK_NO_ERROR;
}

ProError revolved_data_get(const ProSurfaceShape* shape, double e1[3], double e2[3], double e3[3], double origin[3],
                           ProCurveRecord* curve) {
  if (shape == nullptr) return PRO_TK_BAD_INPUTS;
  FrameCopy(*shape, e1, e2, e3, origin);
  // The curve record is copied whole into the caller's record.
  if (curve != nullptr) *curve = shape->value.curve;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
