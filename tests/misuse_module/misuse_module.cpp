// A plug-in module for the tests alone. Its Rotafind action breaks each rule
// of the toolkit once, through the toolkit as a plug-in calls it, and leaves
// one selection unreleased; its terminator breaks one more and leaves an
// element unreleased; so a test can see standin-host name every misuse. It
// works on misuse_model.json beside it: the part "bench" with a plane
// (surface 1), a cylinder stored as two halves (11, 12) and a datum axis
// feature (3) with its axis (4).
#include "host_toolkit/toolkit.h"
#include "host_toolkit/toolkit_module.h"
#include "tests/element_builders.h"

namespace {

using element_builders::Element;
using element_builders::IntValue;
using element_builders::SelectionValue;

constexpr int kPlane = 1;
constexpr int kCylinder = 11;
constexpr int kAxisFeature = 3;

ProSelection SelectionOf(ProMdl model, int type, int id) {
  ProModelitem item{type, id, model};
  ProSelection selection = nullptr;
  ProSelectionAlloc(nullptr, &item, &selection);
  return selection;
}

ProSelection ModelSelection(ProMdl model) {
  ProModelitem item{};
  ProMdlToModelitem(model, &item);
  ProSelection selection = nullptr;
  ProSelectionAlloc(nullptr, &item, &selection);
  return selection;
}

// How a datum axis tree is made wrong; kNone makes the tree the host wants.
enum class Flaw { kNone, kOutOfOrder, kValueOnCompound, kChildUnderValue };

// A datum axis tree through the referenced surface, with the flaw asked for.
ProElement DatumAxisTree(ProSelection reference, Flaw flaw) {
  ProElement root = Element(PRO_ELEM_TREE_ROOT);
  ProElement feature_type = Element(PRO_ELEM_FEATURE_TYPE, IntValue(PRO_FEAT_DATUM_AXIS));
  ProElement constraints = Element(PRO_ELEM_AXIS_CONSTRAINTS);
  // The feature type must come before the constraints.
  if (flaw == Flaw::kOutOfOrder) {
    ProElemtreeElementAdd(root, nullptr, constraints);
    ProElemtreeElementAdd(root, nullptr, feature_type);
  } else {
    ProElemtreeElementAdd(root, nullptr, feature_type);
    ProElemtreeElementAdd(root, nullptr, constraints);
  }
  // The constraints element only gathers elements: it takes no value.
  if (flaw == Flaw::kValueOnCompound) ProElementValueSet(constraints, IntValue(1));
  ProElement constraint = Element(PRO_ELEM_AXIS_CONSTRAINT);
  ProElemtreeElementAdd(constraints, nullptr, constraint);
  ProElement type = Element(PRO_ELEM_CONSTRAINT_TYPE, IntValue(PRO_AXIS_THROUGH));
  ProElemtreeElementAdd(constraint, nullptr, type);
  // The constraint type holds a value: nothing may stand under it.
  if (flaw == Flaw::kChildUnderValue) ProElemtreeElementAdd(type, nullptr, Element(PRO_ELEM_FEATURE_TYPE));
  ProElemtreeElementAdd(constraint, nullptr, Element(PRO_ELEM_CONSTRAINT_REFERENCE, SelectionValue(reference)));
  return root;
}

void FeatureCreate(ProSelection model, ProSelection reference, Flaw flaw, bool with_options) {
  ProElement tree = DatumAxisTree(reference, flaw);
  int options[1] = {0};
  ProFeature feature{};
  ProErrorlist errors{};
  ProFeatureCreate(model, tree, with_options ? options : nullptr, with_options ? 1 : 0, &feature, &errors);
  ProElementFree(&tree);
}

// The record's old address is stale once it is released, even though a new
// fetch of the same surface hands out a record just like it.
void StaleRecordRelease(ProSurface cylinder) {
  ProGeomitemdata* first = nullptr;
  ProSurfaceDataGet(cylinder, &first);
  ProGeomitemdata* stale = first;
  ProGeomitemdataFree(&first);
  ProGeomitemdata* second = nullptr;
  ProSurfaceDataGet(cylinder, &second);
  ProGeomitemdataFree(&stale);  // misuse: released twice
  ProGeomitemdataFree(&second);
}

void SelectionReleasedTwice(ProMdl model) {
  ProSelection selection = SelectionOf(model, PRO_ITEM_SURFACE, kCylinder);
  ProSelection copy = selection;
  ProSelectionFree(&selection);
  ProSelectionFree(&copy);  // misuse: the copy names the released selection
}

void ReleasedSelectionInValue(ProMdl model) {
  ProSelection selection = SelectionOf(model, PRO_ITEM_SURFACE, kCylinder);
  ProSelection released = selection;
  ProSelectionFree(&selection);
  ProValue value = nullptr;
  ProValueAlloc(&value);
  ProValueData data{};
  data.type = PRO_VALUE_SELECTION;
  data.v.r = released;
  ProValueDataSet(value, &data);  // misuse: the selection is gone
  ProValueFree(&value);
}

void ForeignElementAdd() {
  ProElement root = Element(PRO_ELEM_TREE_ROOT);
  int local = 0;
  // misuse: only the host's elements go in a tree, and this is a local's address
  ProElemtreeElementAdd(root, nullptr, reinterpret_cast<ProElement>(&local));
  ProElementFree(&root);
}

void ArrayAfterItMoved() {
  ProArray array = nullptr;
  ProArrayAlloc(0, sizeof(int), 1, &array);
  ProArray before = array;
  // Adding past its capacity moves the array: the old handle is stale.
  for (int i = 0; i < 64 && array == before; ++i) ProArrayObjectAdd(&array, -1, 1, &i);
  int size = 0;
  ProArraySizeGet(before, &size);  // misuse: the array no longer lives there
  ProArray copy = array;
  ProArrayFree(&array);
  ProArrayFree(&copy);  // misuse: released twice
}

ProError AxisFound(ProAxis, ProError, void*) { return PRO_TK_NO_ERROR; }
// misuse: a filter answers PRO_TK_CONTINUE (skip) or 0 (hand on), nothing else
ProError FilterAnsweringOne(ProAxis, void*) { return 1; }

ProError GeomitemFound(ProGeomitem*, ProError, void*) { return PRO_TK_NO_ERROR; }

void IdsPastTheirArray(ProMdl model) {
  ProArray ids = nullptr;
  ProArrayAlloc(1, sizeof(int), 1, &ids);
  static_cast<int*>(ids)[0] = kAxisFeature;
  wchar_t name[] = L"MISUSE";
  ProGroup group{};
  // misuse: two ids asked of an array that holds one
  ProLocalGroupCreate(model, static_cast<int*>(ids), 2, name, &group);
  int more = kAxisFeature;
  // misuse: an index past the array's size (1) is no place to insert at
  ProArrayObjectAdd(&ids, 5, 1, &more);
  ProArrayFree(&ids);
}

void ValueReleasedWhileHeld() {
  ProValue value = IntValue(PRO_FEAT_DATUM_AXIS);
  ProElement element = Element(PRO_ELEM_FEATURE_TYPE, value);
  ProValueFree(&value);  // misuse: the element owns it and releases it with itself
  ProElementFree(&element);
}

// --- Element rules, feature creation's inputs, the terminator --------------

void ChildElementReleased() {
  ProElement root = Element(PRO_ELEM_TREE_ROOT);
  ProElement child = Element(PRO_ELEM_FEATURE_TYPE, IntValue(PRO_FEAT_DATUM_AXIS));
  ProElemtreeElementAdd(root, nullptr, child);
  ProElementFree(&child);  // misuse: the root holds it and releases it with itself
  ProElementFree(&root);
}

void SecondValueSet() {
  ProElement element = Element(PRO_ELEM_FEATURE_TYPE, IntValue(PRO_FEAT_DATUM_AXIS));
  ProValue second = IntValue(PRO_FEAT_DATUM_AXIS);
  ProElementValueSet(element, second);  // misuse: the element holds a value already
  ProValueFree(&second);
  ProElementFree(&element);
}

// A well-formed tree through the cylinder, handed over with the options and
// the model selection given.
void TreeHandedOver(ProSelection model, ProSelection reference, int* options, int option_count) {
  ProElement tree = DatumAxisTree(reference, Flaw::kNone);
  ProFeature feature{};
  ProErrorlist errors{};
  ProFeatureCreate(model, tree, options, option_count, &feature, &errors);
  ProElementFree(&tree);
}

void FeatureCreateInputsBreak(ProMdl model) {
  ProSelection model_selection = ModelSelection(model);
  ProSelection through_cylinder = SelectionOf(model, PRO_ITEM_SURFACE, kCylinder);

  ProArray options = nullptr;
  ProArrayAlloc(1, sizeof(int), 1, &options);
  static_cast<int*>(options)[0] = 0;
  // misuse: two options asked of an array that holds one
  TreeHandedOver(model_selection, through_cylinder, static_cast<int*>(options), 2);
  int* released = static_cast<int*>(options);
  ProArrayFree(&options);
  TreeHandedOver(model_selection, through_cylinder, released, 1);  // misuse: the array is gone
  int unknown[1] = {7};
  TreeHandedOver(model_selection, through_cylinder, unknown, 1);  // misuse: 0 is the only option
  int plain[1] = {0};
  // misuse: the feature goes in the model of the selection, which must be a model's
  TreeHandedOver(through_cylinder, through_cylinder, plain, 1);

  // misuse: the root handed over stands under another element
  ProElement outer = Element(PRO_ELEM_AXIS_CONSTRAINTS);
  ProElement tree = DatumAxisTree(through_cylinder, Flaw::kNone);
  ProElemtreeElementAdd(outer, nullptr, tree);
  ProFeature feature{};
  ProErrorlist errors{};
  ProFeatureCreate(model_selection, tree, plain, 1, &feature, &errors);
  ProElementFree(&outer);

  ProSelectionFree(&through_cylinder);
  ProSelectionFree(&model_selection);
}

void TreeRulesBreak(ProMdl model) {
  ChildElementReleased();
  SecondValueSet();
  FeatureCreateInputsBreak(model);
}

// --- end of the element rules -----------------------------------------------

// --- Handles of the wrong kind, and what stands before an array ------------

ProError AxisKept(ProAxis axis, ProError, void* data) {
  *static_cast<ProAxis*>(data) = axis;
  return PRO_TK_NO_ERROR;
}

// A write at index -1, as an off-by-one loop makes. The sanitizer build
// would stop the module at the write itself; the host must name it in
// either build.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize_address, noinline))
#endif
void WriteAtMinusOne(ProArray array) {
  static_cast<volatile int*>(array)[-1] = 1000;
}

void WrongKindsAndArrays(ProMdl model, ProSurface cylinder) {
  ProAxis axis = nullptr;
  ProSolidAxisVisit(model, AxisKept, nullptr, &axis);
  int type = 0;
  // misuse: an axis is no surface
  ProSurfaceTypeGet(reinterpret_cast<ProSurface>(axis), &type);
  ProGeomitemdata* data = nullptr;
  // misuse: nor is a surface an axis
  ProAxisDataGet(reinterpret_cast<ProAxis>(cylinder), &data);
  ProSelection selection = SelectionOf(model, PRO_ITEM_SURFACE, kCylinder);
  // misuse: a selection of a surface is no model
  ProMdlTypeGet(reinterpret_cast<ProMdl>(selection), &type);
  ProSelectionFree(&selection);
  ProModelitem owned_by_surface{PRO_ITEM_SURFACE, kCylinder, reinterpret_cast<ProMdl>(cylinder)};
  // misuse: an item's owner is a model, not a surface
  ProSelectionAlloc(nullptr, &owned_by_surface, &selection);

  ProArray ints = nullptr;
  ProArrayAlloc(0, sizeof(int), 1, &ints);
  int count = 0;
  // misuse: the same surfaces come in an array of surface handles
  ProSurfaceSameSrfsFind(model, cylinder, &ints, &count);
  WriteAtMinusOne(ints);
  int size = 0;
  // misuse: the write broke the guard before element 0 (the size stays 0)
  ProArraySizeGet(ints, &size);
  int value = 7;
  ProArrayObjectAdd(&ints, -1, 1, &value);
  // A full array given its own element grows and keeps it: no misuse.
  ProArrayObjectAdd(&ints, -1, 1, ints);
  ProArray inner = static_cast<int*>(ints) + 1;
  // misuse: an address inside an array is no array to release
  ProArrayFree(&inner);
  ProArrayFree(&ints);
}

int MisuseAction(void) {
  ProMdl model = nullptr;
  ProSurface cylinder = nullptr;
  if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR || ProSurfaceInit(model, kCylinder, &cylinder) != PRO_TK_NO_ERROR)
    return PRO_TK_GENERAL_ERROR;

