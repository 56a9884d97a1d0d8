// Selections, element trees and their values.
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {
namespace {

// An item names something its model holds.
bool ItemExists(Host& host, const ProModelitem& item) {
  Model* model = ModelOf(host, item.owner);
  if (model == nullptr) return false;
  switch (item.type) {
    case PRO_ITEM_MODEL:
      return item.id == model->session_id;
    case PRO_ITEM_SURFACE:
      return model->surface(item.id) != nullptr;
    case PRO_ITEM_AXIS:
      return model->axis(item.id) != nullptr;
    case PRO_ITEM_FEATURE:
      return model->feature(item.id) != nullptr;
    default:
      return false;
  }
}

bool IsAncestor(const ProElementObject* candidate, const ProElementObject* element) {
  for (const ProElementObject* up = element; up != nullptr; up = up->parent)
    if (up == candidate) return true;
  return false;
}

}  // namespace

ProError ProSelectionAlloc(Host& host, ProAsmcomppath path, ProModelitem* item, ProSelection* selection) {
  // Component paths are not modelled: a selection is of an item of one model.
  if (path != nullptr || item == nullptr || selection == nullptr) return PRO_TK_BAD_INPUTS;
  if (!ItemExists(host, *item)) return PRO_TK_E_NOT_FOUND;
  ProSelectionObject* made = host.resources.selections.take();
  made->item = *item;
  *selection = made;
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionFree(Host& host, ProSelection* selection) {
  if (selection == nullptr ||
      !ReleaseLive(host, host.resources.selections.release(*selection), *selection, "selection"))
    return PRO_TK_BAD_INPUTS;
  *selection = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProElementAlloc(Host& host, int element_id, ProElement* element) {
  if (element == nullptr) return PRO_TK_BAD_INPUTS;
  ProElementObject* made = host.resources.elements.take();
  made->id = element_id;
  host.tree_faults.latest_element = element_id;
  *element = made;
  return PRO_TK_NO_ERROR;
}

ProError ProElementValueSet(Host& host, ProElement element, ProValue value) {
  auto& res = host.resources;
  if (!HandleLive(host, res.elements, element, "element") || !HandleLive(host, res.values, value, "value") ||
      !value->has_data)
    return PRO_TK_BAD_INPUTS;
  // A value belongs to one element: shared, it would be released twice.
  if (value->holder != nullptr && value->holder != element) {
    host.misused("value already held by another element");
    return PRO_TK_BAD_INPUTS;
  }
  // Nor may an element drop the value it holds: the plug-in may still release
  // that value as its own, or the tree's release would release it again.
  if (element->value != nullptr && element->value != value) {
    host.misused("element " + std::to_string(element->id) + " already holds a value");
    return PRO_TK_BAD_INPUTS;
  }
  element->value = value;
  value->holder = element;
  return PRO_TK_NO_ERROR;
}

ProError ProElemtreeElementAdd(Host& host, ProElement parent, ProElempath path, ProElement element) {
  auto& res = host.resources;
  // Element paths are not modelled: an element goes straight under its parent.
  if (path != nullptr || !HandleLive(host, res.elements, parent, "element") ||
      !HandleLive(host, res.elements, element, "element"))
    return PRO_TK_BAD_INPUTS;
  // A tree, not a graph: one parent each, and no element under itself.
  if (element->parent != nullptr) {
    host.misused("element " + std::to_string(element->id) + " already stands under element " +
                 std::to_string(element->parent->id));
    return PRO_TK_BAD_INPUTS;
  }
  if (IsAncestor(element, parent)) {
    host.misused("element " + std::to_string(element->id) + " would stand under itself");
    return PRO_TK_BAD_INPUTS;
  }
  parent->children.push_back(element);
  element->parent = parent;
  return PRO_TK_NO_ERROR;
}

ProError ProElementFree(Host& host, ProElement* element) {
  if (element == nullptr || !ReleaseLive(host, host.resources.elements.state(*element), *element, "element"))
    return PRO_TK_BAD_INPUTS;
  // An element a tree holds goes with the tree: released here, the tree's
  // own release would release it a second time.
  if ((*element)->parent != nullptr) {
    host.misused("element released while element " + std::to_string((*element)->parent->id) + " holds it");
    return PRO_TK_BAD_INPUTS;
  }
  host.resources.element_tree_free(*element);
  *element = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProValueAlloc(Host& host, ProValue* value) {
  if (value == nullptr) return PRO_TK_BAD_INPUTS;
  *value = host.resources.values.take();
  return PRO_TK_NO_ERROR;
}

ProError ProValueDataSet(Host& host, ProValue value, ProValueData* data) {
  if (!HandleLive(host, host.resources.values, value, "value") || data == nullptr) return PRO_TK_BAD_INPUTS;
  switch (data->type) {
    case PRO_VALUE_INT:
      value->selected = ProModelitem{};
      break;
    case PRO_VALUE_SELECTION:
      // The value keeps what was selected, not the selection, which stays
      // the caller's to release.
      if (!HandleLive(host, host.resources.selections, data->v.r, "selection")) return PRO_TK_BAD_INPUTS;
      value->selected = data->v.r->item;
      break;
    default:
      return PRO_TK_INVALID_TYPE;
  }
  value->data = *data;
  value->has_data = true;
  return PRO_TK_NO_ERROR;
}

ProError ProValueFree(Host& host, ProValue* value) {
  if (value == nullptr || !ReleaseLive(host, host.resources.values.state(*value), *value, "value"))
    return PRO_TK_BAD_INPUTS;
  // A value an element holds goes with the element: released here, the
  // element's own release would release it a second time.
  if ((*value)->holder != nullptr) {
    host.misused("value released while an element holds it");
    return PRO_TK_BAD_INPUTS;
  }
  host.resources.values.give_back(*value);
  *value = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
