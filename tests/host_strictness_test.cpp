// The stand-in host's strictness, in process: what it refuses when a plug-in
// breaks a rule of the toolkit, what goes in its ledger, and how a stale
// handle is kept from passing for a live one. Each test that breaks a rule
// on purpose checks the ledger and then clears it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "element_builders.h"
#include "standin_host/handle_arena.h"
#include "test_support.h"

namespace {

using namespace testing_support;
using element_builders::Element;
using element_builders::IntValue;
using element_builders::SelectionValue;

std::string Reasons(const std::vector<standin::LedgerEntry>& entries) {
  std::string text;
  for (const standin::LedgerEntry& entry : entries) text += standin::LedgerLine(entry) + "\n";
  return text;
}

// --- Feature creation from a datum axis tree --------------------------------

// The creation options handed over with a tree.
enum class OptionsGiven {
  kZero,            // a local array holding 0, count 1: what the plug-in gives
  kNone,            // none at all
  kShortHostArray,  // a host array of one, count 2
  kReleasedArray,   // a host array released before the call
  kSeven,           // a local array holding 7
};

// What is wrong with a tree; the defaults make the tree the host wants.
struct TreeShape {
  bool out_of_order = false;  // the constraints before the feature type
  bool feature_type_twice = false;
  bool value_on_compound = false;  // the constraints element holds a value
  bool child_under_value = false;  // an element under the constraint type
  bool reference = true;           // the reference element is there
  int reference_surface = 11;
  bool root_under_another = false;  // the root stands under another element
  OptionsGiven options = OptionsGiven::kZero;
  bool surface_as_model = false;  // the model selection selects a surface
};

// Builds trees as a plug-in does, and keeps what it must release, the trees
// it built included.
class TreeBuilder {
 public:
  explicit TreeBuilder(Model* part) : part_(part) {}
  ~TreeBuilder() {
    for (ProElement& element : loose_) ProElementFree(&element);
    for (ProSelection& selection : selections_) ProSelectionFree(&selection);
    for (ProArray& array : arrays_) ProArrayFree(&array);
  }

  ProElement Build(const TreeShape& shape) {
    ProElement root = Element(PRO_ELEM_TREE_ROOT);
    if (shape.root_under_another) {
      ProElement outer = Element(PRO_ELEM_AXIS_CONSTRAINTS);
      loose_.push_back(outer);
      ProElemtreeElementAdd(outer, nullptr, root);
    } else {
      loose_.push_back(root);
    }
    ProElement feature_type = Element(PRO_ELEM_FEATURE_TYPE, IntValue(PRO_FEAT_DATUM_AXIS));
    ProElement constraints = Element(PRO_ELEM_AXIS_CONSTRAINTS);
    if (shape.out_of_order) {
      Add(root, constraints);
      Add(root, feature_type);
    } else {
      Add(root, feature_type);
      if (shape.feature_type_twice) Add(root, Element(PRO_ELEM_FEATURE_TYPE, IntValue(PRO_FEAT_DATUM_AXIS)));
      Add(root, constraints);
    }
    if (shape.value_on_compound) ProElementValueSet(constraints, IntValue(1));
    ProElement constraint = Element(PRO_ELEM_AXIS_CONSTRAINT);
    Add(constraints, constraint);
    ProElement type = Element(PRO_ELEM_CONSTRAINT_TYPE, IntValue(PRO_AXIS_THROUGH));
    Add(constraint, type);
    if (shape.child_under_value) Add(type, Element(PRO_ELEM_FEATURE_TYPE));
    if (shape.reference) {
      ProModelitem item{PRO_ITEM_SURFACE, shape.reference_surface, part_};
      ProSelection surface = nullptr;
      ProSelectionAlloc(nullptr, &item, &surface);
      selections_.push_back(surface);
      Add(constraint, Element(PRO_ELEM_CONSTRAINT_REFERENCE, SelectionValue(surface)));
    }
    return root;
  }

  ProSelection ModelSelection(bool surface_instead = false) {
    ProModelitem item{PRO_ITEM_SURFACE, 11, part_};
    if (!surface_instead) ProMdlToModelitem(part_, &item);
    ProSelection selection = nullptr;
    ProSelectionAlloc(nullptr, &item, &selection);
    selections_.push_back(selection);
    return selection;
  }

  // Creates a feature from the tree with the options given.
  ProError Create(ProSelection model, ProElement tree, OptionsGiven given, ProErrorlist* errors) {
    int zero[1] = {0};
    int seven[1] = {7};
    int* options = zero;
    int count = 1;
    ProArray array = nullptr;
    switch (given) {
      case OptionsGiven::kZero:
        break;
      case OptionsGiven::kNone:
        options = nullptr;
        count = 0;
        break;
      case OptionsGiven::kShortHostArray:
      case OptionsGiven::kReleasedArray:
        ProArrayAlloc(1, sizeof(int), 1, &array);
        static_cast<int*>(array)[0] = 0;
        options = static_cast<int*>(array);
        count = given == OptionsGiven::kShortHostArray ? 2 : 1;
        if (given == OptionsGiven::kReleasedArray)
          ProArrayFree(&array);
        else
          arrays_.push_back(array);
        break;
      case OptionsGiven::kSeven:
        options = seven;
        break;
    }
    ProFeature feature{};
    return ProFeatureCreate(model, tree, options, count, &feature, errors);
  }

 private:
  // An element the host would not add stays the builder's to release.
  void Add(ProElement parent, ProElement element) {
    if (ProElemtreeElementAdd(parent, nullptr, element) != PRO_TK_NO_ERROR) loose_.push_back(element);
  }

