// Dynamic arrays.
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {

ProError ProArrayAlloc(Host& host, int count, int element_size, int step, ProArray* array) {
  if (array == nullptr || count < 0 || element_size <= 0 || step <= 0) return PRO_TK_BAD_INPUTS;
  ProArray made = host.resources.array_alloc(count, element_size, step);
  if (made == nullptr) return PRO_TK_OUT_OF_MEMORY;
  *array = made;
  return PRO_TK_NO_ERROR;
}

ProError ProArrayObjectAdd(Host& host, ProArray* array, int index, int count, void* objects) {
  if (array == nullptr || !ArrayLive(host, *array) || objects == nullptr || count <= 0) return PRO_TK_BAD_INPUTS;
  int size = host.resources.array_size(*array);
  if (index != -1 && (index < 0 || index > size)) {
    host.misused("index " + std::to_string(index) + " outside an array of size " + std::to_string(size));
    return PRO_TK_BAD_INPUTS;
  }
  return host.resources.array_add(array, index, count, objects) ? PRO_TK_NO_ERROR : PRO_TK_OUT_OF_MEMORY;
}

ProError ProArraySizeGet(Host& host, ProArray array, int* size) {
  if (!ArrayLive(host, array) || size == nullptr) return PRO_TK_BAD_INPUTS;
  *size = host.resources.array_size(array);
  return PRO_TK_NO_ERROR;
}

ProError ProArrayFree(Host& host, ProArray* array) {
  if (array == nullptr || !ReleaseLive(host, host.resources.array_state(*array), *array, "array"))
    return PRO_TK_BAD_INPUTS;
  host.resources.array_free(*array);
  *array = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
