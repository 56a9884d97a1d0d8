// Feature creation from an element tree, and local groups.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host_report.h"
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {
namespace {

// Why a tree was refused: the element at fault and the reason. A missing
// part may be the trace of an injected fault in that element's own
// building; anything else is a tree no plug-in may build.
struct TreeFault {
  int element = 0;
  std::string reason;
  bool missing = false;
};

bool Fault(TreeFault* fault, int element, std::string reason, bool missing = false) {
  *fault = TreeFault{element, std::move(reason), missing};
  return false;
}

// A compound element: no value, and its children, each once, in the order
// given.
bool CompoundCheck(const ProElementObject& element, std::initializer_list<int> order,
                   std::vector<const ProElementObject*>* children, TreeFault* fault) {
  if (element.value != nullptr) return Fault(fault, element.id, "a compound element holds a value");
  children->assign(order.size(), nullptr);
  size_t next = 0;  // the first position the next child may take
  for (const ProElementObject* child : element.children) {
    const int* at = std::find(order.begin(), order.end(), child->id);
    if (at == order.end())
      return Fault(fault, child->id,
                   "element " + std::to_string(child->id) + " does not belong under " + std::to_string(element.id));
    size_t position = static_cast<size_t>(at - order.begin());
    if ((*children)[position] != nullptr) return Fault(fault, child->id, "the element stands twice under its parent");
    if (position < next) return Fault(fault, child->id, "the element stands out of the tree's order");
    (*children)[position] = child;
    next = position + 1;
  }
  for (size_t i = 0; i < order.size(); ++i)
    if ((*children)[i] == nullptr) return Fault(fault, *(order.begin() + i), "the element is missing", true);
  return true;
}

// A value element: a value of the type given, and no children.
const ProValueData* ValueCheck(const ProElementObject& element, int type, TreeFault* fault) {
  if (!element.children.empty()) {
    Fault(fault, element.id, "a value element has children");
    return nullptr;
  }
  if (element.value == nullptr || !element.value->has_data) {
    Fault(fault, element.id, "the element holds no value", true);
    return nullptr;
  }
  if (element.value->data.type != type) {
    Fault(fault, element.id, "the value is of type " + std::to_string(element.value->data.type));
    return nullptr;
  }
  return &element.value->data;
}

bool IntCheck(const ProElementObject& element, int expected, TreeFault* fault) {
  const ProValueData* data = ValueCheck(element, PRO_VALUE_INT, fault);
  if (data == nullptr) return false;
  if (data->v.i != expected) return Fault(fault, element.id, "the value is " + std::to_string(data->v.i));
  return true;
}

bool HasAxisOfRevolution(const Surface& surface) {
  switch (surface.type) {
    case PRO_SRF_CYLINDER:
    case PRO_SRF_CONE:
    case PRO_SRF_TORUS:
    case PRO_SRF_REVOLVED:
      return surface.has_frame();
    default:
      return false;
  }
}

// The surface a well-formed datum axis tree references in model, or null
// with what is wrong.
Surface* ThroughSurface(const Model& model, const ProElementObject& root, TreeFault* fault) {
  if (root.id != PRO_ELEM_TREE_ROOT) {
    Fault(fault, root.id, "the root is not a feature tree's root");
    return nullptr;
  }
  // A tree's release would release a root that stands under another
  // element a second time, with its parent's.
  if (root.parent != nullptr) {
    Fault(fault, root.id, "the root stands under element " + std::to_string(root.parent->id));
    return nullptr;
  }
  std::vector<const ProElementObject*> top, constraints, constraint;
  if (!CompoundCheck(root, {PRO_ELEM_FEATURE_TYPE, PRO_ELEM_AXIS_CONSTRAINTS}, &top, fault) ||
      !IntCheck(*top[0], PRO_FEAT_DATUM_AXIS, fault) ||
      !CompoundCheck(*top[1], {PRO_ELEM_AXIS_CONSTRAINT}, &constraints, fault) ||
      !CompoundCheck(*constraints[0], {PRO_ELEM_CONSTRAINT_TYPE, PRO_ELEM_CONSTRAINT_REFERENCE}, &constraint, fault) ||
      !IntCheck(*constraint[0], PRO_AXIS_THROUGH, fault))
    return nullptr;
  const ProValueData* reference = ValueCheck(*constraint[1], PRO_VALUE_SELECTION, fault);
  if (reference == nullptr) return nullptr;
  const ProModelitem& item = constraint[1]->value->selected;
  Surface* surface = item.type == PRO_ITEM_SURFACE && item.owner == &model ? model.surface(item.id) : nullptr;
  if (surface == nullptr) {
    Fault(fault, PRO_ELEM_CONSTRAINT_REFERENCE, "the reference is no surface of the model");
    return nullptr;
  }
  // An axis through a surface needs the surface's axis of revolution.
  if (!HasAxisOfRevolution(*surface)) {
    Fault(fault, PRO_ELEM_CONSTRAINT_REFERENCE,
          "surface " + std::to_string(surface->id) + " has no axis of revolution");
    return nullptr;
  }
  return surface;
}

}  // namespace

namespace {

// Whether count ints may be read from where a plug-in points: within a live
// host array's size, wherever among its elements they start; never through
// a released one. Memory of the plug-in's own is its to size. The ledger
// names the ints as kind ("ids") and their array as array_kind ("id array").
bool IntsReadable(Host& host, const int* ints, int count, const std::string& kind, const std::string& array_kind,
                  std::string* why) {
  ProArray array = nullptr;
  size_t offset = 0;
  if (host.resources.array_holding(ints, &array, &offset)) {
    ArrayGuardCheck(host, array);
    int width = host.resources.array_element_size(array);
    if (!ElementSizeIs(host, width, sizeof(int), kind)) {
      *why = "the " + kind + " are no array of ints";
      return false;
    }
    size_t bytes = static_cast<size_t>(host.resources.array_size(array)) * width;
    size_t held = offset < bytes ? (bytes - offset) / sizeof(int) : 0;
    if (static_cast<size_t>(count) > held) {
      *why = std::to_string(count) + " " + kind + " asked " +
             (offset != 0 ? "from index " + std::to_string(offset / sizeof(int)) + " " : std::string()) +
             "of an array of " + std::to_string(host.resources.array_size(array));
      host.misused("read past an array's size: " + *why);
      return false;
    }
  } else if (host.resources.array_ever_held(ints)) {
    *why = "the " + array_kind + " was released";
    host.misused(array_kind + " used after its release");
    return false;
  }
  return true;
}

// The creation options: count of them, each 0, the only one a datum axis
// through a surface takes. Never read past a host array the options lie in,
// nor through a released one.
bool OptionsCheck(Host& host, const int* options, int option_count, std::string* why) {
  if (options == nullptr || option_count <= 0) {
    *why = "no options array";
    host.misused(*why);
    return false;
  }
  if (!IntsReadable(host, options, option_count, "options", "options array", why)) return false;
  for (int i = 0; i < option_count; ++i) {
    if (options[i] != 0) {
      *why = "option " + std::to_string(i) + " is " + std::to_string(options[i]) + ", not 0";
      host.misused(*why);
      return false;
    }
  }
  return true;
}

// A feature made from the tree, or a status and why not.
ProError FeatureMake(Host& host, ProSelection model_selection, ProElement tree, int* options, int option_count,
                     ProFeature* feature, ProErrorlist* errors, std::string* why) {
  auto& res = host.resources;
  if (!HandleLive(host, res.selections, model_selection, "selection") ||
      !HandleLive(host, res.elements, tree, "element") || feature == nullptr) {
    *why = "no model selection, element tree or feature to fill";
    return PRO_TK_BAD_INPUTS;
  }
  const ProModelitem& item = model_selection->item;
  Model* model = ModelHeld(host, item.owner);
  if (item.type != PRO_ITEM_MODEL || model == nullptr) {
    *why = "the selection is not of a model";
    host.misused(*why);
    return PRO_TK_BAD_INPUTS;
  }
  if (!OptionsCheck(host, options, option_count, why)) return PRO_TK_BAD_INPUTS;
  if (errors != nullptr) *errors = ProErrorlist{};
  TreeFault fault;
  Surface* surface = ThroughSurface(*model, *tree, &fault);
  if (surface == nullptr) {
    if (errors != nullptr) *errors = ProErrorlist{1, fault.element, PRO_TK_BAD_INPUTS};
    *why = "element " + std::to_string(fault.element) + ": " + fault.reason;
    // A part missing because an injected fault struck its own building is
    // the fault's doing; a fault anywhere else explains nothing.
    if (!fault.missing || !host.tree_faults.excuses(fault.element)) host.misused("bad element tree: " + *why);
    return PRO_TK_GENERAL_ERROR;
  }
  Vec3 from, to;
  SurfaceAxisLine(*surface, &from, &to);
  // A line beyond the range of doubles could be neither held nor saved.
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(from[i]) || !std::isfinite(to[i])) {
      *why = "the axis of surface " + std::to_string(surface->id) + " would not be finite";
      return PRO_TK_GENERAL_ERROR;
    }
  }
  // The feature and its axis each take a new id: none, when the model's
  // ids have run out.
  int feature_id = model->next_id();
  int axis_id = model->next_id();
  if (feature_id == 0 || axis_id == 0) {
    *why = "the model's ids have run out";
    return PRO_TK_GENERAL_ERROR;
  }
  Feature* made = model->add_feature(feature_id, PRO_FEAT_DATUM_AXIS);
  made->surface = surface->id;
  model->add_axis(*made, axis_id, from, to);
  host.added_features.push_back(AddedFeature{model, made->id});
  *feature = FeatureRecord(*model, *made);
  return PRO_TK_NO_ERROR;
}

}  // namespace

