#include "resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sstream>

namespace standin {

namespace {

// The guard stands in the aligned slot before element 0, where a plug-in
// that writes at index -1 lands.
constexpr size_t kGuardBytes = alignof(std::max_align_t);

char* GuardOf(ProArray array) { return static_cast<char*>(array) - kGuardBytes; }

// Room for one element more than the capacity and a little over: arrays
// stand back to back, and a read one past a full array must land in
// poisoned room, not in the next array. The sanitizer names a read that
// reaches a fully poisoned granule of 16 bytes.
constexpr size_t kRoomAfter = 16;

size_t BlockBytes(int capacity, int element_size) {
  return kGuardBytes + (static_cast<size_t>(capacity) + 1) * static_cast<size_t>(element_size) + kRoomAfter;
}

void GuardLay(ProArray array) {
  std::memset(GuardOf(array), Resources::kGuardFill, kGuardBytes);
  MemoryPoison(GuardOf(array), kGuardBytes);
}

// Room past the size stays poisoned, so that a read past it is reported.
void SpareRoomPoison(ProArray array, const ArrayHeader& header) {
  size_t width = static_cast<size_t>(header.element_size);
  MemoryPoison(static_cast<char*>(array) + header.size * width,
               (static_cast<size_t>(header.capacity - header.size) + 1) * width + kRoomAfter);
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
  auto* block = static_cast<char*>(array_blocks_.take(BlockBytes(capacity, element_size)));
  if (block == nullptr) return nullptr;
  ProArray array = block + kGuardBytes;
  ArrayHeader header{count, capacity, element_size, step};
  std::memset(array, kArrayFill, static_cast<size_t>(capacity) * element_size);
  GuardLay(array);
  SpareRoomPoison(array, header);
  arrays_.emplace(array, header);
  return array;
}

Resources::ArrayAddress Resources::array_address(const void* address) const {
  if (array_holds(const_cast<void*>(address))) return ArrayAddress::kLive;
  if (!array_blocks_.ever_held(address)) return ArrayAddress::kForeign;
  auto guard = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) - kGuardBytes);
  if (array_blocks_.block_start(guard)) return ArrayAddress::kReleased;
  ProArray array = nullptr;
  size_t offset = 0;
  return array_holding(address, &array, &offset) ? ArrayAddress::kInsideLive : ArrayAddress::kInsideReleased;
}

bool Resources::array_guard_check(ProArray array) {
  // The guard is poisoned for the plug-in, not for this read.
  const auto* guard = reinterpret_cast<const unsigned char*>(GuardOf(array));
  MemoryUnpoison(guard, kGuardBytes);
  bool intact = true;
  for (size_t i = 0; i < kGuardBytes; ++i) intact &= guard[i] == kGuardFill;
  if (intact)
    MemoryPoison(guard, kGuardBytes);
  else
    GuardLay(array);
  return intact;
}

bool Resources::array_add(ProArray* array, int index, int count, const void* objects, ArrayHeader* held) {
  if (held == nullptr) held = array_header(*array);
  if (held == nullptr || count <= 0 || objects == nullptr) return false;
  ArrayHeader header = *held;
  if (index != -1 && (index < 0 || index > header.size)) return false;
  long long needed = static_cast<long long>(header.size) + count;
  if (needed * header.element_size > INT32_MAX) return false;
  size_t width = static_cast<size_t>(header.element_size);
  size_t at = index == -1 ? static_cast<size_t>(header.size) : static_cast<size_t>(index);
  size_t bytes = count * width;
  char* base = static_cast<char*>(*array);
  if (needed > header.capacity) {
    // Grow geometrically so that appending stays linear overall. The array
    // moves to a new address: the old one is a stale handle from now on.
    // Everything is copied before the old block goes, the objects too: they
    // may lie in it.
    long long capacity = std::max<long long>({needed, 2LL * header.capacity, header.capacity + header.step});
    capacity = std::min<long long>(capacity, INT32_MAX / header.element_size);
    auto* block = static_cast<char*>(array_blocks_.take(BlockBytes(static_cast<int>(capacity), header.element_size)));
    if (block == nullptr) return false;
    char* grown = block + kGuardBytes;
    std::memcpy(grown, base, at * width);
    std::memcpy(grown + at * width, objects, bytes);
    std::memcpy(grown + at * width + bytes, base + at * width, (header.size - at) * width);
    ArrayHeader moved = header;
    moved.capacity = static_cast<int>(capacity);
    moved.size = static_cast<int>(needed);
    GuardLay(grown);
    SpareRoomPoison(grown, moved);
    arrays_.erase(*array);
    array_blocks_.give_back(GuardOf(base), BlockBytes(header.capacity, header.element_size));
    arrays_.emplace(grown, moved);
    *array = grown;
    return true;
  }
  // Objects inside the array would move with the shift: they are copied
  // aside first.
  std::vector<char> aside;
  auto from = reinterpret_cast<uintptr_t>(objects);
  auto start = reinterpret_cast<uintptr_t>(base);
  if (from + bytes > start && from < start + header.capacity * width) {
    aside.assign(static_cast<const char*>(objects), static_cast<const char*>(objects) + bytes);
    objects = aside.data();
  }
  MemoryUnpoison(base + header.size * width, bytes);
  std::memmove(base + at * width + bytes, base + at * width, (header.size - at) * width);
  std::memcpy(base + at * width, objects, bytes);
  held->size = static_cast<int>(needed);
  return true;
}

bool Resources::array_holding(const void* address, ProArray* array, size_t* offset) const {
  // An address inside an array: only ever a handful live at a time.
  if (!array_blocks_.ever_held(address)) return false;
  if (array_holds(const_cast<void*>(address))) {
    *array = const_cast<void*>(address);
    *offset = 0;
    return true;
  }
  auto at = reinterpret_cast<uintptr_t>(address);
  for (const auto& [candidate, header] : arrays_) {
    auto start = reinterpret_cast<uintptr_t>(candidate);
    if (at >= start && at - start < static_cast<size_t>(header.capacity) * header.element_size) {
      *array = candidate;
      *offset = at - start;
      return true;
    }
  }
  return false;
}

void Resources::array_free(ProArray array) {
  auto found = arrays_.find(array);
  if (found == arrays_.end()) return;
  size_t bytes = BlockBytes(found->second.capacity, found->second.element_size);
  arrays_.erase(found);
  array_blocks_.give_back(GuardOf(array), bytes);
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
