// The pass over one model: which models get a pass, in what order, and what
// it allocates and releases.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace testing_support;

// A model told apart in the output by its number of planes.
Model* ModelWithPlanes(standin::Host& host, const std::string& name, int type, int planes) {
  Model* model = AddModel(host, name, type);
  for (int i = 0; i < planes; ++i) AddSurface(*model, 500 + i, PRO_SRF_PLANE, {0, 0, 0}, {0, 0, 1});
  return model;
}

TEST(AxisPass, PartGetsOnePassAndNoFeatureVisit) {
  Harness harness;
  Model* part = ModelWithPlanes(harness.host, "plate", PRO_MDL_PART, 3);
  harness.trace();
  ProError result = -99;
  EXPECT_EQ(harness.pass(part, &result), Summary(3, 0, 0, 0));
  EXPECT_EQ(result, PRO_TK_NO_ERROR);
  EXPECT_EQ(harness.host.log.count("ProSolidFeatVisit"), 0u);
}

TEST(AxisPass, EmptyModelPrintsFullSummaryAndReleasesBothLists) {
  Harness harness;
  Model* part = AddModel(harness.host, "empty", PRO_MDL_PART);
  harness.host.store.current = part;
  harness.trace();
  EXPECT_EQ(harness.pick(), Summary(0, 0, 0, 0));
  EXPECT_EQ(harness.host.log.operations(),
            (std::vector<std::string>{"ProMdlCurrentGet", "ProMdlTypeGet", "ProArrayAlloc", "ProSolidAxisVisit",
                                      "ProArrayAlloc", "ProSolidSurfaceVisit", "ProSolidQuiltVisit", "ProArrayFree",
                                      "ProArrayFree"}));
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(AxisPass, ModelOfAnotherTypeIsLeftAlone) {
  for (int type : {0, 3, 4, 36, 38, -1}) {
    Harness harness;
    Model* model = ModelWithPlanes(harness.host, "other", type, 2);
    harness.trace();
    ProError result = 0;
    EXPECT_EQ(harness.pass(model, &result), "") << type;
    EXPECT_EQ(result, PRO_TK_BAD_INPUTS) << type;
    EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{"ProMdlTypeGet"}) << type;
  }
}

TEST(AxisPass, UnreadableModelTypeIsLeftAlone) {
  Harness harness;
  Model* part = ModelWithPlanes(harness.host, "part", PRO_MDL_PART, 1);
  harness.host.faults.fail_every("ProMdlTypeGet", PRO_TK_GENERAL_ERROR);
  ProError result = 0;
  EXPECT_EQ(harness.pass(part, &result), "");
  EXPECT_EQ(result, PRO_TK_BAD_INPUTS);
  EXPECT_EQ(harness.pass(nullptr, &result), "");
  EXPECT_EQ(result, PRO_TK_BAD_INPUTS);
}

// A places A, S (which places B) and C, with a feature of another type
// between them: summaries come bottom-up, the assembly last.
TEST(AxisPass, AssemblySummariesComeDepthFirstBottomUp) {
  Harness harness;
  standin::Host& host = harness.host;
  Model* a = ModelWithPlanes(host, "A", PRO_MDL_PART, 1);
  Model* b = ModelWithPlanes(host, "B", PRO_MDL_PART, 2);
  Model* s = ModelWithPlanes(host, "S", PRO_MDL_ASSEMBLY, 3);
  Model* c = ModelWithPlanes(host, "C", PRO_MDL_PART, 4);
  Model* top = ModelWithPlanes(host, "top", PRO_MDL_ASSEMBLY, 5);
  AddComponent(*s, 1, *b);
  AddComponent(*top, 1, *a);
  top->add_feature(2, 917);
  AddComponent(*top, 3, *s);
  AddComponent(*top, 4, *c);
  host.store.current = top;
  harness.trace();
  EXPECT_EQ(harness.pick(), Summary(1, 0, 0, 0) + Summary(2, 0, 0, 0) + Summary(3, 0, 0, 0) + Summary(4, 0, 0, 0) +
                                Summary(5, 0, 0, 0));
  // The feature of another type is filtered out before the action.
  EXPECT_EQ(host.log.count("ProAsmcompMdlGet"), 2u * 4u);
  EXPECT_EQ(host.resources.counts().total(), 0u);
}

