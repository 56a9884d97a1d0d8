// Everything the host hands out that a plug-in must give back: dynamic
// arrays, selections, elements, values and geometry-data records. Each is
// counted from its allocation until it is released.
#ifndef STANDIN_HOST_RESOURCES_H
#define STANDIN_HOST_RESOURCES_H

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host_toolkit/toolkit_types.h"

struct ProSelectionObject {
  ProModelitem item{};
};

struct ProValueObject {
  ProValueData data{};
  bool has_data = false;
  ProModelitem selected{};  // a copy of the selection a selection value was given
  ProElementObject* holder = nullptr;
};

struct ProElementObject {
  int id = 0;
  ProElementObject* parent = nullptr;
  std::vector<ProElementObject*> children;
  ProValueObject* value = nullptr;
};

namespace standin {

struct ResourceCounts {
  size_t arrays = 0;
  size_t selections = 0;
  size_t elements = 0;
  size_t values = 0;
  size_t geometry = 0;
  size_t total() const { return arrays + selections + elements + values + geometry; }
  bool operator==(const ResourceCounts& o) const {
    return arrays == o.arrays && selections == o.selections && elements == o.elements && values == o.values &&
           geometry == o.geometry;
  }
};

std::string Describe(const ResourceCounts& counts);

// A free list of one kind of record: records are recycled, not returned to
// the heap, so a pass that fetches geometry per test allocates once. Each
// record keeps its slot for life; a live flag per slot, not a set of live
// records, says which are handed out, so taking and giving back a recycled
// record allocates nothing.
template <class T>
class Pool {
 public:
  T* take() {
    size_t slot;
    if (free_.empty()) {
      slot = items_.size();
      items_.push_back(std::make_unique<T>());
      slots_.emplace(items_.back().get(), slot);
      live_flags_.push_back(false);
    } else {
      slot = free_.back();
      free_.pop_back();
      *items_[slot] = T{};
    }
    live_flags_[slot] = true;
    ++live_;
    return items_[slot].get();
  }
  bool holds(const T* item) const { return LiveSlot(item) != kNoSlot; }
  bool give_back(T* item) {
    size_t slot = LiveSlot(item);
    if (slot == kNoSlot) return false;
    live_flags_[slot] = false;
    --live_;
    free_.push_back(slot);
    return true;
  }
  size_t live() const { return live_; }

 private:
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  size_t LiveSlot(const T* item) const {
    auto found = slots_.find(item);
    return found == slots_.end() || !live_flags_[found->second] ? kNoSlot : found->second;
  }

  std::vector<std::unique_ptr<T>> items_;
  std::unordered_map<const T*, size_t> slots_;  // every record ever made
  std::vector<bool> live_flags_;
  std::vector<size_t> free_;  // slots, the last given back first
  size_t live_ = 0;
};

// A geometry-data record with room for either kind-specific part.
struct GeometryBlock {
  ProGeomitemdata record{};
  ProLineData line{};
  ProSurfaceData surface{};
};

class Resources {
 public:
  ~Resources();

  // Dynamic arrays: a hidden header before the elements.
  ProArray array_alloc(int count, int element_size, int step);
  bool array_holds(ProArray array) const { return array != nullptr && arrays_.count(array) != 0; }
  // Inserts count objects at index (-1 appends); may move the array.
  bool array_add(ProArray* array, int index, int count, const void* objects);
  int array_size(ProArray array) const;
  int array_element_size(ProArray array) const;
  void array_free(ProArray array);

  Pool<ProSelectionObject> selections;
  Pool<ProElementObject> elements;
  Pool<ProValueObject> values;
  Pool<GeometryBlock> geometry;
  // Gives a record's block back to the pool; false, changing nothing, for a
  // record the host did not hand out or that is already back.
  bool geometry_give_back(ProGeomitemdata* record);

  // Releases an element, what stands under it and every value they hold.
  void element_tree_free(ProElementObject* element);

  ResourceCounts counts() const;

 private:
  std::unordered_set<ProArray> arrays_;
};

}  // namespace standin

#endif
