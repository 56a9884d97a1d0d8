// Creation of datum axis features through the kept surfaces.
#include <gtest/gtest.h>

#include <vector>

#include "standin_host/operations.h"
#include "test_support.h"

namespace {

using namespace testing_support;

// Reads the kept entries straight out of the context's surface list and returns each entry's
// state. In these tests a state is a created feature's id, PRO_TK_E_FOUND or
// REV_SURFACE_UNHANDLED.
std::vector<int> States(const AxisPassContext& context) {
  std::vector<int> states;
  const auto* entries = static_cast<const RevSurfaceEntry*>(context.surface_list);
  for (int i = 0; i < context.surfaces_kept; ++i) states.push_back(entries[i].state);
  return states;
}

// A pass's context gathered up to the creation walk.
AxisPassContext Gathered(Harness& harness, Model* part) {
  // Axes are visited before surfaces, and AxisCreateWalk is only called afterwards, on the context
  // both visits have filled.
  AxisPassContext context = harness.context(part);
  ProSolidAxisVisit(part, AxisVisitAction, nullptr, &context);
  ProSolidSurfaceVisit(part, SurfaceVisitAction, SurfaceVisitFilter, &context);
  return context;
}

// Two coaxial split cylinders on z give four entries: z 0 to 30 at radius 10, then z 30 to 70 at
// radius 5. Only the first entry gets a new feature. The other three are marked as found, and the
// walk returns the last entry's state.
TEST(AxisCreateWalk, CoaxialSurfacesShareOneNewAxis) {
  Harness harness;
  Model* part = AddModel(harness.host, "shaft", PRO_MDL_PART);
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 10.0, 0, 30);
  AddSplitCylinder(*part, 3, {0, 0, 30}, {0, 0, 1}, 5.0, 0, 40);
  AxisPassContext context = Gathered(harness, part);
  EXPECT_EQ(AxisCreateWalk(&context), PRO_TK_E_FOUND);
  ASSERT_EQ(harness.host.added_features.size(), 1u);
  int feature = harness.host.added_features[0].feature;
  EXPECT_EQ(States(context), (std::vector<int>{feature, PRO_TK_E_FOUND, PRO_TK_E_FOUND, PRO_TK_E_FOUND}));
  EXPECT_EQ(context.axes_created, 1);
  // The host placed the axis on the first surface's axis line over its extent.
  const standin::Feature* made = part->feature(feature);
  EXPECT_EQ(made->type, PRO_FEAT_DATUM_AXIS);
  EXPECT_EQ(made->surface, 1);
  ASSERT_EQ(made->axes.size(), 1u);
  EXPECT_EQ(made->axes[0]->from, (Vec3{0, 0, 0}));
  EXPECT_EQ(made->axes[0]->to, (Vec3{0, 0, 30}));
  harness.release(context);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

// Existing axis features lie on both cylinders' lines. The one at x 20 runs only from z 5 to 6,
// yet it still stops a feature or a group from being added.
TEST(AxisCreateWalk, SurfacesWithAxesAlreadyGetNone) {
  Harness harness;
  Model* part = AddModel(harness.host, "plate", PRO_MDL_PART);
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 3.0);
  AddSplitCylinder(*part, 3, {20, 0, 0}, {0, 0, 1}, 3.0);
  AddAxisFeature(*part, 10, 11, {0, 0, -1}, {0, 0, 21});
  AddAxisFeature(*part, 12, 13, {20, 0, 5}, {20, 0, 6});
  ProError result = 0;
  EXPECT_EQ(harness.pass(part, &result), Summary(4, 4, 2, 0));
  EXPECT_TRUE(harness.host.added_features.empty());
  EXPECT_TRUE(part->groups.empty());
}

