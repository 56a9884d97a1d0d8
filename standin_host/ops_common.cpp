/*
 * Names what an unexpected address really is and records misuse in the host's ledger. HandleWhat
 * tries the store's item kinds, then each handle pool, then the array registry, and returns empty
 * when none knows the address. WrongHandle, HandleLive, ReleaseLive and ArrayOf all report through
 * host.misused. ArrayOf also checks an array's guard on each lookup that finds a live header.
 */
#include "ops_common.h"

namespace standin {

std::string HandleWhat(const Host& host, const void* address) {
  switch (host.store.kind(address)) {
    case ItemKind::kModel:
      return "a model";
    case ItemKind::kSurface:
      return "a surface handle";
    case ItemKind::kAxis:
      return "an axis handle";
    case ItemKind::kQuilt:
      return "a quilt handle";
    case ItemKind::kNone:
      break;
  }
  const Resources& res = host.resources;
  struct Pooled {
    HandleState state;
    const char* article;
    const char* name;
  };
  const Pooled pooled[] = {{res.selections.state(address), "a ", "selection"},
                           {res.elements.state(address), "an ", "element"},
                           {res.values.state(address), "a ", "value"},
                           {res.geometry.state(address), "a ", "geometry-data record"}};
  // Pools are tried in this order, and the first that knows the address as live or released names
  // it; any other state falls through to the next pool.
  for (const Pooled& pool : pooled) {
    if (pool.state == HandleState::kLive) return std::string(pool.article) + pool.name;
    if (pool.state == HandleState::kReleased) return std::string("a released ") + pool.name;
  }
  switch (res.array_address(address)) {
    case Resources::ArrayAddress::kLive:
      return "an array";
    case Resources::ArrayAddress::kReleased:
      return "a released array";
    case Resources::ArrayAddress::kInsideLive:
      return "an address inside an array";
    case Resources::ArrayAddress::kInsideReleased:
      return "an address inside a released array";
    case Resources::ArrayAddress::kForeign:
      break;
  }
  // Empty tells WrongHandle that the host never handed this address out.
  return std::string();
}

void WrongHandle(Host& host, const void* handle, const char* expected, const char* kind) {
  std::string what = HandleWhat(host, handle);
  // Yields, e.g., "a selection where a surface is expected", or "surface handle that the host
  // never handed out".
  host.misused(what.empty() ? std::string(kind) + " that the host never handed out"
                            : what + " where " + expected + " is expected");
}

namespace {

std::string WithArticle(const char* kind) {
  // The article is chosen from the first letter alone, so kind must not be empty: "element" gives
  // "an element", "value" gives "a value".
  return std::string(std::string("aeiou").find(kind[0]) != std::string::npos ? "an " : "a ") + kind;
}

}  // namespace

bool HandleLive(Host& host, HandleState state, const void* handle, const char* kind) {
  // A null handle returns false with no ledger entry; a live one returns true.
  if (handle == nullptr || state == HandleState::kLive) return handle != nullptr;
  if (state == HandleState::kReleased)
    host.misused(std::string(kind) + " used after its release");
  else
    WrongHandle(host, handle, WithArticle(kind).c_str(), kind);
  return false;
}

bool ReleaseLive(Host& host, HandleState state, const void* handle, const char* kind) {
  // On a release, a released handle is named "released twice" rather than "used after its
  // release".
  if (handle != nullptr && state == HandleState::kReleased) {
    host.misused(std::string(kind) + " released twice");
    return false;
  }
  return HandleLive(host, state, handle, kind);
}

void ArrayGuardCheck(Host& host, ProArray array) {
  // The host's header is out of reach; the guard tells a write before
  // element 0 all the same.
  if (!host.resources.array_guard_check(array)) host.misused("the guard before element 0 of an array was overwritten");
}

bool ElementSizeIs(Host& host, int element_size, size_t expected, const std::string& of) {
  // For example, element_size 8 where sizeof(int) 4 is expected records "an array of 8-byte
  // elements where an array of ids is expected".
  if (element_size == static_cast<int>(expected)) return true;
  host.misused("an array of " + std::to_string(element_size) + "-byte elements where an array of " + of +
               " is expected");
  return false;
}

ArrayHeader* ArrayOf(Host& host, ProArray array, bool release) {
  if (array == nullptr) return nullptr;
  if (ArrayHeader* header = host.resources.array_header(array)) {
    // The guard is checked on every successful lookup, so each operation that takes an array
    // reports an overwrite before element 0.
    ArrayGuardCheck(host, array);
    return header;
  }
  const char* as = release ? " released as an array" : " used as an array";
  switch (host.resources.array_address(array)) {
    case Resources::ArrayAddress::kReleased:
      host.misused(release ? "array released twice" : "array used after its release");
      break;
    case Resources::ArrayAddress::kInsideLive:
      host.misused(std::string("address inside an array") + as);
      break;
    case Resources::ArrayAddress::kInsideReleased:
      host.misused(std::string("address inside a released array") + as);
      break;
    // Both cases go to WrongHandle, which names whatever HandleWhat finds at the address.
    case Resources::ArrayAddress::kLive:
    case Resources::ArrayAddress::kForeign:
      WrongHandle(host, array, "an array", "array");
      break;
  }
  // Every failing case returns null, after the misuse is recorded.
  return nullptr;
}

}  // namespace standin
