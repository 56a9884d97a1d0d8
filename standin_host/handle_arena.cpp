#include "handle_arena.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace standin {

namespace {

constexpr size_t kAlign = 16;
// A released block is overwritten whole, so that a stale read outside the
// sanitizer build sees nonsense rather than the old values.
constexpr unsigned char kReleasedFill = 0xDB;
constexpr size_t kSmallestBlock = 32;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

#if defined(_WIN32)
// Reserved address space costs nothing until committed; 1 GiB a region
// keeps an emulated Windows happy.
constexpr size_t kRegionBytes = size_t{1} << 30;
constexpr size_t kParkLimit = 0;  // pages cannot move to a new address here

char* AddressesReserve(size_t bytes) {
  return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}
void AddressesRelease(char* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }
bool PagesCommit(char* at, size_t bytes) { return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr; }
void PagesDrop(char* at, size_t bytes) { VirtualFree(at, bytes, MEM_DECOMMIT); }
bool PagesMove(char*, char*, size_t) { return false; }
#else
constexpr size_t kRegionBytes = size_t{16} << 30;
// A few retired chunks keep their pages for the next chunks: moving pages
// costs one call, where fresh pages cost a fault each.
constexpr size_t kParkLimit = 4;

// Regions, and so chunks of either size, start on a boundary of the large
// chunk size, for the moves of whole page tables.
char* AddressesReserve(size_t bytes) {
  void* mapped = mmap(nullptr, bytes + AddressArena::kLargeChunkBytes, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(mapped);
  constexpr size_t kBoundary = AddressArena::kLargeChunkBytes;
  size_t lead = (kBoundary - reinterpret_cast<uintptr_t>(start) % kBoundary) % kBoundary;
  if (lead != 0) munmap(start, lead);
  munmap(start + lead + bytes, kBoundary - lead);
  return start + lead;
}
void AddressesRelease(char* base, size_t bytes) { munmap(base, bytes); }
bool PagesCommit(char* at, size_t bytes) { return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0; }
// Back to reserved: the pages go, and any access faults.
void PagesDrop(char* at, size_t bytes) {
  mmap(at, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}
bool PagesMove(char* from, char* to, size_t bytes) {
  if (mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) == MAP_FAILED) return false;
  PagesDrop(from, bytes);  // keeps the old range reserved, so nothing else lands there
  return true;
}
#endif

}  // namespace

// Fixed sizes are rounded up to a power of two, so that finding a block's
// slot costs a shift rather than a division.
AddressArena::AddressArena(size_t block_size, size_t chunk_bytes) : chunk_bytes_(kSmallChunkBytes), block_size_(0) {
  if (chunk_bytes == kLargeChunkBytes) chunk_bytes_ = kLargeChunkBytes;
  while ((size_t{1} << chunk_shift_) < chunk_bytes_) ++chunk_shift_;
  if (block_size == 0) return;
  block_size_ = kSmallestBlock;
  block_shift_ = 5;
  while (block_size_ < block_size) {
    block_size_ *= 2;
    ++block_shift_;
  }
  slots_per_chunk_ = chunk_bytes_ / block_size_;
}

AddressArena::~AddressArena() {
  for (Region& region : regions_) {
    // The sanitizer's marks would outlive the mapping and catch its next user.
    MemoryUnpoison(region.base, region.chunks_used * chunk_bytes_);
    AddressesRelease(region.base, region.capacity * chunk_bytes_);
  }
}

bool AddressArena::find(const void* address, Place* place) const {
  auto at = reinterpret_cast<uintptr_t>(address);
  // Newest first: live blocks are nearly always in the last region.
  for (auto it = regions_.rbegin(); it != regions_.rend(); ++it) {
    const Region& region = *it;
    auto base = reinterpret_cast<uintptr_t>(region.base);
    if (at < base || at >= base + region.chunks_used * chunk_bytes_) continue;
    size_t chunk = (at - base) >> chunk_shift_;
    size_t offset = (at - base) & (chunk_bytes_ - 1);
    // The current chunk's free tail was never handed out.
    if (have_current_ && &region == &regions_.back() && chunk + 1 == region.chunks_used && offset >= offset_)
      return false;
    *place = Place{const_cast<Region*>(&region), chunk, offset};
    return true;
  }
  return false;
}

bool AddressArena::ever_held(const void* address) const {
  Place place;
  return find(address, &place);
}

HandleState AddressArena::locate(const void* address, Place* where) const {
  Place& place = *where;
  if (block_size_ == 0 || !find(address, &place)) return HandleState::kForeign;
  size_t slot = place.offset >> block_shift_;
  if ((place.offset & (block_size_ - 1)) != 0 || slot >= slots_per_chunk_) return HandleState::kForeign;
  const Chunk& chunk = place.region->chunks[place.chunk];
  if (chunk.in_use.empty() || (chunk.in_use[slot / 64] & (uint64_t{1} << (slot % 64))) == 0)
    return HandleState::kReleased;
  return HandleState::kLive;
}

bool AddressArena::block_start(const void* address) const {
  Place place;
  if (block_size_ != 0 || !find(address, &place) || place.offset % kAlign != 0) return false;
  const std::vector<uint64_t>& starts = place.region->chunks[place.chunk].starts;
  size_t granule = place.offset / kAlign;
  return !starts.empty() && (starts[granule / 64] & (uint64_t{1} << (granule % 64))) != 0;
}

// Chunks are committed in address order, so the first parked pages stand
// where the next chunk goes.
void AddressArena::chunk_commit(char* at) {
  if (parked_ > 0)
    --parked_;
  else if (!PagesCommit(at, chunk_bytes_))
    throw std::bad_alloc();
  MemoryPoison(at, chunk_bytes_);
}

bool AddressArena::chunks_start(size_t count) {
  size_t region_chunks = std::max(kRegionBytes / chunk_bytes_, count);
  if (regions_.empty() || regions_.back().chunks_used + count > regions_.back().capacity) {
    if (!regions_.empty()) {
      // Parked pages stay behind in the old region: no new chunk comes there.
      Region& old = regions_.back();
      for (size_t i = 0; i < parked_; ++i) PagesDrop(old.base + (old.chunks_used + i) * chunk_bytes_, chunk_bytes_);
      parked_ = 0;
    }
    Region region;
    region.base = AddressesReserve(region_chunks * chunk_bytes_);
    if (region.base == nullptr) return false;
    region.capacity = region_chunks;
    regions_.push_back(std::move(region));
  }
  Region& region = regions_.back();
  for (size_t i = 0; i < count; ++i) {
    try {
      chunk_commit(region.base + region.chunks_used * chunk_bytes_);
    } catch (const std::bad_alloc&) {
      return false;
    }
    Chunk chunk;
    if (block_size_ != 0)
      chunk.in_use.assign((slots_per_chunk_ + 63) / 64, 0);
    else
      chunk.starts.assign(chunk_bytes_ / kAlign / 64, 0);
    region.chunks.push_back(std::move(chunk));
    ++region.chunks_used;
  }
  return true;
}

// The chunk's addresses lose their access at once: its pages move on to a
// chunk not yet handed out, or go. Where blocks began stays known, so that
// a released array is told from an address inside one.
void AddressArena::chunk_retire(Region& region, size_t chunk) {
  std::vector<uint64_t>().swap(region.chunks[chunk].in_use);
  char* at = region.base + chunk * chunk_bytes_;
  Region& last = regions_.back();
  size_t to = last.chunks_used + parked_;
  if (parked_ < kParkLimit && to < last.capacity && PagesMove(at, last.base + to * chunk_bytes_, chunk_bytes_))
    ++parked_;
  else
    PagesDrop(at, chunk_bytes_);
}

void AddressArena::current_leave() {
  if (!have_current_) return;
  have_current_ = false;
  Region& region = regions_.back();
  if (region.chunks[region.chunks_used - 1].live == 0) chunk_retire(region, region.chunks_used - 1);
}

void* AddressArena::take(size_t bytes) {
  // Only the bytes asked for become readable: the round-up to the alignment
  // stays poisoned, so that a read just past a block's end is reported.
  size_t asked = bytes;
  bytes = RoundUp(std::max<size_t>(bytes, 1), kAlign);
  if (bytes > chunk_bytes_) {
    // A large block has chunks of its own.
    size_t count = RoundUp(bytes, chunk_bytes_) / chunk_bytes_;
    current_leave();
    if (!chunks_start(count)) return nullptr;
    Region& region = regions_.back();
    size_t first = region.chunks_used - count;
    for (size_t i = 0; i < count; ++i) region.chunks[first + i].live = 1;
    region.chunks[first].starts[0] |= 1;
    char* block = region.base + first * chunk_bytes_;
    MemoryUnpoison(block, asked);
    ++live_;
    return block;
  }
  if (!have_current_ || offset_ + bytes > chunk_bytes_) {
    current_leave();
    if (!chunks_start(1)) return nullptr;
    have_current_ = true;
    offset_ = 0;
  }
  Region& region = regions_.back();
  Chunk& chunk = region.chunks[region.chunks_used - 1];
  char* block = region.base + (region.chunks_used - 1) * chunk_bytes_ + offset_;
  if (block_size_ != 0) {
    size_t slot = offset_ >> block_shift_;
    chunk.in_use[slot / 64] |= uint64_t{1} << (slot % 64);
  } else {
    size_t granule = offset_ / kAlign;
    chunk.starts[granule / 64] |= uint64_t{1} << (granule % 64);
  }
  offset_ += bytes;
  ++chunk.live;
  ++live_;
  MemoryUnpoison(block, asked);
  return block;
}

bool AddressArena::give_back(void* block, size_t bytes) {
  Place place;
  if (block_size_ != 0 || !find(block, &place)) return false;
  MemoryUnpoison(block, bytes);  // parts of it may be poisoned already
  std::memset(block, kReleasedFill, bytes);
  blocks_drop(place, block, bytes);
  return true;
}

void AddressArena::give_back_live(const Place& place, void* block, size_t bytes) {
  size_t slot = place.offset >> block_shift_;
  place.region->chunks[place.chunk].in_use[slot / 64] &= ~(uint64_t{1} << (slot % 64));
  std::memset(block, kReleasedFill, std::min(bytes, block_size_));
  blocks_drop(place, block, block_size_);
}

void AddressArena::blocks_drop(const Place& place, void* block, size_t bytes) {
  bytes = RoundUp(std::max<size_t>(bytes, 1), kAlign);
  MemoryPoison(block, bytes);
  Region& region = *place.region;
  size_t last = (place.chunk * chunk_bytes_ + place.offset + bytes - 1) >> chunk_shift_;
  for (size_t chunk = place.chunk; chunk <= last; ++chunk) {
    bool current = have_current_ && &region == &regions_.back() && chunk + 1 == region.chunks_used;
    if (--region.chunks[chunk].live == 0 && !current) chunk_retire(region, chunk);
  }
  --live_;
}

std::vector<void*> AddressArena::live_blocks() const {
  std::vector<void*> blocks;
  if (block_size_ == 0) return blocks;
  for (const Region& region : regions_) {
    for (size_t c = 0; c < region.chunks_used; ++c) {
      const Chunk& chunk = region.chunks[c];
      for (size_t slot = 0; slot < chunk.in_use.size() * 64; ++slot)
        if (chunk.in_use[slot / 64] & (uint64_t{1} << (slot % 64)))
          blocks.push_back(region.base + c * chunk_bytes_ + (slot << block_shift_));
    }
  }
  return blocks;
}

}  // namespace standin