TEST(AxisCreateWalk, ResultIsThatOfTheLastEntry) {
  struct Case {
    const char* what;
    Vec3 axis_at;
    ProError expected;
  };
  // Two whole cylinders on the same split text are two entries of one list;
  // the first is the larger.
  const Case cases[] = {
      {"found, then created", {0, 0, 0}, PRO_TK_NO_ERROR},
      {"created, then found", {50, 0, 0}, PRO_TK_E_FOUND},
  };
  // Each case puts the existing axis on one cylinder's line. The walk returns the last entry's
  // result: NO_ERROR when the smaller cylinder at x 50 is created last, E_FOUND when it is found
  // last.
  for (const Case& c : cases) {
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddSurface(*part, 1, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1}, 10.0, "a");
    AddSurface(*part, 2, PRO_SRF_CYLINDER, {50, 0, 0}, {0, 0, 1}, 5.0, "a");
    AddAxisFeature(*part, 10, 11, c.axis_at, {c.axis_at[0], 0, 10});
    AxisPassContext context = Gathered(harness, part);
    EXPECT_EQ(AxisCreateWalk(&context), c.expected) << c.what;
    harness.release(context);
  }
}

// Only the first ProFeatureCreate fails. The walk goes on: the second half of the same line gets
// the feature, and the smaller pair gets another.
TEST(AxisCreateWalk, FailedCreationLeavesTheEntryAndReleasesEverything) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 10.0);
  AddSplitCylinder(*part, 3, {50, 0, 0}, {0, 0, 1}, 5.0);
  AxisPassContext context = Gathered(harness, part);
  harness.host.faults.fail_nth("ProFeatureCreate", 1, PRO_TK_GENERAL_ERROR);
  harness.trace();
  AxisCreateWalk(&context);
  // The first half's creation failed; the second half got the feature, and
  // the smaller pair one of its own.
  ASSERT_EQ(harness.host.added_features.size(), 2u);
  int first = harness.host.added_features[0].feature;
  int second = harness.host.added_features[1].feature;
  EXPECT_EQ(States(context), (std::vector<int>{REV_SURFACE_UNHANDLED, first, second, PRO_TK_E_FOUND}));
  EXPECT_EQ(harness.host.log.count("ProFeatureGeomitemVisit"), 2u);
  // Each DatumAxisCreate frees two selections, including the failed attempt, so three attempts
  // give six frees. The geometry visit runs only for the two that succeeded.
  EXPECT_EQ(harness.host.log.count("ProSelectionFree"), 2u * 3u);
  harness.release(context);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

class DatumAxisCreateTest : public ::testing::Test {
 protected:
  // One split cylinder with surface id 1. The handle under test is that surface's init_handle.
  void SetUp() override {
    part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 10.0);
    context = harness.context(part);
    surface = &part->surface(1)->init_handle;
  }
  // Releasing the context must leave the host with nothing allocated, whatever the test did.
  void TearDown() override {
    harness.release(context);
    EXPECT_EQ(harness.host.resources.counts().total(), 0u);
  }
  Harness harness;
  Model* part = nullptr;
  AxisPassContext context{};
  ProSurface surface = nullptr;
};

