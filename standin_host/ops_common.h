// Lookups shared by the host's operations: each turns what a plug-in handed
// over into the host's object, or null when it names nothing the host holds.
// A null handle is only missing, as after a failed call; any other handle
// that is not what the operation takes goes in the ledger, named for what it
// really is where the host can tell.
#ifndef STANDIN_HOST_OPS_COMMON_H
#define STANDIN_HOST_OPS_COMMON_H

#include <string>

#include "host.h"

namespace standin {

// What an address the host did not expect really is, for the ledger ("an
// axis handle", "a released selection", ...); empty when it is nothing the
// host ever handed out. Only misuse pays for the lookups.
std::string HandleWhat(const Host& host, const void* address);

// Records a handle that is not of the kind expected ("a surface"), or one
// the host never handed out (named as kind, "surface handle").
void WrongHandle(Host& host, const void* handle, const char* expected, const char* kind);

// A model, surface, axis or quilt handle in one lookup; a handle of another
// kind is recorded.
template <ItemKind kKind>
bool ItemHandle(Host& host, const void* handle, const char* expected, const char* kind) {
  if (handle == nullptr) return false;
  if (host.store.kind(handle) == kKind) return true;
  WrongHandle(host, handle, expected, kind);
  return false;
}

inline Model* ModelOf(Host& host, ProMdl handle) {
  return ItemHandle<ItemKind::kModel>(host, handle, "a model", "model handle") ? static_cast<Model*>(handle) : nullptr;
}

// A model the host checked before (a selection's owner): no ledger entry.
inline Model* ModelHeld(const Host& host, ProMdl handle) {
  return host.store.kind(handle) == ItemKind::kModel ? static_cast<Model*>(handle) : nullptr;
}

inline Feature* FeatureOf(Host& host, const ProFeature* record) {
  if (record == nullptr) return nullptr;
  Model* model = ModelOf(host, record->owner);
  return model == nullptr ? nullptr : model->feature(record->id);
}

// Surfaces never leave their model, so a handle found in the index is the
// surface's own.
inline Surface* SurfaceOf(Host& host, ProSurface handle) {
  return ItemHandle<ItemKind::kSurface>(host, handle, "a surface", "surface handle") ? handle->surface : nullptr;
}

inline Axis* AxisOf(Host& host, ProAxis handle) {
  return ItemHandle<ItemKind::kAxis>(host, handle, "an axis", "axis handle") ? static_cast<Axis*>(handle) : nullptr;
}

inline Quilt* QuiltOf(Host& host, ProQuilt handle) {
  return ItemHandle<ItemKind::kQuilt>(host, handle, "a quilt", "quilt handle") ? static_cast<Quilt*>(handle) : nullptr;
}

// Whether a handle names a live object of one of the kinds the plug-in must
// give back. A stale or foreign handle goes in the ledger; a null one is
// only missing, as after a failed allocation.
bool HandleLive(Host& host, HandleState state, const void* handle, const char* kind);

template <class T>
bool HandleLive(Host& host, const HandlePool<T>& pool, const void* handle, const char* kind) {
  return HandleLive(host, handle == nullptr ? HandleState::kForeign : pool.state(handle), handle, kind);
}

// The same for a release: a second release of one handle is named as such.
bool ReleaseLive(Host& host, HandleState state, const void* handle, const char* kind);

// Records a broken guard before element 0 of a live array.
void ArrayGuardCheck(Host& host, ProArray array);

// Whether an array's elements are of the size an operation expects; an
// array of another size is recorded, as one where an array of `of` ("ids")
// is expected.
bool ElementSizeIs(Host& host, int element_size, size_t expected, const std::string& of);

// A live array's header, its guard checked; null, with the misuse recorded,
// for anything else but null. A release names a wrong address as such.
ArrayHeader* ArrayOf(Host& host, ProArray array, bool release = false);

inline ProFeature FeatureRecord(const Model& model, const Feature& feature) {
  return ProFeature{PRO_ITEM_FEATURE, feature.id, const_cast<Model*>(&model)};
}

}  // namespace standin

#endif
