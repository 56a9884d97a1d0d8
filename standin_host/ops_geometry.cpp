// Surfaces and datum axes, and the geometry-data records that describe them.
#include <cmath>
#include <cstring>

#include "host_report.h"
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {
namespace {

// Copies three consecutive doubles, so the source must hold x, y and z contiguously.
void Put3(double to[3], const Vec3& from) { std::memcpy(to, from.data(), 3 * sizeof(double)); }

// The record comes zeroed from the pool: only what the surface has is set.
void SurfaceDataFill(const Surface& surface, ProSurfaceData& data) {
  data.type = surface.type;
  // Without a range both uv corners are left as they came; r[0] and r[1] become the minimum
  // corner, r[2] and r[3] the maximum.
  if (surface.range) {
    const auto& r = *surface.range;
    data.uv_min[0] = r[0];
    data.uv_min[1] = r[1];
    data.uv_max[0] = r[2];
    data.uv_max[1] = r[3];
  }
  data.orientation = surface.orientation;
  // This relies on has_frame holding only when x, y, z and origin are all set, since each of the
  // four is dereferenced here without its own check.
  if (surface.has_frame()) {
    Put3(data.shape.e1, *surface.x);
    Put3(data.shape.e2, *surface.y);
    Put3(data.shape.e3, *surface.z);
    Put3(data.shape.origin, *surface.origin);
  }
  // Each type writes one member of the shape value: a missing radius or angle becomes 0.0, and any
  // other type leaves the value as it came.
  switch (surface.type) {
    case PRO_SRF_CYLINDER:
    case PRO_SRF_TORUS:
      data.shape.value.radius = surface.radius.value_or(0.0);
      break;
    case PRO_SRF_CONE:
      data.shape.value.angle = surface.angle.value_or(0.0);
      break;
    case PRO_SRF_REVOLVED:
      data.shape.value.curve.kind = PRO_CURVE_POLYLINE;
      data.shape.value.curve.point_count = static_cast<int>(surface.curve.size());
      // The points are not copied: the record points at the first point of the surface's own curve
      // and so reads that storage; an empty curve gives a null pointer with a count of 0.
      data.shape.value.curve.points = surface.curve.empty() ? nullptr : surface.curve.front().data();
      break;
    default:
      break;
  }
  data.id = surface.id;
}

}  // namespace

ProError ProSurfaceIdGet(Host& host, ProSurface handle, int* id) {
  Surface* surface = SurfaceOf(host, handle);
  if (surface == nullptr || id == nullptr) return PRO_TK_BAD_INPUTS;
  *id = surface->id;
  return PRO_TK_NO_ERROR;
}

// The handle given out is the surface's init handle, a member other than the visit handle that
// visits and ProSurfaceSameSrfsFind hand out.
ProError ProSurfaceInit(Host& host, ProMdl handle, int id, ProSurface* out) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || out == nullptr) return PRO_TK_BAD_INPUTS;
  Surface* surface = model->surface(id);
  if (surface == nullptr) return PRO_TK_E_NOT_FOUND;
  *out = &surface->init_handle;
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceTypeGet(Host& host, ProSurface handle, int* type) {
  Surface* surface = SurfaceOf(host, handle);
  if (surface == nullptr || type == nullptr) return PRO_TK_BAD_INPUTS;
  *type = surface->type;
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceDataGet(Host& host, ProSurface handle, ProGeomitemdata** out) {
  Surface* surface = SurfaceOf(host, handle);
  if (surface == nullptr || out == nullptr) return PRO_TK_BAD_INPUTS;
  // The returned pointer is the block's own record, which points at the surface data in the same
  // block, and it is this record that ProGeomitemdataFree takes back.
  GeometryBlock* block = host.resources.geometry.take();
  SurfaceDataFill(*surface, block->surface);
  block->record.item_type = PRO_ITEM_SURFACE;
  block->record.surface = &block->surface;
  *out = &block->record;
  return PRO_TK_NO_ERROR;
}

// uv is checked for null but never read: a cylinder of radius 2.5 gives a diameter of 5.0 at any
// parameters.
ProError ProSurfaceDiameterEval(Host& host, ProSurface handle, double uv[2], double* diameter) {
  Surface* surface = SurfaceOf(host, handle);
  if (surface == nullptr || uv == nullptr || diameter == nullptr) return PRO_TK_BAD_INPUTS;
  // Only a cylinder has one diameter wherever it is evaluated.
  if (surface->type != PRO_SRF_CYLINDER || !surface->radius) return PRO_TK_INVALID_TYPE;
  *diameter = 2.0 * *surface->radius;
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceSameSrfsFind(Host& host, ProMdl model_handle, ProSurface handle, ProArray* surfaces, int* count) {
  Model* model = ModelOf(host, model_handle);
  Surface* surface = SurfaceOf(host, handle);
  if (model == nullptr || surface == nullptr || surfaces == nullptr || count == nullptr) return PRO_TK_BAD_INPUTS;
  // A surface that belongs to another model is reported as misuse rather than answered.
  if (surface->owner != model) {
    host.misused("a surface of " + ModelNamed(*surface->owner) + " where one of " + ModelNamed(*model) +
                 " is expected");
    return PRO_TK_BAD_INPUTS;
  }
  const ArrayHeader* header = ArrayOf(host, *surfaces);
  if (header == nullptr) return PRO_TK_BAD_INPUTS;
  // Handles are appended to the caller's array as raw bytes, so its elements must be exactly
  // ProSurface-sized.
  if (!ElementSizeIs(host, header->element_size, sizeof(ProSurface), "surface handles")) return PRO_TK_BAD_INPUTS;
  // An empty shared key, or a key the model has no list for, means the surface stands alone and
  // only its own visit handle is added.
  const std::vector<Surface*>* same = surface->shared.empty() ? nullptr : model->shared_surfaces(surface->shared);
  if (same == nullptr) {
    ProSurface alone = &surface->visit_handle;
    // Appending may move the array to a larger block; array_add then writes the new address into
    // *surfaces, so the caller's old value is stale.
    if (!host.resources.array_add(surfaces, -1, 1, &alone)) return PRO_TK_OUT_OF_MEMORY;
  } else {
    for (Surface* other : *same) {
      ProSurface found = &other->visit_handle;
      if (!host.resources.array_add(surfaces, -1, 1, &found)) return PRO_TK_OUT_OF_MEMORY;
    }
  }
  *count = host.resources.array_size(*surfaces);
  return PRO_TK_NO_ERROR;
}

ProError ProAxisDataGet(Host& host, ProAxis handle, ProGeomitemdata** out) {
  Axis* axis = AxisOf(host, handle);
  if (axis == nullptr || out == nullptr) return PRO_TK_BAD_INPUTS;
  // end1 receives the axis's from point and end2 its to point.
  GeometryBlock* block = host.resources.geometry.take();
  block->line.kind = PRO_CURVE_LINE;
  Put3(block->line.end1, axis->from);
  Put3(block->line.end2, axis->to);
  block->record.item_type = PRO_ITEM_AXIS;
  block->record.line = &block->line;
  *out = &block->record;
  return PRO_TK_NO_ERROR;
}

ProError ProGeomitemToAxis(Host& host, ProGeomitem* item, ProAxis* out) {
  if (item == nullptr || out == nullptr) return PRO_TK_BAD_INPUTS;
  // Only axis items convert, and the type is checked before any model lookup.
  if (item->type != PRO_ITEM_AXIS) {
    host.misused("an item of type " + std::to_string(item->type) + " where an axis is expected");
    return PRO_TK_BAD_INPUTS;
  }
  Model* model = ModelOf(host, item->owner);
  // An unknown owner and an unknown axis id both end as PRO_TK_E_NOT_FOUND.
  Axis* axis = model == nullptr ? nullptr : model->axis(item->id);
  if (axis == nullptr) return PRO_TK_E_NOT_FOUND;
  *out = axis;
  return PRO_TK_NO_ERROR;
}

ProError ProGeomitemdataFree(Host& host, ProGeomitemdata** data) {
  // ReleaseLive decides whether *data is a live geometry-data record; only after it succeeds is
  // the caller's pointer cleared, so a refused release leaves it as it was.
  if (data == nullptr || !ReleaseLive(host, host.resources.geometry_release(*data), *data, "geometry-data record"))
    return PRO_TK_BAD_INPUTS;
  *data = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