ProError ProFeatureCreate(Host& host, ProSelection model_selection, ProElement tree, int* options, int option_count,
                          ProFeature* feature, ProErrorlist* errors) {
  std::string why;
  ProError status = FeatureMake(host, model_selection, tree, options, option_count, feature, errors, &why);
  // The next tree is built afresh: what a fault did to this one excuses
  // nothing there.
  host.tree_faults.clear();
  if (status != PRO_TK_NO_ERROR) {
    Model* model =
        host.resources.selections.holds(model_selection) ? ModelHeld(host, model_selection->item.owner) : nullptr;
    host.refused((model != nullptr ? ModelNamed(*model) + ": " : std::string()) +
                 "datum axis feature not created: " + why);
  }
  return status;
}

// What an injected fault kept from the tree being built. An element's own
// building is its allocation, its addition under its parent, the setting of
// its value, and the making of that value, which follows the element's
// allocation; for the reference, also the selection of the surface and the
// surface's id it is made from.

void FaultStruck(Host& host, fault_in::ProElementAlloc, int element_id, ProElement*) {
  host.tree_faults.latest_element = element_id;
  host.tree_faults.strike(element_id);
}

void FaultStruck(Host& host, fault_in::ProElemtreeElementAdd, ProElement, ProElempath, ProElement element) {
  if (host.resources.elements.state(element) == HandleState::kLive) host.tree_faults.strike(element->id);
}

