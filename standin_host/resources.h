// Everything the host hands out that a plug-in must give back: dynamic
// arrays, selections, elements, values and geometry-data records. Each is
// counted from its allocation until it is released.
#ifndef STANDIN_HOST_RESOURCES_H
#define STANDIN_HOST_RESOURCES_H

#include <cstddef>
#include <memory>
#include <string>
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
// the heap, so a pass that fetches geometry per test allocates once.
template <class T>
class Pool {
 public:
  T* take() {
    T* item;
    if (free_.empty()) {
      owned_.push_back(std::make_unique<T>());
      item = owned_.back().get();
    } else {
      item = free_.back();
      free_.pop_back();
      *item = T{};
    }
    live_.insert(item);
    return item;
  }
  bool holds(const T* item) const { return item != nullptr && live_.count(const_cast<T*>(item)) != 0; }
  bool give_back(T* item) {
    if (live_.erase(item) == 0) return false;
    free_.push_back(item);
    return true;
  }
  size_t live() const { return live_.size(); }
  const std::unordered_set<T*>& live_items() const { return live_; }

 private:
  std::vector<std::unique_ptr<T>> owned_;
  std::vector<T*> free_;
  std::unordered_set<T*> live_;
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
  // The block a record handed out belongs to, or null.
  GeometryBlock* geometry_block(ProGeomitemdata* record) const;

  // Releases an element, what stands under it and every value they hold.
  void element_tree_free(ProElementObject* element);

  ResourceCounts counts() const;

 private:
  std::unordered_set<ProArray> arrays_;
};

}  // namespace standin

#endif
