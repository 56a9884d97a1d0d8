#include "model_store.h"

#include <algorithm>
#include <cmath>

namespace standin {

// The kind takes the low bits of a handle's address.
static_assert(alignof(Model) >= 8 && alignof(Axis) >= 8 && alignof(Quilt) >= 8 && alignof(ProSurfaceObject) >= 8,
              "handles must leave their low three bits free");

void HandleIndex::add(const void* handle, ItemKind kind) {
  auto key = reinterpret_cast<uintptr_t>(handle);
  // A null address, one with low bits set, or one already indexed is ignored, so a handle keeps
  // the first kind it was given.
  if (key == 0 || (key & kKindBits) != 0 || find(handle) != ItemKind::kNone) return;
  // Grows before an insert would fill more than half the slots: with 32 entries in 64 slots, the
  // 33rd gives 66 > 64, so the table doubles to 128.
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<uintptr_t> old(slots_.empty() ? 64 : slots_.size() * 2, 0);
    // The swap leaves the old entries in old and a zeroed table in slots_.
    old.swap(slots_);
    shift_ = 64;
    // shift_ becomes 64 minus log2 of the size: 57 for 128 slots, so home keeps the hash's top 7
    // bits, an index below 128.
    for (size_t size = slots_.size(); size > 1; size /= 2) --shift_;
    for (uintptr_t slot : old)
      if (slot != 0) place(slot);
  }
  place(key | static_cast<uintptr_t>(kind));
  ++count_;
}

void HandleIndex::place(uintptr_t slot) {
  // Probing wraps with the size mask and always ends, since at most half the slots are taken.
  size_t i = home(slot & ~kKindBits);
  while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = slot;
}

bool Model::take_id(int id) {
  // One id set covers the features, axes, surfaces and quilts of the model, so no two items of any
  // kind share an id.
  if (id <= 0 || ids_.count(id) != 0) return false;
  ids_.emplace(id, true);
  // next_id counts up from max_id_, so ids it hands out never collide with ones already taken.
  max_id_ = std::max(max_id_, id);
  return true;
}

Feature* Model::add_feature(int id, int type) {
  if (!take_id(id)) return nullptr;
  features.push_back(std::make_unique<Feature>());
  Feature* feature = features.back().get();
  feature->id = id;
  feature->type = type;
  features_by_id_.emplace(id, feature);
  return feature;
}

Axis* Model::add_axis(Feature& feature, int id, const Vec3& from, const Vec3& to) {
  if (!take_id(id)) return nullptr;
  feature.axes.push_back(std::make_unique<Axis>());
  Axis* axis = feature.axes.back().get();
  axis->id = id;
  axis->from = from;
  axis->to = to;
  axis->owner = this;
  axes_by_id_.emplace(id, axis);
  if (handles != nullptr) handles->add(static_cast<ProAxis>(axis), ItemKind::kAxis);
  return axis;
}

Surface* Model::index_surface(Surface* surface) {
  surface->owner = this;
  surfaces_by_id_.emplace(surface->id, surface);
  if (!surface->shared.empty()) shared_[surface->shared].push_back(surface);
  if (handles != nullptr) {
    handles->add(&surface->visit_handle, ItemKind::kSurface);
    handles->add(&surface->init_handle, ItemKind::kSurface);
  }
  return surface;
}

Surface* Model::add_surface(std::unique_ptr<Surface> surface) {
  if (!surface || !take_id(surface->id)) return nullptr;
  // Clears any quilt link the caller left, since a solid surface has a null quilt.
  surface->quilt = nullptr;
  surfaces.push_back(std::move(surface));
  return index_surface(surfaces.back().get());
}

Quilt* Model::add_quilt(int id) {
  if (!take_id(id)) return nullptr;
  quilts.push_back(std::make_unique<Quilt>());
  Quilt* quilt = quilts.back().get();
  quilt->id = id;
  quilt->owner = this;
  quilts_by_id_.emplace(id, quilt);
  if (handles != nullptr) handles->add(static_cast<ProQuilt>(quilt), ItemKind::kQuilt);
  return quilt;
}

Surface* Model::add_quilt_surface(Quilt& quilt, std::unique_ptr<Surface> surface) {
  if (!surface || !take_id(surface->id)) return nullptr;
  surface->quilt = &quilt;
  quilt.surfaces.push_back(std::move(surface));
  return index_surface(quilt.surfaces.back().get());
}

template <class Map>
static auto Lookup(const Map& map, int id) -> typename Map::mapped_type {
  auto found = map.find(id);
  return found == map.end() ? nullptr : found->second;
}

Feature* Model::feature(int id) const { return Lookup(features_by_id_, id); }
Surface* Model::surface(int id) const { return Lookup(surfaces_by_id_, id); }
Axis* Model::axis(int id) const { return Lookup(axes_by_id_, id); }
Quilt* Model::quilt(int id) const { return Lookup(quilts_by_id_, id); }

const Group* Model::group(const std::string& name) const {
  auto found = groups_by_name_.find(name);
  // Groups are only ever appended, so a stored index stays valid.
  return found == groups_by_name_.end() ? nullptr : &groups[found->second];
}

const Group* Model::group_of(int feature_id) const {
  auto found = group_of_feature_.find(feature_id);
  return found == group_of_feature_.end() ? nullptr : &groups[found->second];
}

const std::vector<Surface*>* Model::shared_surfaces(const std::string& shared) const {
  auto found = shared_.find(shared);
  return found == shared_.end() ? nullptr : &found->second;
}

void Model::add_group(Group group) {
  size_t index = groups.size();
  // emplace keeps the first entry, so a repeated name or feature still maps to its earlier group.
  groups_by_name_.emplace(group.name, index);
  for (int id : group.features) group_of_feature_.emplace(id, index);
  groups.push_back(std::move(group));
}

Model* ModelStore::add(const std::string& name, int type) {
  if (by_name_.count(name) != 0) return nullptr;
  models_.push_back(std::make_unique<Model>());
  Model* model = models_.back().get();
  model->name = name;
  model->type = type;
  // Session ids start at 1 and are never reused within a store.
  model->session_id = ++next_session_id_;
  by_name_.emplace(name, model);
  model->handles = handles_.get();
  handles_->add(static_cast<ProMdl>(model), ItemKind::kModel);
  return model;
}

Model* ModelStore::find(const std::string& name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

bool ModelStore::holds(const Model* model) const {
  // Asks the handle index rather than reading through the pointer, so a stray address gives false.
  return model != nullptr && kind(static_cast<const ProModelObject*>(model)) == ItemKind::kModel;
}

void SurfaceAxisLine(const Surface& surface, Vec3* from, Vec3* to) {
  const Vec3& o = *surface.origin;
  const Vec3& z = *surface.z;
  // Scaled to unit length first, so that no finite vector, however short or
  // long, overflows or underflows on the way.
  double length = std::hypot(z[0], z[1], z[2]);
  // Without a range, or with v0 equal to v1, the line runs 10 either side of the origin; origin
  // (0,0,0), z (0,0,2) and v from 1 to 4 give (0,0,1) to (0,0,4).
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

}  // namespace standin