  Model* part_;
  std::vector<ProElement> loose_;
  std::vector<ProSelection> selections_;
  std::vector<ProArray> arrays_;
};

TEST(HostStrictFeatureCreate, EachTreeFaultIsRefusedAndNamesItsElement) {
  struct Case {
    const char* what;
    TreeShape shape;
    ProError status;
    int element;         // the element the errors list names, 0 for none
    std::string reason;  // the ledger's reason
  };
  auto shape = [](auto change) {
    TreeShape made;
    change(made);
    return made;
  };
  const Case cases[] = {
      {"children out of order", shape([](TreeShape& s) { s.out_of_order = true; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_FEATURE_TYPE, "bad element tree: element 387: the element stands out of the tree's order"},
      {"a child twice", shape([](TreeShape& s) { s.feature_type_twice = true; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_FEATURE_TYPE, "bad element tree: element 387: the element stands twice under its parent"},
      {"value on a compound element", shape([](TreeShape& s) { s.value_on_compound = true; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_AXIS_CONSTRAINTS, "bad element tree: element 2015: a compound element holds a value"},
      {"child under a value element", shape([](TreeShape& s) { s.child_under_value = true; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_CONSTRAINT_TYPE, "bad element tree: element 2017: a value element has children"},
      {"a plane as reference", shape([](TreeShape& s) { s.reference_surface = 1; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_CONSTRAINT_REFERENCE, "bad element tree: element 2018: surface 1 has no axis of revolution"},
      {"reference missing", shape([](TreeShape& s) { s.reference = false; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_CONSTRAINT_REFERENCE, "bad element tree: element 2018: the element is missing"},
      {"root under another element", shape([](TreeShape& s) { s.root_under_another = true; }), PRO_TK_GENERAL_ERROR,
       PRO_ELEM_TREE_ROOT, "bad element tree: element 386: the root stands under element 2015"},
      {"no options array", shape([](TreeShape& s) { s.options = OptionsGiven::kNone; }), PRO_TK_BAD_INPUTS, 0,
       "no options array"},
      {"options past their host array", shape([](TreeShape& s) { s.options = OptionsGiven::kShortHostArray; }),
       PRO_TK_BAD_INPUTS, 0, "read past an array's size: 2 options asked of an array of 1"},
      {"options in a released array", shape([](TreeShape& s) { s.options = OptionsGiven::kReleasedArray; }),
       PRO_TK_BAD_INPUTS, 0, "options array used after its release"},
      {"an option other than 0", shape([](TreeShape& s) { s.options = OptionsGiven::kSeven; }), PRO_TK_BAD_INPUTS, 0,
       "option 0 is 7, not 0"},
      {"a surface for the model", shape([](TreeShape& s) { s.surface_as_model = true; }), PRO_TK_BAD_INPUTS, 0,
       "the selection is not of a model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddSurface(*part, 1, PRO_SRF_PLANE, {0, 0, 0}, {0, 0, 1});
    AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
    {
      TreeBuilder builder(part);
      ProSelection model = builder.ModelSelection(c.shape.surface_as_model);
      ProElement tree = builder.Build(c.shape);
      ProErrorlist errors{};
      EXPECT_EQ(builder.Create(model, tree, c.shape.options, &errors), c.status);
      EXPECT_EQ(errors.count, c.element != 0 ? 1 : 0);
      EXPECT_EQ(errors.first_element, c.element);
      EXPECT_TRUE(harness.host.added_features.empty());
      uint64_t call = harness.host.calls;
      ASSERT_EQ(harness.host.ledger.misuse.size(), 1u) << Reasons(harness.host.ledger.misuse);
      EXPECT_EQ(harness.host.ledger.misuse[0].operation, "ProFeatureCreate");
      EXPECT_EQ(harness.host.ledger.misuse[0].call, call);
      EXPECT_EQ(harness.host.ledger.misuse[0].reason, c.reason);
      ASSERT_EQ(harness.host.ledger.refusals.size(), 1u) << Reasons(harness.host.ledger.refusals);
      EXPECT_EQ(harness.host.ledger.refusals[0].call, call);
      EXPECT_NE(harness.host.ledger.refusals[0].reason.find("datum axis feature not created"), std::string::npos);
      harness.host.ledger.clear();
    }
    EXPECT_EQ(harness.host.resources.counts().total(), 0u) << Describe(harness.host.resources.counts());
  }
}

// A part of the tree missing because an injected fault struck its own
// building is refused all the same, but the plug-in broke no rule: a refusal,
// no misuse. A fault anywhere else, or in an earlier tree's building,
// excuses nothing.
TEST(HostStrictFeatureCreate, OnlyAFaultInAnElementsOwnBuildingExcusesItsAbsence) {
  struct Case {
    const char* what;
    // Runs before the tree is built, with the fault armed.
    std::function<void(TreeBuilder&, ProSelection model)> before;
    const char* operation;  // the operation whose n-th call fails, counted from the arming
    int nth;
    bool reference;  // the builder adds the reference
    std::string refusal;
    bool misuse;
  };
  auto nothing = [](TreeBuilder&, ProSelection) {};
  const std::string missing = "element 2018: the element is missing";
  const std::string no_value = "element 2018: the element holds no value";
  const Case cases[] = {
      // The fifth addition puts the reference under the constraint.
      {"the reference's addition failed", nothing, "ProElemtreeElementAdd", 5, true, missing, false},
      {"the reference's allocation failed", nothing, "ProElementAlloc", 6, true, missing, false},
      // The third value set is the reference's.
      {"the reference's value set failed", nothing, "ProElementValueSet", 3, true, no_value, false},
      {"the surface's selection failed", nothing, "ProSelectionAlloc", 1, true, no_value, false},
      {"an unrelated call failed before",
       [](TreeBuilder&, ProSelection) {
         ProArray array = nullptr;
         EXPECT_NE(ProArrayAlloc(1, sizeof(int), 1, &array), PRO_TK_NO_ERROR);
       },
       "ProArrayAlloc", 1, false, missing, true},
      {"the fault struck the tree before",
       [](TreeBuilder& builder, ProSelection model) {
         ProErrorlist errors{};
         EXPECT_EQ(builder.Create(model, builder.Build(TreeShape{}), OptionsGiven::kZero, &errors),
                   PRO_TK_GENERAL_ERROR);
       },
       "ProElemtreeElementAdd", 5, false, missing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
    {
      TreeBuilder builder(part);
      ProSelection model = builder.ModelSelection();
      harness.host.faults.fail_nth(c.operation, c.nth, PRO_TK_GENERAL_ERROR);
      c.before(builder, model);
      TreeShape shape;
      shape.reference = c.reference;
      ProElement tree = builder.Build(shape);
      ProErrorlist errors{};
      EXPECT_EQ(builder.Create(model, tree, OptionsGiven::kZero, &errors), PRO_TK_GENERAL_ERROR);
      harness.host.faults.clear();
      EXPECT_EQ(errors.first_element, PRO_ELEM_CONSTRAINT_REFERENCE);
      ASSERT_FALSE(harness.host.ledger.refusals.empty());
      EXPECT_EQ(harness.host.ledger.refusals.back().reason,
                "model \"part\": datum axis feature not created: " + c.refusal);
      if (c.misuse) {
        EXPECT_EQ(MisuseTake(harness.host),
                  std::vector<std::string>{"ProFeatureCreate: bad element tree: " + c.refusal});
      } else {
        EXPECT_TRUE(harness.host.ledger.misuse.empty()) << Reasons(harness.host.ledger.misuse);
      }
      harness.host.ledger.clear();
    }
    EXPECT_EQ(harness.host.resources.counts().total(), 0u) << Describe(harness.host.resources.counts());
  }
}

// --- Handles ----------------------------------------------------------------

// One kind of handle the plug-in must give back: how it gets one and how it
// releases one, with the operation and the name the ledger uses.
struct HandleKind {
  const char* release;
  const char* kind;
  std::function<void*()> take;
  std::function<ProError(void*)> give_back;
};

std::vector<HandleKind> HandleKinds(Model* part) {
  return {
      {"ProSelectionFree", "selection",
       [part] {
         ProModelitem item{PRO_ITEM_SURFACE, 11, part};
         ProSelection selection = nullptr;
         ProSelectionAlloc(nullptr, &item, &selection);
         return static_cast<void*>(selection);
       },
       [](void* handle) {
         auto selection = static_cast<ProSelection>(handle);
         return ProSelectionFree(&selection);
       }},
      {"ProElementFree", "element",
       [] {
         ProElement element = nullptr;
         ProElementAlloc(PRO_ELEM_TREE_ROOT, &element);
         return static_cast<void*>(element);
       },
       [](void* handle) {
         auto element = static_cast<ProElement>(handle);
         return ProElementFree(&element);
       }},
      {"ProValueFree", "value",
       [] {
         ProValue value = nullptr;
         ProValueAlloc(&value);
         return static_cast<void*>(value);
       },
       [](void* handle) {
         auto value = static_cast<ProValue>(handle);
         return ProValueFree(&value);
       }},
      {"ProGeomitemdataFree", "geometry-data record",
       [part] {
         ProGeomitemdata* data = nullptr;
         ProSurfaceDataGet(&part->surface(11)->init_handle, &data);
         return static_cast<void*>(data);
       },
       [](void* handle) {
         auto data = static_cast<ProGeomitemdata*>(handle);
         return ProGeomitemdataFree(&data);
       }},
      {"ProArrayFree", "array",
       [] {
         ProArray array = nullptr;
         ProArrayAlloc(2, sizeof(int), 1, &array);
         return array;
       },
       [](void* handle) {
         ProArray array = handle;
         return ProArrayFree(&array);
       }},
  };
}

// A released handle never comes back as a new one, so its second release is
// told from a release of the new one; an address the host never handed out
// is refused too. Each refusal is one misuse, in the call that made it.
TEST(HostStrictHandles, StaleAndForeignHandlesAreRefusedAndRecorded) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  for (const HandleKind& kind : HandleKinds(part)) {
    SCOPED_TRACE(kind.kind);
    void* stale = kind.take();
    ASSERT_NE(stale, nullptr);
    ASSERT_EQ(kind.give_back(stale), PRO_TK_NO_ERROR);
    void* fresh = kind.take();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, stale);

    struct Refused {
      void* handle;
      std::string reason;
    };
    alignas(64) unsigned char local[256] = {};
    const Refused refusals[] = {{stale, std::string(kind.kind) + " released twice"},
                                {local, std::string(kind.kind) + " that the host never handed out"}};
    for (const Refused& refused : refusals) {
      EXPECT_EQ(kind.give_back(refused.handle), PRO_TK_BAD_INPUTS) << refused.reason;
      ASSERT_EQ(harness.host.ledger.misuse.size(), 1u) << Reasons(harness.host.ledger.misuse);
      EXPECT_EQ(harness.host.ledger.misuse[0].operation, kind.release);
      EXPECT_EQ(harness.host.ledger.misuse[0].call, harness.host.calls);
      EXPECT_EQ(harness.host.ledger.misuse[0].reason, refused.reason);
      harness.host.ledger.clear();
    }
    // The stale handle's refusal left the live one alone.
    EXPECT_EQ(kind.give_back(fresh), PRO_TK_NO_ERROR);
    EXPECT_TRUE(harness.host.ledger.misuse.empty()) << Reasons(harness.host.ledger.misuse);
  }
  EXPECT_EQ(harness.host.resources.counts().total(), 0u) << Describe(harness.host.resources.counts());
}

// Uses other than a release: a stale or foreign handle is refused before the
// host reads through it.
TEST(HostStrictHandles, StaleOrForeignHandleInUseIsRefused) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  ProArray array = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 1, &array), PRO_TK_NO_ERROR);
  ProArray moved = array;
  for (int i = 0; i < 8; ++i) ProArrayObjectAdd(&array, -1, 1, &i);
  ASSERT_NE(array, moved);
  ProModelitem item{PRO_ITEM_SURFACE, 11, part};
  ProSelection released = nullptr;
  ProSelectionAlloc(nullptr, &item, &released);
  ProSelection kept = released;
  ProSelectionFree(&released);
  ProElement root = nullptr;
  ProElementAlloc(PRO_ELEM_TREE_ROOT, &root);
  alignas(64) unsigned char local[256] = {};

  struct Case {
    const char* what;
    std::function<ProError()> call;
    std::string reason;
  };
  int size = 0;
  const Case cases[] = {
      {"array after it moved", [&] { return ProArraySizeGet(moved, &size); }, "array used after its release"},
      {"foreign array", [&] { return ProArraySizeGet(local, &size); }, "array that the host never handed out"},
      {"foreign element in a tree",
       [&] { return ProElemtreeElementAdd(root, nullptr, reinterpret_cast<ProElement>(local)); },
       "element that the host never handed out"},
      {"released selection in a value",
       [&] {
         ProValue value = nullptr;
         ProValueAlloc(&value);
         ProValueData data{};
         data.type = PRO_VALUE_SELECTION;
         data.v.r = kept;
         ProError status = ProValueDataSet(value, &data);
         ProValueFree(&value);
         return status;
       },
       "selection used after its release"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), PRO_TK_BAD_INPUTS);
    ASSERT_EQ(harness.host.ledger.misuse.size(), 1u) << Reasons(harness.host.ledger.misuse);
    EXPECT_EQ(harness.host.ledger.misuse[0].reason, c.reason);
    harness.host.ledger.clear();
  }
  EXPECT_TRUE(root != nullptr && ProElementFree(&root) == PRO_TK_NO_ERROR);
  ProArrayFree(&array);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u) << Describe(harness.host.resources.counts());
}

// An element tree stays a tree, a value belongs to one element, an element
// to one tree, and an element holds one value: any of these broken, a
// release would reach something twice or never.
TEST(HostStrictHandles, ElementsFormATreeAndValuesBelongToOneElement) {
  Harness harness;
  ProElement root = nullptr, child = nullptr, other = nullptr;
  ProElementAlloc(PRO_ELEM_TREE_ROOT, &root);
  ProElementAlloc(PRO_ELEM_AXIS_CONSTRAINTS, &child);
  ProElementAlloc(PRO_ELEM_AXIS_CONSTRAINT, &other);
  ASSERT_EQ(ProElemtreeElementAdd(root, nullptr, child), PRO_TK_NO_ERROR);
  ProValue value = nullptr;
  ProValueAlloc(&value);
  ProValueData data{};
  data.type = PRO_VALUE_INT;
  data.v.i = 1;
  ProValueDataSet(value, &data);
  ASSERT_EQ(ProElementValueSet(child, value), PRO_TK_NO_ERROR);

  ProValue second = nullptr;
  ProValueAlloc(&second);
  ProValueDataSet(second, &data);
  standin::ResourceCounts before = harness.host.resources.counts();

  EXPECT_EQ(ProElemtreeElementAdd(other, nullptr, child), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProElemtreeElementAdd(child, nullptr, root), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProElementValueSet(other, value), PRO_TK_BAD_INPUTS);
  // Setting the value the element holds again changes nothing; another one
  // would leave the first to be released twice or never.
  EXPECT_EQ(ProElementValueSet(child, value), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProElementValueSet(child, second), PRO_TK_BAD_INPUTS);
  ProElement held = child;
  EXPECT_EQ(ProElementFree(&held), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(MisuseTake(harness.host), (std::vector<std::string>{
                                          "ProElemtreeElementAdd: element 2015 already stands under element 386",
                                          "ProElemtreeElementAdd: element 386 would stand under itself",
                                          "ProElementValueSet: value already held by another element",
                                          "ProElementValueSet: element 2015 already holds a value",
                                          "ProElementFree: element released while element 386 holds it",
                                      }));
  // Each refusal left the tree and its values as they were.
  EXPECT_EQ(held, child);
  EXPECT_EQ(child->parent, root);
  EXPECT_EQ(root->children, std::vector<ProElementObject*>{child});
  EXPECT_EQ(child->value, value);
  EXPECT_EQ(value->holder, child);
  EXPECT_EQ(second->holder, nullptr);
  EXPECT_TRUE(harness.host.resources.counts() == before) << Describe(harness.host.resources.counts());

  EXPECT_EQ(ProElementFree(&root), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProElementFree(&other), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProValueFree(&second), PRO_TK_NO_ERROR);
}

// --- Handle kinds -----------------------------------------------------------

ProError AxisKept(ProAxis axis, ProError, void* data) {
  *static_cast<ProAxis*>(data) = axis;
  return PRO_TK_NO_ERROR;
}
ProError SurfaceIgnored(ProSurface, ProError, void*) { return PRO_TK_NO_ERROR; }

// Every operation that takes a model, surface, axis or quilt handle, or an
// item whose owner is a model, names a handle of another kind for what it
// is, or as never handed out, instead of reading through it; a null handle
// is only missing. The host holds the handles in one index, so the kind is
// told without touching the address.
TEST(HostStrictHandleKinds, WrongKindHandlesAreNamedNeverReadThrough) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  Model* other = AddModel(harness.host, "other", PRO_MDL_PART);
  AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  AddSplitCylinder(*other, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  AddAxisFeature(*part, 3, 4, {0, 0, 0}, {0, 0, 1});
  standin::Quilt* quilt = part->add_quilt(20);
  ProSurface cylinder = nullptr;
  ASSERT_EQ(ProSurfaceInit(part, 11, &cylinder), PRO_TK_NO_ERROR);
  ProAxis axis = nullptr;
  ASSERT_EQ(ProSolidAxisVisit(part, AxisKept, nullptr, &axis), PRO_TK_NO_ERROR);
  ProModelitem item{PRO_ITEM_SURFACE, 11, part};
  ProSelection selection = nullptr;
  ASSERT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
  ProElement element = nullptr;
  ProElementAlloc(PRO_ELEM_TREE_ROOT, &element);
  ProGeomitemdata* released = nullptr;
  ProSurfaceDataGet(cylinder, &released);
  ProGeomitemdata* stale = released;
  ProGeomitemdataFree(&released);
  ProArray ints = nullptr, doubles = nullptr;
  ProArrayAlloc(1, sizeof(int), 1, &ints);
  ProArrayAlloc(1, sizeof(double), 1, &doubles);
  static_cast<int*>(ints)[0] = 3;
  alignas(64) unsigned char local[256] = {};

  auto as = [](auto* handle) { return static_cast<void*>(handle); };
  struct Case {
    const char* what;
    std::function<ProError()> call;
    ProError status;
    std::string misuse;  // "Operation: reason", empty for none
  };
  int type = 0;
  const Case cases[] = {
      {"an axis as a surface", [&] { return ProSurfaceTypeGet(static_cast<ProSurface>(as(axis)), &type); },
       PRO_TK_BAD_INPUTS, "ProSurfaceTypeGet: an axis handle where a surface is expected"},
      {"a selection as a surface",
       [&] {
         ProGeomitemdata* data = nullptr;
         return ProSurfaceDataGet(static_cast<ProSurface>(as(selection)), &data);
       },
       PRO_TK_BAD_INPUTS, "ProSurfaceDataGet: a selection where a surface is expected"},
      {"a stray address as a surface", [&] { return ProSurfaceTypeGet(static_cast<ProSurface>(as(local)), &type); },
       PRO_TK_BAD_INPUTS, "ProSurfaceTypeGet: surface handle that the host never handed out"},
      {"a surface as an axis",
       [&] {
         ProGeomitemdata* data = nullptr;
         return ProAxisDataGet(static_cast<ProAxis>(as(cylinder)), &data);
       },
       PRO_TK_BAD_INPUTS, "ProAxisDataGet: a surface handle where an axis is expected"},
      {"a selection as a model", [&] { return ProMdlTypeGet(static_cast<ProMdl>(as(selection)), &type); },
       PRO_TK_BAD_INPUTS, "ProMdlTypeGet: a selection where a model is expected"},
      {"a quilt as a model",
       [&] { return ProSolidSurfaceVisit(static_cast<ProMdl>(as(quilt)), SurfaceIgnored, nullptr, nullptr); },
       PRO_TK_BAD_INPUTS, "ProSolidSurfaceVisit: a quilt handle where a model is expected"},
      {"a model as a quilt",
       [&] { return ProQuiltSurfaceVisit(static_cast<ProQuilt>(as(part)), SurfaceIgnored, nullptr, nullptr); },
       PRO_TK_BAD_INPUTS, "ProQuiltSurfaceVisit: a model where a quilt is expected"},
      {"an element as a model's surfaces' owner",
       [&] {
         ProSurface found = nullptr;
         return ProSurfaceInit(static_cast<ProMdl>(as(element)), 11, &found);
       },
       PRO_TK_BAD_INPUTS, "ProSurfaceInit: an element where a model is expected"},
      {"an array as a group's model",
       [&] {
         wchar_t name[] = L"G";
         ProGroup group{};
         return ProLocalGroupCreate(static_cast<ProMdl>(ints), static_cast<int*>(ints), 1, name, &group);
       },
       PRO_TK_BAD_INPUTS, "ProLocalGroupCreate: an array where a model is expected"},
      {"an axis as a feature's owner",
       [&] {
         ProFeature feature{PRO_ITEM_FEATURE, 3, static_cast<ProMdl>(as(axis))};
         return ProFeatureTypeGet(&feature, &type);
       },
       PRO_TK_BAD_INPUTS, "ProFeatureTypeGet: an axis handle where a model is expected"},
      {"a surface as an axis item's owner",
       [&] {
         ProGeomitem axis_item{PRO_ITEM_AXIS, 4, static_cast<ProMdl>(as(cylinder))};
         ProAxis found = nullptr;
         return ProGeomitemToAxis(&axis_item, &found);
       },
       PRO_TK_E_NOT_FOUND, "ProGeomitemToAxis: a surface handle where a model is expected"},
      {"a surface item to an axis",
       [&] {
         ProGeomitem surface_item{PRO_ITEM_SURFACE, 11, part};
         ProAxis found = nullptr;
         return ProGeomitemToAxis(&surface_item, &found);
       },
       PRO_TK_BAD_INPUTS, "ProGeomitemToAxis: an item of type 5 where an axis is expected"},
      {"a released record as a selection's owner",
       [&] {
         ProModelitem owned{PRO_ITEM_SURFACE, 11, static_cast<ProMdl>(as(stale))};
         ProSelection made = nullptr;
         return ProSelectionAlloc(nullptr, &owned, &made);
       },
       PRO_TK_E_NOT_FOUND, "ProSelectionAlloc: a released geometry-data record where a model is expected"},
      {"an element as a selection",
       [&] {
         ProValue value = nullptr;
         ProValueAlloc(&value);
         ProValueData data{};
         data.type = PRO_VALUE_SELECTION;
         data.v.r = static_cast<ProSelection>(as(element));
         ProError status = ProValueDataSet(value, &data);
         ProValueFree(&value);
         return status;
       },
       PRO_TK_BAD_INPUTS, "ProValueDataSet: an element where a selection is expected"},
      {"an array of ints for surfaces",
       [&] {
         int count = 0;
         return ProSurfaceSameSrfsFind(part, cylinder, &ints, &count);
       },
       PRO_TK_BAD_INPUTS,
       "ProSurfaceSameSrfsFind: an array of 4-byte elements where an array of surface handles is expected"},
      {"a surface of another model",
       [&] {
         ProSurface elsewhere = nullptr;
         ProSurfaceInit(other, 11, &elsewhere);
         int count = 0;
         return ProSurfaceSameSrfsFind(part, elsewhere, &doubles, &count);
       },
       PRO_TK_BAD_INPUTS,
       "ProSurfaceSameSrfsFind: a surface of model \"other\" where one of model \"part\" is expected"},
      {"an array of doubles for ids",
       [&] {
         wchar_t name[] = L"G";
         ProGroup group{};
         return ProLocalGroupCreate(part, static_cast<int*>(doubles), 1, name, &group);
       },
       PRO_TK_BAD_INPUTS, "ProLocalGroupCreate: an array of 8-byte elements where an array of ids is expected"},
      {"a null surface is only missing", [&] { return ProSurfaceTypeGet(nullptr, &type); }, PRO_TK_BAD_INPUTS, ""},
      {"a null model is only missing", [&] { return ProMdlTypeGet(nullptr, &type); }, PRO_TK_BAD_INPUTS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.status);
    std::vector<std::string> misuse = MisuseTake(harness.host);
    EXPECT_EQ(misuse, c.misuse.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.misuse});
    harness.host.ledger.clear();
  }
  // The handles used in the wrong place still work in the right one.
  EXPECT_EQ(ProSurfaceTypeGet(cylinder, &type), PRO_TK_NO_ERROR);
  EXPECT_EQ(type, PRO_SRF_CYLINDER);
  ProSelectionFree(&selection);
  ProElementFree(&element);
  ProArrayFree(&ints);
  ProArrayFree(&doubles);
}

// --- Arrays -------------------------------------------------------------------

// Writes where a plug-in that indexes an array at -1 writes: the tests do it
// on purpose, so the sanitizer must not stop them here; the host's check
// has to catch it.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize_address, noinline))
#endif
void WriteBeforeElementZero(ProArray array, int index, int value) {
  static_cast<volatile int*>(array)[index] = value;
}

// The size, capacity and element size of an array are the host's, out of
// the plug-in's reach: a write before element 0 changes none of them and
// breaks a guard that the next call on the array, or its release, names.
// An address inside an array is told from an array released twice.
TEST(HostStrictArrays, WritesBeforeElementZeroAndInnerAddressesAreNamed) {
  struct Case {
    const char* what;
    int write_at;  // 0 for no write
    std::function<ProError(ProArray*)> call;
    ProError status;
    std::vector<std::string> misuse;
  };
  int size = 0;
  const Case cases[] = {
      {"size after a write at -1",
       -1,
       [&](ProArray* a) { return ProArraySizeGet(*a, &size); },
       PRO_TK_NO_ERROR,
       {"ProArraySizeGet: the guard before element 0 of an array was overwritten"}},
      {"release after a write at -4",
       -4,
       [](ProArray* a) { return ProArrayFree(a); },
       PRO_TK_NO_ERROR,
       {"ProArrayFree: the guard before element 0 of an array was overwritten"}},
      {"add after a write at -2",
       -2,
       [](ProArray* a) {
         int more = 9;
         return ProArrayObjectAdd(a, -1, 1, &more);
       },
       PRO_TK_NO_ERROR,
       {"ProArrayObjectAdd: the guard before element 0 of an array was overwritten"}},
      {"an inner address released",
       0,
       [](ProArray* a) {
         ProArray inner = static_cast<int*>(*a) + 1;
         return ProArrayFree(&inner);
       },
       PRO_TK_BAD_INPUTS,
       {"ProArrayFree: address inside an array released as an array"}},
      {"an inner address sized",
       0,
       [&](ProArray* a) { return ProArraySizeGet(static_cast<int*>(*a) + 2, &size); },
       PRO_TK_BAD_INPUTS,
       {"ProArraySizeGet: address inside an array used as an array"}},
      {"a released array's inner address released",
       0,
       [](ProArray* a) {
         ProArray inner = static_cast<int*>(*a) + 1;
         ProArrayFree(a);
         return ProArrayFree(&inner);
       },
       PRO_TK_BAD_INPUTS,
       {"ProArrayFree: address inside a released array released as an array"}},
      {"objects past another array's size",
       0,
       [](ProArray* a) {
         ProArray target = nullptr;
         ProArrayAlloc(0, sizeof(int), 1, &target);
         ProError status = ProArrayObjectAdd(&target, -1, 4, *a);
         ProArrayFree(&target);
         return status;
       },
       PRO_TK_BAD_INPUTS,
       {"ProArrayObjectAdd: objects read past an array's size: 16 bytes asked from byte 0 of an "
        "array of 12 bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness;
    ProArray array = nullptr;
    ASSERT_EQ(ProArrayAlloc(3, sizeof(int), 1, &array), PRO_TK_NO_ERROR);
    if (c.write_at != 0) WriteBeforeElementZero(array, c.write_at, 1000);
    EXPECT_EQ(c.call(&array), c.status);
    EXPECT_EQ(MisuseTake(harness.host), c.misuse);
    if (array != nullptr && harness.host.resources.array_holds(array)) {
      ASSERT_EQ(ProArraySizeGet(array, &size), PRO_TK_NO_ERROR);
      EXPECT_GE(size, 3);
      EXPECT_EQ(ProArrayFree(&array), PRO_TK_NO_ERROR);
    }
    // The guard was laid anew: one overwrite, one line.
    EXPECT_TRUE(harness.host.ledger.misuse.empty()) << Reasons(harness.host.ledger.misuse);
  }
}

// An array may be given objects from itself, wherever they lie in it: when
// it grows, the old block goes only after they are copied.
TEST(HostStrictArrays, ObjectsFromTheArrayItselfAreCopiedBeforeTheyMove) {
  struct Case {
    const char* what;
    bool room;  // whether the array has room for the objects before the add
    int index;
    int from;  // index of the first object taken from the array
    int count;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"full, append element 0", false, -1, 0, 1, {10, 11, 12, 13, 10}},
      {"full, insert the last two at the front", false, 0, 2, 2, {12, 13, 10, 11, 12, 13}},
      {"room, insert element 0 at 1", true, 1, 0, 1, {10, 10, 11, 12, 13}},
      {"room, insert the last two at 1", true, 1, 2, 2, {10, 12, 13, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness;
    ProArray array = nullptr;
    ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 1, &array), PRO_TK_NO_ERROR);
    // Appending one by one doubles the capacity: 1, 2, 4; then 8.
    for (int value : {10, 11, 12, 13}) ASSERT_EQ(ProArrayObjectAdd(&array, -1, 1, &value), PRO_TK_NO_ERROR);
    if (c.room) {
      // Grow to a capacity of 8 and shrink the size back by rebuilding.
      int filler = 99;
      ASSERT_EQ(ProArrayObjectAdd(&array, -1, 1, &filler), PRO_TK_NO_ERROR);
      ProArray roomy = nullptr;
      ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 8, &roomy), PRO_TK_NO_ERROR);
      ASSERT_EQ(ProArrayObjectAdd(&roomy, -1, 4, array), PRO_TK_NO_ERROR);
      ProArrayFree(&array);
      array = roomy;
    }
    ASSERT_EQ(ProArrayObjectAdd(&array, c.index, c.count, static_cast<int*>(array) + c.from), PRO_TK_NO_ERROR);
    int size = 0;
    ProArraySizeGet(array, &size);
    ASSERT_EQ(size, static_cast<int>(c.after.size()));
    const int* held = static_cast<const int*>(array);
    EXPECT_EQ(std::vector<int>(held, held + size), c.after);
    ProArrayFree(&array);
  }
}

// A released record is overwritten whole, its surface or axis part too, so
// that a stale read outside the sanitizer build gets nonsense.
TEST(HostStrictHandles, ReleasedRecordIsOverwrittenWhole) {
#if defined(STANDIN_ASAN)
  GTEST_SKIP() << "the sanitizer reports the stale read itself (ReadThroughAReleasedRecordIsReported)";
#else
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  AddAxisFeature(*part, 3, 4, {0, 0, -5}, {0, 0, 25});
  ProAxis axis = nullptr;
  ProSolidAxisVisit(part, AxisKept, nullptr, &axis);
  ProGeomitemdata* surface = nullptr;
  ProGeomitemdata* line = nullptr;
  ASSERT_EQ(ProSurfaceDataGet(&part->surface(11)->init_handle, &surface), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProAxisDataGet(axis, &line), PRO_TK_NO_ERROR);
  const ProSurfaceData* surface_part = surface->surface;
  const ProLineData* line_part = line->line;
  ASSERT_EQ(surface_part->shape.value.radius, 5.0);
  ASSERT_EQ(line_part->end2[2], 25.0);
  ProGeomitemdataFree(&surface);
  ProGeomitemdataFree(&line);
  EXPECT_NE(*static_cast<const volatile double*>(&surface_part->shape.value.radius), 5.0);
  EXPECT_NE(*static_cast<const volatile int*>(&surface_part->type), PRO_SRF_CYLINDER);
  EXPECT_NE(*static_cast<const volatile double*>(&line_part->end2[2]), 25.0);
#endif
}

// New elements are not zero, so that a plug-in that reads them before it
// sets them does not pass by luck.
TEST(HostStrictHandles, NewArrayElementsHoldTheFillByte) {
  Harness harness;
  ProArray array = nullptr;
  ASSERT_EQ(ProArrayAlloc(3, sizeof(double), 1, &array), PRO_TK_NO_ERROR);
  const auto* bytes = static_cast<const unsigned char*>(array);
  std::vector<unsigned char> held(bytes, bytes + 3 * sizeof(double));
  EXPECT_EQ(held, std::vector<unsigned char>(3 * sizeof(double), standin::Resources::kArrayFill));
  ProArrayFree(&array);
}

// --- Reads the sanitizer catches ---------------------------------------------

// Under the address sanitizer a direct read through a released record, or
// past an array's size, is reported where it happens.
TEST(HostStrictPoisonDeathTest, ReadThroughAReleasedRecordIsReported) {
#if !defined(STANDIN_ASAN)
  GTEST_SKIP() << "needs the address sanitizer build";
#else
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  ProGeomitemdata* data = nullptr;
  ASSERT_EQ(ProSurfaceDataGet(&part->surface(11)->init_handle, &data), PRO_TK_NO_ERROR);
  ProGeomitemdata* stale = data;
  ASSERT_EQ(ProGeomitemdataFree(&data), PRO_TK_NO_ERROR);
  EXPECT_DEATH({ std::printf("%d\n", *static_cast<volatile int*>(&stale->item_type)); }, "use-after-poison");
#endif
}

TEST(HostStrictPoisonDeathTest, ReadOnePastAnArraysSizeIsReported) {
#if !defined(STANDIN_ASAN)
  GTEST_SKIP() << "needs the address sanitizer build";
#else
  struct Case {
    const char* what;
    int allocated;  // elements ProArrayAlloc is asked for
    int added;      // then appended one by one
  };
  const Case cases[] = {
      {"allocated with 3", 3, 0},
      {"grown to 3", 0, 3},
      {"allocated with 5", 5, 0},
      {"grown to 5", 1, 4},
      // Full arrays, whose last element ends where the next block could
      // begin.
      {"allocated with 4", 4, 0},
      {"grown to 4", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness;
    ProArray array = nullptr;
    ASSERT_EQ(ProArrayAlloc(c.allocated, sizeof(int), 1, &array), PRO_TK_NO_ERROR);
    for (int i = 0; i < c.added; ++i) ASSERT_EQ(ProArrayObjectAdd(&array, -1, 1, &i), PRO_TK_NO_ERROR);
    // A live neighbour right behind it: the read must not land there unseen.
    ProArray neighbour = nullptr;
    ASSERT_EQ(ProArrayAlloc(4, sizeof(int), 1, &neighbour), PRO_TK_NO_ERROR);
    int size = 0;
    ProArraySizeGet(array, &size);
    const volatile int* elements = static_cast<const int*>(array);
    EXPECT_DEATH({ std::printf("%d\n", elements[size]); }, "use-after-poison");
    ProArrayFree(&neighbour);
    ProArrayFree(&array);
  }
#endif
}

// Once every block of a chunk is back and carving has moved past it, its
// addresses lose their access at once, in every build: a late read through
// a stale pointer faults rather than seeing the old values.
TEST(HostStrictPoisonDeathTest, ReadThroughAStalePointerAfterItsChunkRetiredFaults) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
  ProModelitem item{PRO_ITEM_SURFACE, 11, part};
  ProSelection selection = nullptr;
  ASSERT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
  ProSelection stale = selection;
  ProSelectionFree(&selection);
  // Selections take 32 bytes each: enough of them move carving past the
  // stale one's chunk.
  for (size_t i = 0; i < standin::AddressArena::kSmallChunkBytes / 32 + 1; ++i) {
    ASSERT_EQ(ProSelectionAlloc(nullptr, &item, &selection), PRO_TK_NO_ERROR);
    ProSelectionFree(&selection);
  }
  EXPECT_DEATH({ std::printf("%d\n", static_cast<volatile ProModelitem*>(&stale->item)->id); }, "");
}

// --- Visits -----------------------------------------------------------------

// What a visit's callbacks share: the filter's answer and the items handed on.
struct VisitData {
  ProError answer = PRO_TK_NO_ERROR;
  int handed_on = 0;
};
ProError SurfaceCounted(ProSurface, ProError, void* data) {
  ++static_cast<VisitData*>(data)->handed_on;
  return PRO_TK_NO_ERROR;
}
ProError SurfaceFiltered(ProSurface, void* data) { return static_cast<VisitData*>(data)->answer; }
ProError ItemCounted(ProGeomitem*, ProError, void* data) {
  ++static_cast<VisitData*>(data)->handed_on;
  return PRO_TK_NO_ERROR;
}

// A filter answers PRO_TK_CONTINUE to skip an item or 0 to hand it on; any
// other answer is a misuse for each item, and the item is handed on as for 0.
TEST(HostStrictVisits, FilterAnswersOtherThanZeroOrContinueAreRecorded) {
  struct Case {
    ProError answer;
    int handed_on;
    size_t misuse;
  };
  const Case cases[] = {{PRO_TK_NO_ERROR, 2, 0}, {PRO_TK_CONTINUE, 0, 0}, {1, 2, 2}, {PRO_TK_E_FOUND, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
    VisitData data{c.answer};
    EXPECT_EQ(ProSolidSurfaceVisit(part, SurfaceCounted, SurfaceFiltered, &data), PRO_TK_NO_ERROR);
    EXPECT_EQ(data.handed_on, c.handed_on);
    ASSERT_EQ(harness.host.ledger.misuse.size(), c.misuse) << Reasons(harness.host.ledger.misuse);
    for (const standin::LedgerEntry& entry : harness.host.ledger.misuse) {
      EXPECT_EQ(entry.operation, "ProSolidSurfaceVisit");
      EXPECT_EQ(entry.reason, "filter answered " + std::to_string(c.answer));
    }
    harness.host.ledger.clear();
  }
}

// A feature's geometry items are visited by axis or by surface; any other
// item type is refused, recorded, and nothing is visited.
TEST(HostStrictVisits, UnknownGeometryItemTypeIsRefusedAndRecorded) {
  struct Case {
    int item_type;
    ProError status;
    int handed_on;
    bool misuse;
  };
  const Case cases[] = {{PRO_ITEM_AXIS, PRO_TK_NO_ERROR, 1, false},
                        {PRO_ITEM_SURFACE, PRO_TK_NO_ERROR, 0, false},
                        {PRO_ITEM_FEATURE, PRO_TK_BAD_INPUTS, 0, true},
                        {77, PRO_TK_BAD_INPUTS, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item_type);
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddAxisFeature(*part, 3, 4, {0, 0, 0}, {0, 0, 1});
    ProFeature feature{PRO_ITEM_FEATURE, 3, part};
    VisitData data;
    EXPECT_EQ(ProFeatureGeomitemVisit(&feature, c.item_type, ItemCounted, nullptr, &data), c.status);
    EXPECT_EQ(data.handed_on, c.handed_on);
    ASSERT_EQ(harness.host.ledger.misuse.size(), c.misuse ? 1u : 0u) << Reasons(harness.host.ledger.misuse);
    if (c.misuse) {
      EXPECT_EQ(harness.host.ledger.misuse[0].reason,
                "item type " + std::to_string(c.item_type) + " is no geometry item type");
    }
    harness.host.ledger.clear();
  }
}

// --- Local groups from a host array ----------------------------------------

// The ids may start anywhere in a host array, as in any C array; the host
// never reads past the array's size, and a released array is refused.
TEST(HostStrictLocalGroups, IdsFromAHostArrayAreReadWithinItsSize) {
  struct Case {
    const char* what;
    int offset;  // where the ids start in the array of features 1, 2, 3
    int count;
    bool released;
    ProError status;
    std::string misuse;  // empty for none
  };
  const Case cases[] = {
      {"the whole array", 0, 3, false, PRO_TK_NO_ERROR, ""},
      {"from the second id on", 1, 2, false, PRO_TK_NO_ERROR, ""},
      {"one id past the size", 0, 4, false, PRO_TK_BAD_INPUTS,
       "read past an array's size: 4 ids asked of an array of 3"},
      {"from the second id, one past the size", 1, 3, false, PRO_TK_BAD_INPUTS,
       "read past an array's size: 3 ids asked from index 1 of an array of 3"},
      {"a released array", 0, 3, true, PRO_TK_BAD_INPUTS, "id array used after its release"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    for (int id : {1, 2, 3}) part->add_feature(id, PRO_FEAT_DATUM_AXIS);
    ProArray ids = nullptr;
    ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 1, &ids), PRO_TK_NO_ERROR);
    for (int id : {1, 2, 3}) ProArrayObjectAdd(&ids, -1, 1, &id);
    int* first = static_cast<int*>(ids) + c.offset;
    if (c.released) ProArrayFree(&ids);
    wchar_t name[] = L"AXES_DIAM_10.0";
    ProGroup group{};
    EXPECT_EQ(ProLocalGroupCreate(part, first, c.count, name, &group), c.status);
    if (c.misuse.empty()) {
      EXPECT_TRUE(harness.host.ledger.misuse.empty()) << Reasons(harness.host.ledger.misuse);
      EXPECT_EQ(part->groups.size(), 1u);
    } else {
      ASSERT_EQ(harness.host.ledger.misuse.size(), 1u) << Reasons(harness.host.ledger.misuse);
      EXPECT_EQ(harness.host.ledger.misuse[0].reason, c.misuse);
      EXPECT_EQ(harness.host.ledger.refusals.size(), 1u);
      EXPECT_TRUE(part->groups.empty());
    }
    harness.host.ledger.clear();
    if (ids != nullptr) ProArrayFree(&ids);
  }
}

}  // namespace