  StaleRecordRelease(cylinder);
  SelectionReleasedTwice(model);
  ReleasedSelectionInValue(model);
  ForeignElementAdd();
  ArrayAfterItMoved();

  ProSelection model_selection = ModelSelection(model);
  ProSelection through_cylinder = SelectionOf(model, PRO_ITEM_SURFACE, kCylinder);
  ProSelection through_plane = SelectionOf(model, PRO_ITEM_SURFACE, kPlane);
  FeatureCreate(model_selection, through_cylinder, Flaw::kOutOfOrder, true);
  FeatureCreate(model_selection, through_cylinder, Flaw::kValueOnCompound, true);
  FeatureCreate(model_selection, through_cylinder, Flaw::kChildUnderValue, true);
  FeatureCreate(model_selection, through_cylinder, Flaw::kNone, false);  // misuse: no options array
  // misuse: a plane has no axis of revolution for a datum axis to run through
  FeatureCreate(model_selection, through_plane, Flaw::kNone, true);
  ProSelectionFree(&through_plane);
  ProSelectionFree(&through_cylinder);
  ProSelectionFree(&model_selection);

  ProSolidAxisVisit(model, AxisFound, FilterAnsweringOne, nullptr);
  ProFeature feature{PRO_ITEM_FEATURE, kAxisFeature, model};
  // misuse: 77 is no item type a feature's geometry has
  ProFeatureGeomitemVisit(&feature, 77, GeomitemFound, nullptr, nullptr);
  IdsPastTheirArray(model);
  ValueReleasedWhileHeld();
  WrongKindsAndArrays(model, cylinder);
  TreeRulesBreak(model);

  // Left unreleased on purpose: the host must say so.
  SelectionOf(model, PRO_ITEM_SURFACE, kCylinder);
  return 0;
}

int MisuseAccess(int) { return PRO_ACCESS_AVAILABLE; }

}  // namespace

extern "C" {

int toolkit_plugin_initialize(int, char**, const char*, const char*, wchar_t*) {
  ProCmdId command = nullptr;
  if (ProCmdActionAdd("Rotafind", MisuseAction, 5, MisuseAccess, 1, 1, &command) != PRO_TK_NO_ERROR) return 1;
  return ProMenubarmenuPushbuttonAdd("Applications", "Rotafind", "Rotafind", "Breaks each rule of the toolkit once",
                                     nullptr, 0, command, L"usrmsg.txt");
}

// The terminator is held to the toolkit's rules too: it releases a value
// twice and leaves an element unreleased.
void toolkit_plugin_terminate(void) {
  ProValue value = IntValue(1);
  ProValue copy = value;
  ProValueFree(&value);
  ProValueFree(&copy);  // misuse: released twice
  Element(PRO_ELEM_TREE_ROOT);
}

}  // extern "C"
