// Small builders of element-tree parts through the toolkit, shared by the
// in-process tests and the misuse module, which sees nothing but the
// toolkit's declarations.
#ifndef TESTS_ELEMENT_BUILDERS_H
#define TESTS_ELEMENT_BUILDERS_H

#include "host_toolkit/toolkit.h"

namespace element_builders {

// A value holding an integer.
inline ProValue IntValue(int number) {
  ProValue value = nullptr;
  ProValueAlloc(&value);
  ProValueData data{};
  data.type = PRO_VALUE_INT;
  data.v.i = number;
  ProValueDataSet(value, &data);
  return value;
}

// A value holding what a selection selects.
inline ProValue SelectionValue(ProSelection selection) {
  ProValue value = nullptr;
  ProValueAlloc(&value);
  ProValueData data{};
  data.type = PRO_VALUE_SELECTION;
  data.v.r = selection;
  ProValueDataSet(value, &data);
  return value;
}

// An element of the given id, holding the value when one is given. A value
// that could not be set (an injected fault, say) is released here, as
// nothing else holds it.
inline ProElement Element(int id, ProValue value = nullptr) {
  ProElement element = nullptr;
  ProElementAlloc(id, &element);
  if (value != nullptr && (element == nullptr || ProElementValueSet(element, value) != PRO_TK_NO_ERROR))
    ProValueFree(&value);
  return element;
}

}  // namespace element_builders

#endif
