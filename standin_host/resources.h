// Everything the host hands out that a plug-in must give back: dynamic
// arrays, selections, elements, values and geometry-data records. Each is
// counted from its allocation until it is released.
#ifndef STANDIN_HOST_RESOURCES_H
#define STANDIN_HOST_RESOURCES_H

#include <cstddef>
#include <string>
#include <unordered_map>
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

// What the host knows of a dynamic array. It stays in the host's own map,
// out of the plug-in's reach: a write before element 0 changes none of it.
struct ArrayHeader {
  int size;
  int capacity;
  int element_size;
  int step;
};

// Every handle lives at an address never handed out before in the host's
// life, so that a stale handle is told apart from every live one.
class Resources {
 public:
  // Dynamic arrays. New elements hold kArrayFill bytes, not zeros; the room
  // before element 0 is a guard of kGuardFill bytes, and the room past the
  // size and the guard are poisoned.
  static constexpr unsigned char kArrayFill = 0xA5;
  static constexpr unsigned char kGuardFill = 0xC3;
  ProArray array_alloc(int count, int element_size, int step);
  // The header of a live array; null for any other address.
  const ArrayHeader* array_header(ProArray array) const {
    auto found = arrays_.find(array);
    return found == arrays_.end() ? nullptr : &found->second;
  }
  ArrayHeader* array_header(ProArray array) {
    auto found = arrays_.find(array);
    return found == arrays_.end() ? nullptr : &found->second;
  }
  bool array_holds(ProArray array) const { return array_header(array) != nullptr; }
  // What an address is to the arrays, for naming a misuse.
  enum class ArrayAddress {
    kLive,            // a live array's element 0
    kReleased,        // where a released array began, or an array before it moved
    kInsideLive,      // any other address in a live array
    kInsideReleased,  // any other address the arrays ever held
    kForeign,         // never held by an array
  };
  ArrayAddress array_address(const void* address) const;
  // Whether the guard before a live array's element 0 still holds; a broken
  // guard is laid anew, so that each overwrite is told once.
  bool array_guard_check(ProArray array);
  // Inserts count objects at index (-1 appends); may move the array. The
  // objects may lie in the array itself. A caller that holds the array's
  // header already passes it, to save the lookup.
  bool array_add(ProArray* array, int index, int count, const void* objects, ArrayHeader* header = nullptr);
  int array_size(ProArray array) const { return array_header(array)->size; }
  // The live array whose room holds the address, and the address's offset
  // in bytes from its first element; false when no live array holds it.
  bool array_holding(const void* address, ProArray* array, size_t* offset) const;
  bool array_ever_held(const void* address) const { return array_blocks_.ever_held(address); }
  int array_element_size(ProArray array) const { return array_header(array)->element_size; }
  void array_free(ProArray array);

  HandlePool<ProSelectionObject> selections;
  HandlePool<ProElementObject> elements;
  HandlePool<ProValueObject> values;
  HandlePool<GeometryBlock> geometry{AddressArena::kLargeChunkBytes};  // one fetched per axis tested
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
  std::unordered_map<ProArray, ArrayHeader> arrays_;
};

}  // namespace standin

#endif
