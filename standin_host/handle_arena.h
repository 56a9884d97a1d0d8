// Memory for what the host hands a plug-in, laid out so that a released
// handle can never be mistaken for a live one: no address is handed out
// twice in an arena's life. Blocks are carved from chunks in address order;
// once every block of a chunk is back (and carving has moved on past it), the
// chunk's address range stops being readable at once and its pages serve a
// later chunk at a new address.
//
// Under the address sanitizer every block is poisoned from its release on,
// so a read through a stale pointer is reported where it happens.
#ifndef STANDIN_HOST_HANDLE_ARENA_H
#define STANDIN_HOST_HANDLE_ARENA_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace standin {

#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STANDIN_ASAN 1
#endif
#endif
#if defined(STANDIN_ASAN)
#include <sanitizer/asan_interface.h>
#endif

// Marks memory that no one may touch until it is unpoisoned; a no-op
// outside the address sanitizer.
inline void MemoryPoison(const void* at, size_t bytes) {
#if defined(STANDIN_ASAN)
  ASAN_POISON_MEMORY_REGION(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

inline void MemoryUnpoison(const void* at, size_t bytes) {
#if defined(STANDIN_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

// What an address is to an arena.
enum class HandleState {
  kLive,      // handed out and not yet released
  kReleased,  // handed out once and released since
  kForeign,   // never handed out by this arena
};

class AddressArena {
 public:
  // Blocks are carved from chunks of one of these sizes, each chunk on a
  // boundary of its size where pages can move (Linux). Large chunks suit
  // the records fetched and released once per test: a whole aligned 2 MiB
  // moves with its page table, where pages moved one by one cost a fault
  // each at their new address, dearly so in some virtual machines. Small
  // ones keep the memory of the other kinds low.
  static constexpr size_t kSmallChunkBytes = size_t{256} << 10;
  static constexpr size_t kLargeChunkBytes = size_t{2} << 20;
  // Fixed-size blocks of block_size bytes, or blocks of any size when 0.
  explicit AddressArena(size_t block_size, size_t chunk_bytes = kSmallChunkBytes);
  ~AddressArena();
  AddressArena(const AddressArena&) = delete;
  AddressArena& operator=(const AddressArena&) = delete;

  // A block at an address never handed out before, 16-byte aligned, of
  // unspecified contents; null when the address space is exhausted.
  void* take(size_t bytes);
  void* take() { return take(block_size_); }
  // Blocks of any size: gives one back; false, changing nothing, for an
  // address the arena never handed out. Whether it is live is the caller's
  // to check. Fixed-size blocks go back through locate() and
  // give_back_live().
  bool give_back(void* block, size_t bytes);

  // Fixed-size blocks only: whether a pointer is a live block's start.
  HandleState state(const void* address) const {
    Place place;
    return locate(address, &place);
  }
  // How the arena's memory is kept: regions of reserved addresses, each
  // cut into chunks.
  struct Chunk {
    uint32_t live = 0;             // blocks (or parts of spans) still out
    std::vector<uint64_t> in_use;  // fixed-size blocks: one bit per slot
    std::vector<uint64_t> starts;  // blocks of any size: one bit per 16 bytes where a block began
  };
  struct Region {
    char* base = nullptr;
    size_t capacity = 0;     // chunks the region's addresses hold
    size_t chunks_used = 0;  // chunks ever committed, from the base on
    std::vector<Chunk> chunks;
  };

  struct Place {  // where a block lies
    Region* region;
    size_t chunk;
    size_t offset;
  };
  // state(), keeping where the block lies for give_back_live().
  HandleState locate(const void* address, Place* place) const;
  // Fixed-size blocks only: gives back a block that locate() found live,
  // overwriting its first bytes (the object that stood there).
  void give_back_live(const Place& place, void* block, size_t bytes);
  // Whether the address lies in memory this arena ever handed out.
  bool ever_held(const void* address) const;
  // Blocks of any size: whether a block handed out once, live or released,
  // began at the address.
  bool block_start(const void* address) const;
  size_t live() const { return live_; }

  // Every live fixed-size block, in no particular order.
  std::vector<void*> live_blocks() const;

 private:
  bool find(const void* address, Place* place) const;
  void blocks_drop(const Place& place, void* block, size_t bytes);
  bool chunks_start(size_t count);  // commits count fresh chunks at the end
  void chunk_retire(Region& region, size_t chunk);
  void chunk_commit(char* at);
  void current_leave();

  size_t chunk_bytes_;  // kSmallChunkBytes or kLargeChunkBytes
  unsigned chunk_shift_ = 0;
  size_t block_size_;  // a power of two, for fixed-size blocks
  unsigned block_shift_ = 0;
  size_t slots_per_chunk_ = 0;
  std::vector<Region> regions_;
  // Where the next block goes: the last region's last chunk.
  size_t offset_ = 0;
  bool have_current_ = false;
  // Retired chunks' pages wait, already moved, at the next chunks the last
  // region will commit: addresses never handed out, so no stale pointer
  // reaches them.
  size_t parked_ = 0;
  size_t live_ = 0;
};

// Objects of one type at addresses never reused: the handle a plug-in
// holds is the object's address.
template <class T>
class HandlePool {
 public:
  explicit HandlePool(size_t chunk_bytes = AddressArena::kSmallChunkBytes) : arena_(sizeof(T), chunk_bytes) {}
  ~HandlePool() {
    for (void* block : arena_.live_blocks()) static_cast<T*>(block)->~T();
  }
  HandlePool(const HandlePool&) = delete;
  HandlePool& operator=(const HandlePool&) = delete;

  T* take() {
    void* block = arena_.take();
    if (block == nullptr) throw std::bad_alloc();
    return new (block) T{};
  }
  bool holds(const T* item) const { return item != nullptr && arena_.state(item) == HandleState::kLive; }
  HandleState state(const void* item) const { return arena_.state(item); }
  bool give_back(T* item) { return release(item) == HandleState::kLive; }
  // Gives an item back when it is live; gives what it was before.
  HandleState release(T* item) {
    AddressArena::Place place;
    HandleState before = item == nullptr ? HandleState::kForeign : arena_.locate(item, &place);
    if (before == HandleState::kLive) {
      item->~T();
      arena_.give_back_live(place, item, sizeof(T));
    }
    return before;
  }
  size_t live() const { return arena_.live(); }

 private:
  AddressArena arena_;
};

}  // namespace standin

#endif
