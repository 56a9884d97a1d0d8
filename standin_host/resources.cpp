#include "resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sstream>

namespace standin {

namespace {

struct ArrayHeader {
  int size;
  int capacity;
  int element_size;
  int step;
};

// The header stands one aligned slot before the elements.
constexpr size_t kHeaderBytes =
    (sizeof(ArrayHeader) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

ArrayHeader* HeaderOf(ProArray array) {
  return reinterpret_cast<ArrayHeader*>(static_cast<char*>(array) - kHeaderBytes);
}

char* ElementsOf(ArrayHeader* header) { return reinterpret_cast<char*>(header) + kHeaderBytes; }

// Room for one element more than the capacity and a little over: arrays
// stand back to back, and a read one past a full array must land in
// poisoned room, not in the next array. The sanitizer names a read that
// reaches a fully poisoned granule of 16 bytes.
constexpr size_t kRoomAfter = 16;

size_t BlockBytes(int capacity, int element_size) {
  return kHeaderBytes + (static_cast<size_t>(capacity) + 1) * static_cast<size_t>(element_size) + kRoomAfter;
}

// Room past the size stays poisoned, so that a read past it is reported.
void SpareRoomPoison(ArrayHeader* header) {
  size_t width = static_cast<size_t>(header->element_size);
  MemoryPoison(ElementsOf(header) + header->size * width,
               (static_cast<size_t>(header->capacity - header->size) + 1) * width + kRoomAfter);
}

}  // namespace

std::string Describe(const ResourceCounts& c) {
  std::ostringstream out;
  out << c.arrays << " arrays, " << c.selections << " selections, " << c.elements << " elements, " << c.values
      << " values, " << c.geometry << " geometry-data records";
  return out.str();
}

ProArray Resources::array_alloc(int count, int element_size, int step) {
  if (count < 0 || element_size <= 0 || step <= 0) return nullptr;
  // Refuse sizes that would not fit a block.
  if (static_cast<long long>(count) * element_size > INT32_MAX) return nullptr;
  int capacity = std::max(count, 1);
  auto* header = static_cast<ArrayHeader*>(array_blocks_.take(BlockBytes(capacity, element_size)));
  if (header == nullptr) return nullptr;
  header->size = count;
  header->capacity = capacity;
  header->element_size = element_size;
  header->step = step;
  std::memset(ElementsOf(header), kArrayFill, static_cast<size_t>(capacity) * element_size);
  SpareRoomPoison(header);
  ProArray array = ElementsOf(header);
  arrays_.insert(array);
  return array;
}

HandleState Resources::array_state(ProArray array) const {
  if (array_holds(array)) return HandleState::kLive;
  return array_blocks_.ever_held(array) ? HandleState::kReleased : HandleState::kForeign;
}

bool Resources::array_add(ProArray* array, int index, int count, const void* objects) {
  ArrayHeader* header = HeaderOf(*array);
  if (count <= 0 || objects == nullptr) return false;
  if (index != -1 && (index < 0 || index > header->size)) return false;
  long long needed = static_cast<long long>(header->size) + count;
  if (needed * header->element_size > INT32_MAX) return false;
  size_t width = static_cast<size_t>(header->element_size);
  if (needed > header->capacity) {
    // Grow geometrically so that appending stays linear overall. The array
    // moves to a new address: the old one is a stale handle from now on.
    long long capacity = std::max<long long>({needed, 2LL * header->capacity, header->capacity + header->step});
    capacity = std::min<long long>(capacity, INT32_MAX / header->element_size);
    auto* grown =
        static_cast<ArrayHeader*>(array_blocks_.take(BlockBytes(static_cast<int>(capacity), header->element_size)));
    if (grown == nullptr) return false;
    std::memcpy(grown, header, kHeaderBytes + header->size * width);
    grown->capacity = static_cast<int>(capacity);
    SpareRoomPoison(grown);
    arrays_.erase(*array);
    array_blocks_.give_back(header, BlockBytes(header->capacity, header->element_size));
    header = grown;
    *array = ElementsOf(header);
    arrays_.insert(*array);
  }
  size_t at = index == -1 ? static_cast<size_t>(header->size) : static_cast<size_t>(index);
  char* base = ElementsOf(header);
  MemoryUnpoison(base + header->size * width, count * width);
  std::memmove(base + (at + count) * width, base + at * width, (header->size - at) * width);
  std::memcpy(base + at * width, objects, count * width);
  header->size += count;
  return true;
}

int Resources::array_size(ProArray array) const { return HeaderOf(array)->size; }
int Resources::array_element_size(ProArray array) const { return HeaderOf(array)->element_size; }

bool Resources::array_holding(const void* address, ProArray* array, size_t* offset) const {
  if (array_holds(const_cast<void*>(address))) {
    *array = const_cast<void*>(address);
    *offset = 0;
    return true;
  }
  // An address inside an array: only ever a handful live at a time.
  if (!array_blocks_.ever_held(address)) return false;
  auto at = reinterpret_cast<uintptr_t>(address);
  for (ProArray candidate : arrays_) {
    ArrayHeader* header = HeaderOf(candidate);
    auto start = reinterpret_cast<uintptr_t>(candidate);
    if (at >= start && at - start < static_cast<size_t>(header->capacity) * header->element_size) {
      *array = candidate;
      *offset = at - start;
      return true;
    }
  }
  return false;
}

void Resources::array_free(ProArray array) {
  if (arrays_.erase(array) == 0) return;
  ArrayHeader* header = HeaderOf(array);
  array_blocks_.give_back(header, BlockBytes(header->capacity, header->element_size));
}

void Resources::element_tree_free(ProElementObject* element) {
  std::vector<ProElementObject*> pending{element};
  while (!pending.empty()) {
    ProElementObject* current = pending.back();
    pending.pop_back();
    for (ProElementObject* child : current->children) pending.push_back(child);
    if (current->value != nullptr) values.give_back(current->value);
    elements.give_back(current);
  }
}

ResourceCounts Resources::counts() const {
  ResourceCounts c;
  c.arrays = arrays_.size();
  c.selections = selections.live();
  c.elements = elements.live();
  c.values = values.live();
  c.geometry = geometry.live();
  return c;
}

}  // namespace standin
