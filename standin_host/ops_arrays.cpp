// Dynamic arrays.
#include "operations.h"

namespace standin::ops {

ProError ProArrayAlloc(Host& host, int count, int element_size, int step, ProArray* array) {
  if (array == nullptr || count < 0 || element_size <= 0 || step <= 0) return PRO_TK_BAD_INPUTS;
  ProArray made = host.resources.array_alloc(count, element_size, step);
  if (made == nullptr) return PRO_TK_OUT_OF_MEMORY;
  *array = made;
  return PRO_TK_NO_ERROR;
}

ProError ProArrayObjectAdd(Host& host, ProArray* array, int index, int count, void* objects) {
  if (array == nullptr || !host.resources.array_holds(*array) || objects == nullptr || count <= 0)
    return PRO_TK_BAD_INPUTS;
  if (index != -1 && (index < 0 || index > host.resources.array_size(*array))) return PRO_TK_BAD_INPUTS;
  return host.resources.array_add(array, index, count, objects) ? PRO_TK_NO_ERROR : PRO_TK_OUT_OF_MEMORY;
}

ProError ProArraySizeGet(Host& host, ProArray array, int* size) {
  if (!host.resources.array_holds(array) || size == nullptr) return PRO_TK_BAD_INPUTS;
  *size = host.resources.array_size(array);
  return PRO_TK_NO_ERROR;
}

ProError ProArrayFree(Host& host, ProArray* array) {
  if (array == nullptr || !host.resources.array_holds(*array)) return PRO_TK_BAD_INPUTS;
  host.resources.array_free(*array);
  *array = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