TEST(AxisPass, PartPlacedTwiceGetsTwoPasses) {
  Harness harness;
  Model* bolt = AddModel(harness.host, "bolt", PRO_MDL_PART);
  AddSplitCylinder(*bolt, 10, {0, 0, 0}, {0, 0, 1}, 4.0);
  Model* top = AddModel(harness.host, "top", PRO_MDL_ASSEMBLY);
  AddComponent(*top, 1, *bolt);
  AddComponent(*top, 2, *bolt);
  // The second pass finds the bolt as the first one left it.
  EXPECT_EQ(harness.pass(top), Summary(2, 2, 0, 1) + Summary(2, 2, 1, 0) + Summary(0, 0, 0, 0));
}

TEST(AxisPass, ComponentOfType37GetsNoPassButSuchAModelHandedDirectlyDoes) {
  Harness harness;
  Model* part = ModelWithPlanes(harness.host, "part", PRO_MDL_PART, 1);
  Model* special = ModelWithPlanes(harness.host, "special", 37, 2);
  AddComponent(*special, 1, *part);
  Model* top = ModelWithPlanes(harness.host, "top", PRO_MDL_ASSEMBLY, 3);
  AddComponent(*top, 1, *special);
  EXPECT_EQ(harness.pass(top), Summary(3, 0, 0, 0));
  EXPECT_EQ(harness.pass(special), Summary(1, 0, 0, 0) + Summary(2, 0, 0, 0));
}

TEST(AxisPass, ComponentFailuresSkipTheComponentOnly) {
  struct Case {
    const char* operation;
    uint64_t nth;
    std::string expected;
  };
  // Calls in the feature visit of "top": type of feature 1, its model, the
  // model's type; then the action's own model query and the component's
  // pass, whose first call is its own type check.
  const Case cases[] = {
      {"ProFeatureTypeGet", 1, Summary(2, 0, 0, 0) + Summary(3, 0, 0, 0)},
      {"ProAsmcompMdlGet", 1, Summary(2, 0, 0, 0) + Summary(3, 0, 0, 0)},
      {"ProMdlTypeGet", 2, Summary(2, 0, 0, 0) + Summary(3, 0, 0, 0)},
      // The action's own query fails: the visit takes that as its end.
      {"ProAsmcompMdlGet", 2, Summary(3, 0, 0, 0)},
      // The filter let "first" through but its own pass cannot read its
      // type: that refusal goes back to the visit and ends it as well, so
      // "second" gets no pass either.
      {"ProMdlTypeGet", 3, Summary(3, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    Harness harness;
    Model* first = ModelWithPlanes(harness.host, "first", PRO_MDL_PART, 1);
    Model* second = ModelWithPlanes(harness.host, "second", PRO_MDL_PART, 2);
    Model* top = ModelWithPlanes(harness.host, "top", PRO_MDL_ASSEMBLY, 3);
    AddComponent(*top, 1, *first);
    AddComponent(*top, 2, *second);
    harness.host.faults.fail_nth(c.operation, c.nth, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(harness.pass(top), c.expected) << c.operation << " #" << c.nth;
  }
}

TEST(AxisPass, ListThatCannotBeAllocatedSkipsItsVisitOnly) {
  struct Case {
    const char* what;
    uint64_t failing_alloc;
    std::string expected;
    size_t features_added;
    size_t axis_visits, surface_visits;
  };
  const Case cases[] = {
      // No axis list: nothing found, and with nowhere to note a new axis
      // each half of the cylinder gets a feature of its own.
      {"axis list", 1, Summary(3, 2, 0, 0), 2, 0, 1},
      // No surface list: only the quilt's surface is seen.
      {"surface list", 2, Summary(1, 0, 1, 0), 0, 1, 0},
  };
  for (const Case& c : cases) {
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddAxisFeature(*part, 1, 2, {50, 0, 0}, {50, 0, 10});
    AddSplitCylinder(*part, 3, {0, 0, 0}, {0, 0, 1}, 5.0);
    standin::Quilt* quilt = part->add_quilt(20);
    AddSurface(*part, 21, PRO_SRF_PLANE, {0, 0, 0}, {0, 0, 1}, 0, "", quilt);
    harness.host.faults.fail_nth("ProArrayAlloc", c.failing_alloc, PRO_TK_OUT_OF_MEMORY);
    harness.trace();
    EXPECT_EQ(harness.pass(part), c.expected) << c.what;
    EXPECT_EQ(harness.host.added_features.size(), c.features_added) << c.what;
    EXPECT_EQ(harness.host.log.count("ProSolidAxisVisit"), c.axis_visits) << c.what;
    EXPECT_EQ(harness.host.log.count("ProSolidSurfaceVisit"), c.surface_visits) << c.what;
    EXPECT_EQ(harness.host.resources.counts().total(), 0u) << c.what;
  }
}

}  // namespace