void FaultStruck(Host& host, fault_in::ProElementValueSet, ProElement element, ProValue) {
  if (host.resources.elements.state(element) == HandleState::kLive) host.tree_faults.strike(element->id);
}

void FaultStruck(Host& host, fault_in::ProValueAlloc, ProValue*) {
  if (host.tree_faults.latest_element != 0) host.tree_faults.strike(host.tree_faults.latest_element);
}

void FaultStruck(Host& host, fault_in::ProValueDataSet, ProValue, ProValueData*) {
  if (host.tree_faults.latest_element != 0) host.tree_faults.strike(host.tree_faults.latest_element);
}

void FaultStruck(Host& host, fault_in::ProSelectionAlloc, ProAsmcomppath, ProModelitem* item, ProSelection*) {
  if (item != nullptr && item->type == PRO_ITEM_SURFACE) host.tree_faults.strike(PRO_ELEM_CONSTRAINT_REFERENCE);
}

void FaultStruck(Host& host, fault_in::ProSurfaceIdGet, ProSurface, int*) {
  host.tree_faults.strike(PRO_ELEM_CONSTRAINT_REFERENCE);
}

void FaultStruck(Host& host, fault_in::ProFeatureCreate, ProSelection, ProElement, int*, int, ProFeature*,
                 ProErrorlist*) {
  host.tree_faults.clear();
}

namespace {

// The group's name as the host keeps it; false when it is empty or fills
// the whole name buffer with no terminator.
bool GroupNameRead(const wchar_t* name, std::string* text) {
  int length = 0;
  for (; length < PRO_NAME_SIZE && name[length] != L'\0'; ++length)
    *text += name[length] > 0 && name[length] < 128 ? static_cast<char>(name[length]) : '?';
  return length != 0 && length != PRO_NAME_SIZE;
}

ProError GroupMake(Host& host, Model& model, const int* feature_ids, int count, const std::string& name,
                   ProGroup* group, std::string* why) {
  if (!IntsReadable(host, feature_ids, count, "ids", "id array", why)) return PRO_TK_BAD_INPUTS;
  if (model.group(name) != nullptr) {
    *why = "the name is taken in the model";
    return PRO_TK_E_FOUND;
  }
  Group made;
  made.name = name;
  for (int i = 0; i < count; ++i) {
    int id = feature_ids[i];
    if (model.feature(id) == nullptr) {
      *why = "no feature " + std::to_string(id);
      return PRO_TK_GENERAL_ERROR;
    }
    if (model.group_of(id) != nullptr) {
      *why = "feature " + std::to_string(id) + " is in group " + model.group_of(id)->name;
      return PRO_TK_GENERAL_ERROR;
    }
    if (std::find(made.features.begin(), made.features.end(), id) != made.features.end()) {
      *why = "feature " + std::to_string(id) + " is named twice";
      return PRO_TK_GENERAL_ERROR;
    }
    made.features.push_back(id);
  }
  int index = static_cast<int>(model.groups.size());
  model.add_group(std::move(made));
  host.added_groups.push_back(AddedGroup{&model, name});
  *group = ProGroup{PRO_ITEM_GROUP, index + 1, &model};
  return PRO_TK_NO_ERROR;
}

}  // namespace

ProError ProLocalGroupCreate(Host& host, ProMdl handle, int* feature_ids, int count, wchar_t* name, ProGroup* group) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || feature_ids == nullptr || count <= 0 || name == nullptr || group == nullptr)
    return PRO_TK_BAD_INPUTS;
  std::string text, why;
  if (!GroupNameRead(name, &text)) return PRO_TK_BAD_INPUTS;
  ProError status = GroupMake(host, *model, feature_ids, count, text, group, &why);
  if (status != PRO_TK_NO_ERROR) host.refused(ModelNamed(*model) + ": group " + text + " not created: " + why);
  return status;
}

}  // namespace standin::ops