TEST_F(DatumAxisCreateTest, FailuresReportTheirStatusAndCreateNothing) {
  struct Case {
    const char* what;
    const char* operation;
    uint64_t nth;
    ProError status;
    bool create_called;
  };
  const Case cases[] = {
      {"surface id unreadable: no reference, the host refuses", "ProSurfaceIdGet", 1, PRO_TK_GENERAL_ERROR, true},
      {"surface selection", "ProSelectionAlloc", 1, PRO_TK_OUT_OF_MEMORY, false},
      {"root element", "ProElementAlloc", 1, PRO_TK_OUT_OF_MEMORY, false},
      {"model item", "ProMdlToModelitem", 1, PRO_TK_GENERAL_ERROR, false},
      {"model selection", "ProSelectionAlloc", 2, PRO_TK_OUT_OF_MEMORY, false},
      {"2015 not added under the root", "ProElemtreeElementAdd", 2, PRO_TK_GENERAL_ERROR, true},
      {"value of 2017", "ProValueDataSet", 2, PRO_TK_GENERAL_ERROR, true},
      {"value of 387 not taken", "ProElementValueSet", 1, PRO_TK_GENERAL_ERROR, true},
      {"feature create", "ProFeatureCreate", 1, PRO_TK_GENERAL_ERROR, true},
  };
  // For each case, one call fails on its nth use. Failures before ProFeatureCreate return the
  // injected status unchanged. The id stays at its sentinel, no feature is added, and only the
  // context's two lists stay allocated.
  for (const Case& c : cases) {
    harness.host.faults.clear();
    harness.host.faults.fail_nth(c.operation, c.nth, c.status);
    harness.trace();
    int id = -12345;
    ProError result = DatumAxisCreate(&context, surface, &id);
    EXPECT_NE(result, PRO_TK_NO_ERROR) << c.what;
    if (!c.create_called) {
      EXPECT_EQ(result, c.status) << c.what;
    }
    EXPECT_EQ(id, -12345) << c.what;
    EXPECT_EQ(harness.host.log.count("ProFeatureCreate"), c.create_called ? 1u : 0u) << c.what;
    EXPECT_EQ(harness.host.log.count("ProFeatureGeomitemVisit"), 0u) << c.what;
    EXPECT_TRUE(harness.host.added_features.empty()) << c.what;
    EXPECT_EQ(harness.host.resources.counts().total(), 2u) << c.what << ": only the context's lists remain";
  }
  // When the surface's selection fails, the trace stops right there: no element or model call
  // follows.
  harness.host.faults.clear();
  // The surface's selection failing comes before any element.
  harness.host.faults.fail_nth("ProSelectionAlloc", 1, PRO_TK_OUT_OF_MEMORY);
  harness.trace();
  DatumAxisCreate(&context, surface, nullptr);
  EXPECT_EQ(harness.host.log.operations(), (std::vector<std::string>{"ProSurfaceIdGet", "ProSelectionAlloc"}));
  harness.host.faults.clear();
  // A null context or surface is refused before any work is done.
  EXPECT_EQ(DatumAxisCreate(nullptr, surface, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(DatumAxisCreate(&context, nullptr, nullptr), PRO_TK_BAD_INPUTS);
}

// The host accepts the call order this test expects. The root element and its value and plain
// children come first, then the model item and its selection, then the create. The new feature's
// axis item is then read into the context's array, and both selections and the tree are freed
// last.
TEST_F(DatumAxisCreateTest, BuildsTheTreeTheHostAccepts) {
  harness.trace();
  int id = 0;
  ASSERT_EQ(DatumAxisCreate(&context, surface, &id), PRO_TK_NO_ERROR);
  EXPECT_GT(id, 0);
  EXPECT_EQ(part->feature(id)->surface, 1);
  EXPECT_EQ(context.axes_created, 1);
  EXPECT_EQ(harness.host.log.operations(),
            (std::vector<std::string>{
                "ProSurfaceIdGet", "ProSelectionAlloc", "ProElementAlloc",
                // 387
                "ProElementAlloc", "ProValueAlloc", "ProValueDataSet", "ProElementValueSet", "ProElemtreeElementAdd",
                // 2015, 2016
                "ProElementAlloc", "ProElemtreeElementAdd", "ProElementAlloc", "ProElemtreeElementAdd",
                // 2017, 2018
                "ProElementAlloc", "ProValueAlloc", "ProValueDataSet", "ProElementValueSet", "ProElemtreeElementAdd",
                "ProElementAlloc", "ProValueAlloc", "ProValueDataSet", "ProElementValueSet", "ProElemtreeElementAdd",
                "ProMdlToModelitem", "ProSelectionAlloc", "ProFeatureCreate", "ProFeatureGeomitemVisit",
                "ProGeomitemToAxis", "ProAxisDataGet", "ProArrayObjectAdd", "ProGeomitemdataFree", "ProSelectionFree",
                "ProSelectionFree", "ProElementFree"}));
}

// What the plug-in handed ProFeatureCreate as its creation options.
std::vector<int> handed_options;
// -1 means ProFeatureCreate was never reached through the wrapper.
int handed_option_count = -1;

ProError FeatureCreateNotingOptions(ProAppId, ProSelection model, ProElement tree, int* options, int count,
                                    ProFeature* feature, ProErrorlist* errors) {
  handed_option_count = count;
  // Copies count options only when the pointer is non-null and the count is positive. Otherwise
  // the list ends up empty.
  handed_options.assign(options, options + (options != nullptr && count > 0 ? count : 0));
  return standin::ops::ProFeatureCreate(*standin::Host::active(), model, tree, options, count, feature, errors);
}

TEST_F(DatumAxisCreateTest, HandsOneCreationOptionOfZero) {
  handed_options.clear();
  handed_option_count = -1;
  // Swaps the host's ProFeatureCreate for the recording wrapper, for this test only.
  harness.host.replace_operation("ProFeatureCreate", reinterpret_cast<ProHostFunction>(&FeatureCreateNotingOptions));
  EXPECT_EQ(DatumAxisCreate(&context, surface, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(handed_option_count, 1);
  EXPECT_EQ(handed_options, std::vector<int>{0});
}

TEST_F(DatumAxisCreateTest, CreatesWithoutAnIdToWriteThrough) {
  EXPECT_EQ(DatumAxisCreate(&context, surface, nullptr), PRO_TK_NO_ERROR);
  ASSERT_EQ(harness.host.added_features.size(), 1u);
  EXPECT_EQ(part->feature(harness.host.added_features[0].feature)->surface, 1);
  EXPECT_EQ(context.axes_created, 1);
}

// Returns success without ever calling the action, so the new feature yields no axis item.
ProError VisitFindingNothing(ProAppId, ProFeature*, int, ProGeomitemAction, ProGeomitemFilter, void*) {
  return PRO_TK_NO_ERROR;
}

// The feature is still created and its id returned, but axes_created stays 0. The counter follows
// axis items read back from the feature, not the creation itself.
TEST_F(DatumAxisCreateTest, FeatureWithoutAxisItemStillCounts) {
  harness.host.replace_operation("ProFeatureGeomitemVisit", reinterpret_cast<ProHostFunction>(&VisitFindingNothing));
  int id = 0;
  EXPECT_EQ(DatumAxisCreate(&context, surface, &id), PRO_TK_NO_ERROR);
  EXPECT_GT(id, 0);
  EXPECT_EQ(context.axes_created, 0);
}

TEST_F(DatumAxisCreateTest, ValueElementAddReleasesWhatDidNotReachTheTree) {
  ProElement root = nullptr;
  // The root is allocated by the test itself, so afterwards it is the only element the host should
  // hold.
  ASSERT_EQ(ProElementAlloc(386, &root), PRO_TK_NO_ERROR);
  ProValueData data;
  data.type = PRO_VALUE_INT;
  data.v.i = 926;
  ProElement element = nullptr;
  harness.trace();
  // Each of the three null arguments is refused before any toolkit call, as the empty log checks.
  EXPECT_EQ(ValueElementAdd(387, nullptr, &data, &element), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ValueElementAdd(387, &root, nullptr, &element), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ValueElementAdd(387, &root, &data, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_TRUE(harness.host.log.records.empty());
  struct Case {
    const char* operation;
    ProError status;
  };
  const Case cases[] = {
      {"ProElementAlloc", PRO_TK_OUT_OF_MEMORY},       {"ProValueAlloc", PRO_TK_OUT_OF_MEMORY},
      {"ProValueDataSet", PRO_TK_GENERAL_ERROR},       {"ProElementValueSet", PRO_TK_GENERAL_ERROR},
      {"ProElemtreeElementAdd", PRO_TK_GENERAL_ERROR},
  };
  // Whichever step fails, its status is returned. Element stays null, no value remains, and only
  // the root element is left. Nothing half built is kept.
  for (const Case& c : cases) {
    harness.host.faults.clear();
    harness.host.faults.fail_every(c.operation, c.status);
    harness.trace();
    EXPECT_EQ(ValueElementAdd(387, &root, &data, &element), c.status) << c.operation;
    EXPECT_EQ(element, nullptr) << c.operation;
    EXPECT_EQ(harness.host.resources.counts().elements, 1u) << c.operation;
    EXPECT_EQ(harness.host.resources.counts().values, 0u) << c.operation;
    // Without its own element there is nothing to give a value or add.
    if (c.operation == std::string("ProElementAlloc")) {
      EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{"ProElementAlloc"});
    }
  }
  // Faults are cleared first so the root can be freed, leaving nothing for the host to count.
  harness.host.faults.clear();
  ProElementFree(&root);
}

}  // namespace
