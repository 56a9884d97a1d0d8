// Everything the host hands out that a plug-in must give back: dynamic
// arrays, selections, elements, values and geometry-data records. Each is
// counted from its allocation until it is released.
#ifndef STANDIN_HOST_RESOURCES_H
#define STANDIN_HOST_RESOURCES_H

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "handle_arena.h"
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

// A geometry-data record with room for either kind-specific part.
struct GeometryBlock {
  ProGeomitemdata record{};
  ProLineData line{};
  ProSurfaceData surface{};
};

// Every handle lives at an address never handed out before in the host's
// life, so that a stale handle is told apart from every live one.
class Resources {
 public:
  // Dynamic arrays: a hidden header before the elements. New elements hold
  // kArrayFill bytes, not zeros, and room past the size is poisoned.
  static constexpr unsigned char kArrayFill = 0xA5;
  ProArray array_alloc(int count, int element_size, int step);
  bool array_holds(ProArray array) const { return array != nullptr && arrays_.count(array) != 0; }
  // kReleased also for the address an array had before it grew.
  HandleState array_state(ProArray array) const;
  // Inserts count objects at index (-1 appends); may move the array.
  bool array_add(ProArray* array, int index, int count, const void* objects);
  int array_size(ProArray array) const;
  // The live array whose room holds the address, and the address's offset
  // in bytes from its first element; false when no live array holds it.
  bool array_holding(const void* address, ProArray* array, size_t* offset) const;
  int array_element_size(ProArray array) const;
  void array_free(ProArray array);

  HandlePool<ProSelectionObject> selections;
  HandlePool<ProElementObject> elements;
  HandlePool<ProValueObject> values;
  HandlePool<GeometryBlock> geometry;
  // Gives a record's block back to the pool when it is live; gives what it
  // was before.
  HandleState geometry_release(ProGeomitemdata* record) {
    return geometry.release(reinterpret_cast<GeometryBlock*>(record));
  }

  // Releases an element, what stands under it and every value they hold.
  void element_tree_free(ProElementObject* element);

  ResourceCounts counts() const;

 private:
  AddressArena array_blocks_{0};
  std::unordered_set<ProArray> arrays_;
};

}  // namespace standin

#endif
