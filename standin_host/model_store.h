// The stand-in host's in-memory models: features, datum axes, surfaces,
// quilts and local groups, each found by id without a scan.
#ifndef STANDIN_HOST_MODEL_STORE_H
#define STANDIN_HOST_MODEL_STORE_H

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host_toolkit/toolkit_types.h"

// The toolkit's opaque handles are the host's own objects.
struct ProModelObject {};
struct ProAxisObject {};
struct ProQuiltObject {};

namespace standin {

using Vec3 = std::array<double, 3>;

// What a handle the store's models hand out stands for.
enum class ItemKind : unsigned char { kNone, kModel, kSurface, kAxis, kQuilt };

// Every model, surface, axis and quilt handle, by its address: one lookup
// tells a handle the host handed out from one of another kind or a stray
// address, without reading through it. A surface has two handles, the one
// visits hand out and the one ProSurfaceInit gives. Handles are never
// removed. An open-addressed table of words (the address with the kind in
// its low bits, free since handles are 8-byte aligned) keeps a lookup to
// one cache line and an entry to 8 to 16 bytes.
class HandleIndex {
 public:
  void add(const void* handle, ItemKind kind);
  ItemKind find(const void* handle) const {
    auto key = reinterpret_cast<uintptr_t>(handle);
    if (count_ == 0 || key == 0) return ItemKind::kNone;
    for (size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
      uintptr_t slot = slots_[i];
      if (slot == 0) return ItemKind::kNone;
      if ((slot & ~kKindBits) == key) return static_cast<ItemKind>(slot & kKindBits);
    }
  }

 private:
  static constexpr uintptr_t kKindBits = 7;
  size_t home(uintptr_t key) const { return static_cast<size_t>(((key >> 3) * 0x9E3779B97F4A7C15ull) >> shift_); }
  void place(uintptr_t slot);

  std::vector<uintptr_t> slots_;  // 0 for a free slot; at most half are taken
  size_t count_ = 0;
  unsigned shift_ = 64;
};

struct Model;
struct Surface;

struct Axis : ProAxisObject {
  int id = 0;
  Vec3 from{};
  Vec3 to{};
  Model* owner = nullptr;
};

struct Feature {
  int id = 0;
  int type = 0;
  std::string component_name;  // the placed model's name, for a component
  Model* component = nullptr;  // the placed model, once resolved
  std::vector<std::unique_ptr<Axis>> axes;
  int surface = 0;  // the surface a datum axis feature was made through, 0 if none
};

struct Quilt : ProQuiltObject {
  int id = 0;
  std::vector<std::unique_ptr<Surface>> surfaces;
  Model* owner = nullptr;
};

}  // namespace standin

// A surface handle: the surface it stands for and how it was obtained, so a
// test can tell a handle made by ProSurfaceInit from one a visit handed out.
struct ProSurfaceObject {
  standin::Surface* surface = nullptr;
  bool made_by_init = false;
};

namespace standin {

struct Surface {
  int id = 0;
  int type = 0;
  std::optional<Vec3> origin, x, y, z;  // the local frame, all or none
  std::optional<double> radius;         // cylinder, torus
  std::optional<double> angle;          // cone
  std::optional<double> tube;           // torus
  std::vector<Vec3> curve;              // surface of revolution
  bool has_curve = false;
  std::optional<std::array<double, 4>> range;  // u0, v0, u1, v1
  int orientation = 1;
  std::string shared;  // surfaces with the same text lie on one underlying surface
  Model* owner = nullptr;
  Quilt* quilt = nullptr;  // null for a surface of the solid
  ProSurfaceObject visit_handle;
  ProSurfaceObject init_handle;

  Surface() {
    visit_handle.surface = this;
    init_handle.surface = this;
    init_handle.made_by_init = true;
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  bool has_frame() const { return origin && x && y && z; }
};

// The axis line of a surface with a frame: from its frame origin along its
// third frame vector over its extent, or a length of 10 either side of the
// origin where it has none. A datum axis made through the surface lies there.
void SurfaceAxisLine(const Surface& surface, Vec3* from, Vec3* to);

struct Group {
  std::string name;
  std::vector<int> features;
};

struct Model : ProModelObject {
  std::string name;
  int type = PRO_MDL_PART;
  int session_id = 0;  // the model's item id, given by the session
  std::vector<std::unique_ptr<Feature>> features;
  std::vector<std::unique_ptr<Surface>> surfaces;
  std::vector<std::unique_ptr<Quilt>> quilts;
  std::vector<Group> groups;
  HandleIndex* handles = nullptr;  // the store's, where every handle added is entered

  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Each adds the item at the end of its list and indexes its id; they give
  // null, adding nothing, when the id is not positive or already taken.
  Feature* add_feature(int id, int type);
  Axis* add_axis(Feature& feature, int id, const Vec3& from, const Vec3& to);
  Surface* add_surface(std::unique_ptr<Surface> surface);  // of the solid
  Quilt* add_quilt(int id);
  Surface* add_quilt_surface(Quilt& quilt, std::unique_ptr<Surface> surface);

  Feature* feature(int id) const;
  Surface* surface(int id) const;
  Axis* axis(int id) const;
  Quilt* quilt(int id) const;
  const Group* group(const std::string& name) const;
  const Group* group_of(int feature_id) const;
  bool id_taken(int id) const { return id > 0 && ids_.count(id) != 0; }

  // The surfaces that share this text, solid first and then quilt by quilt;
  // null for a text no surface has.
  const std::vector<Surface*>* shared_surfaces(const std::string& shared) const;

  // Adds a local group; the caller has checked its name and members.
  void add_group(Group group);

  // The next id above every id the model holds; 0 once ids have run out.
  int next_id() { return max_id_ < std::numeric_limits<int>::max() ? ++max_id_ : 0; }

 private:
  bool take_id(int id);
  Surface* index_surface(Surface* surface);

  std::unordered_map<int, bool> ids_;  // every id the model holds
  std::unordered_map<int, Feature*> features_by_id_;
  std::unordered_map<int, Surface*> surfaces_by_id_;
  std::unordered_map<int, Axis*> axes_by_id_;
  std::unordered_map<int, Quilt*> quilts_by_id_;
  std::unordered_map<std::string, std::vector<Surface*>> shared_;
  std::unordered_map<std::string, size_t> groups_by_name_;
  std::unordered_map<int, size_t> group_of_feature_;
  int max_id_ = 0;
};

// Every model of one session, in the order they were added, found by name.
class ModelStore {
 public:
  Model* add(const std::string& name, int type);  // null when the name is taken
  Model* find(const std::string& name) const;
  bool holds(const Model* model) const;
  // What a handle stands for; kNone for an address that is no model,
  // surface, axis or quilt handle of the store's.
  ItemKind kind(const void* handle) const { return handles_->find(handle); }
  const std::vector<std::unique_ptr<Model>>& models() const { return models_; }
  Model* current = nullptr;

 private:
  std::vector<std::unique_ptr<Model>> models_;
  std::unordered_map<std::string, Model*> by_name_;
  // Apart, so that the models' pointer to it survives a move of the store.
  std::unique_ptr<HandleIndex> handles_ = std::make_unique<HandleIndex>();
  int next_session_id_ = 0;
};

}  // namespace standin

#endif
