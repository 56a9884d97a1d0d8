// Gathering the revolved surfaces of the solid and of its quilts.
#include "axis_plugin.h"

namespace {

bool IsRevolvedType(int type) { return type == PRO_SRF_CYLINDER || type == PRO_SRF_CONE || type == PRO_SRF_REVOLVED; }

}  // namespace

extern "C" {

ProError SurfaceVisitFilter(ProSurface surface, void* data) {
  auto* context = static_cast<AxisPassContext*>(data);
  ++context->surfaces_seen;
  int id = 0;
  if (ProSurfaceIdGet(surface, &id) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
  int type = 0;
  if (ProSurfaceTypeGet(surface, &type) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
  if (!IsRevolvedType(type)) return PRO_TK_CONTINUE;
  if (!SurfaceSameSrfsTest(context->model, surface)) return PRO_TK_CONTINUE;
  return PRO_TK_NO_ERROR;
}

ProError SurfaceVisitAction(ProSurface surface, ProError status, void* data) {
  if (status != PRO_TK_NO_ERROR) return status;
  auto* context = static_cast<AxisPassContext*>(data);
  int id = 0;
  if (ProSurfaceIdGet(surface, &id) != PRO_TK_NO_ERROR) return status;
  // The entry keeps a handle made from the model and the id, which stays
  // good after the visit that handed this one over has ended.
  RevSurfaceEntry entry = {nullptr, REV_SURFACE_UNHANDLED, REV_SURFACE_NO_DIAMETER};
  if (ProSurfaceInit(context->model, id, &entry.surface) != PRO_TK_NO_ERROR) return status;
  RevSurfaceInsert(context, &entry);
  return status;
}

ProError QuiltVisitAction(ProQuilt quilt, ProError status, void* data) {
  if (status != PRO_TK_NO_ERROR) return status;
  return ProQuiltSurfaceVisit(quilt, SurfaceVisitAction, SurfaceVisitFilter, data);
}

int SurfaceSameSrfsTest(ProMdl model, ProSurface surface) {
  ProArray same = nullptr;
  // Without an array there is nothing to search into: the answer is no.
  if (ProArrayAlloc(0, sizeof(ProSurface), 1, &same) != PRO_TK_NO_ERROR || same == nullptr) return 0;
  int count = 0;
  ProError status = ProSurfaceSameSrfsFind(model, surface, &same, &count);
  if (same != nullptr) ProArrayFree(&same);
  return status == PRO_TK_NO_ERROR && count >= 2 ? 1 : 0;
}

}  // extern "C"
