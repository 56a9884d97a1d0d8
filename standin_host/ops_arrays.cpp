// Dynamic arrays.
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {
namespace {

// Objects copied from the host's own arrays must lie within an array's
// size: the room past it is no element, and a released array is gone.
bool ObjectsReadable(Host& host, const void* objects, size_t bytes) {
  // An address that never lay in a host array is the plug-in's own memory and is not checked.
  if (!host.resources.array_ever_held(objects)) return true;
  ProArray holder = nullptr;
  size_t offset = 0;
  // Once held but inside no live array now means the array was released.
  if (!host.resources.array_holding(objects, &holder, &offset)) {
    host.misused("objects read from a released array");
    return false;
  }
  const ArrayHeader& header = *host.resources.array_header(holder);
  // For example, size 3 with 4-byte elements holds 12 bytes; asking 8 bytes from offset 8 needs 16
  // and is refused.
  size_t held = static_cast<size_t>(header.size) * header.element_size;
  if (offset + bytes > held) {
    host.misused("objects read past an array's size: " + std::to_string(bytes) + " bytes asked from byte " +
                 std::to_string(offset) + " of an array of " + std::to_string(held) + " bytes");
    return false;
  }
  return true;
}

}  // namespace

ProError ProArrayAlloc(Host& host, int count, int element_size, int step, ProArray* array) {
  // A count of 0 is allowed and yields an empty array.
  if (array == nullptr || count < 0 || element_size <= 0 || step <= 0) return PRO_TK_BAD_INPUTS;
  ProArray made = host.resources.array_alloc(count, element_size, step);
  if (made == nullptr) return PRO_TK_OUT_OF_MEMORY;
  *array = made;
  return PRO_TK_NO_ERROR;
}

ProError ProArrayObjectAdd(Host& host, ProArray* array, int index, int count, void* objects) {
  ArrayHeader* header = array == nullptr ? nullptr : ArrayOf(host, *array);
  if (header == nullptr || objects == nullptr || count <= 0) return PRO_TK_BAD_INPUTS;
  // -1 is let through to array_add; any other index must lie from 0 to size inclusive, so size 4
  // admits 0 through 4.
  if (index != -1 && (index < 0 || index > header->size)) {
    host.misused("index " + std::to_string(index) + " outside an array of size " + std::to_string(header->size));
    return PRO_TK_BAD_INPUTS;
  }
  // The byte count is count times element_size, e.g. 2 objects of 8 bytes give 16.
  if (!ObjectsReadable(host, objects, static_cast<size_t>(count) * header->element_size)) return PRO_TK_BAD_INPUTS;
  return host.resources.array_add(array, index, count, objects, header) ? PRO_TK_NO_ERROR : PRO_TK_OUT_OF_MEMORY;
}

ProError ProArraySizeGet(Host& host, ProArray array, int* size) {
  const ArrayHeader* header = ArrayOf(host, array);
  if (header == nullptr || size == nullptr) return PRO_TK_BAD_INPUTS;
  *size = header->size;
  return PRO_TK_NO_ERROR;
}

ProError ProArrayFree(Host& host, ProArray* array) {
  // Passing true makes ArrayOf name a second release as such rather than as use after release.
  if (array == nullptr || ArrayOf(host, *array, true) == nullptr) return PRO_TK_BAD_INPUTS;
  host.resources.array_free(*array);
  *array = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
