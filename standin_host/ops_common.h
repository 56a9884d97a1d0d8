// Lookups shared by the host's operations: each turns what a plug-in handed
// over into the host's object, or null when it names nothing the host holds.
#ifndef STANDIN_HOST_OPS_COMMON_H
#define STANDIN_HOST_OPS_COMMON_H

#include "host.h"

namespace standin {

inline Model* ModelOf(const Host& host, ProMdl handle) {
  auto* model = static_cast<Model*>(handle);
  return host.store.holds(model) ? model : nullptr;
}

inline Feature* FeatureOf(const Host& host, const ProFeature* record) {
  if (record == nullptr) return nullptr;
  Model* model = ModelOf(host, record->owner);
  return model == nullptr ? nullptr : model->feature(record->id);
}

// A surface handle is trusted only when the surface it names is still where
// the handle says.
inline Surface* SurfaceOf(const Host& host, ProSurface handle) {
  if (handle == nullptr || handle->surface == nullptr) return nullptr;
  Surface* surface = handle->surface;
  Model* model = ModelOf(host, surface->owner);
  return model != nullptr && model->surface(surface->id) == surface ? surface : nullptr;
}

inline Axis* AxisOf(const Host& host, ProAxis handle) {
  auto* axis = static_cast<Axis*>(handle);
  if (axis == nullptr) return nullptr;
  Model* model = ModelOf(host, axis->owner);
  return model != nullptr && model->axis(axis->id) == axis ? axis : nullptr;
}

inline Quilt* QuiltOf(const Host& host, ProQuilt handle) {
  auto* quilt = static_cast<Quilt*>(handle);
  if (quilt == nullptr) return nullptr;
  Model* model = ModelOf(host, quilt->owner);
  return model != nullptr && model->quilt(quilt->id) == quilt ? quilt : nullptr;
}

// Whether a handle names a live object of one of the kinds the plug-in must
// give back. A stale or foreign handle goes in the ledger; a null one is
// only missing, as after a failed allocation.
inline bool HandleLive(Host& host, HandleState state, const void* handle, const char* kind) {
  if (handle == nullptr || state == HandleState::kLive) return handle != nullptr;
  host.misused(std::string(kind) +
               (state == HandleState::kReleased ? " used after its release" : " that the host never handed out"));
  return false;
}

template <class T>
bool HandleLive(Host& host, const HandlePool<T>& pool, const void* handle, const char* kind) {
  return HandleLive(host, handle == nullptr ? HandleState::kForeign : pool.state(handle), handle, kind);
}

inline bool ArrayLive(Host& host, ProArray array) {
  return HandleLive(host, host.resources.array_state(array), array, "array");
}

// The same for a release: a second release of one handle is named as such.
inline bool ReleaseLive(Host& host, HandleState state, const void* handle, const char* kind) {
  if (handle != nullptr && state == HandleState::kReleased) {
    host.misused(std::string(kind) + " released twice");
    return false;
  }
  return HandleLive(host, state, handle, kind);
}

inline ProFeature FeatureRecord(const Model& model, const Feature& feature) {
  return ProFeature{PRO_ITEM_FEATURE, feature.id, const_cast<Model*>(&model)};
}

}  // namespace standin

#endif
