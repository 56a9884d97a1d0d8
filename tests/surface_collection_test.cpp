// Gathering revolved surfaces from the solid and its quilts.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace testing_support;

// Each test gets a part and a pass context built for it by the harness. TearDown releases the
// context and expects nothing the host handed out to stay unreleased, so every test here also
// checks for leaks.
class SurfaceCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part = AddModel(harness.host, "part", PRO_MDL_PART);
    context = harness.context(part);
  }
  void TearDown() override {
    harness.release(context);
    EXPECT_EQ(harness.host.resources.counts().total(), 0u);
  }
  // The handle as a visit hands it over. The action is expected to build a different one,
  // init_handle, from the model and id.
  ProSurface Visited(int id) { return &part->surface(id)->visit_handle; }
  // Reads entry i of context.surface_list. It is valid only for i below surfaces_kept.
  const RevSurfaceEntry& At(int i) const { return static_cast<const RevSurfaceEntry*>(context.surface_list)[i]; }

  Harness harness;
  Model* part = nullptr;
  AxisPassContext context{};
};

TEST_F(SurfaceCollectionTest, FilterKeepsRevolvedSurfacesOnASharedUnderlyingSurface) {
  struct Case {
    const char* what;
    int type;
    const char* shared;  // a second surface shares it when non-empty
    ProError expected;
    size_t searches;
  };
  // Cone, cylinder and revolved surfaces that share an underlying surface are kept. A cylinder
  // with no partner is dropped after one search. A plane or torus is dropped before any search.
  const Case cases[] = {
      {"split cylinder", PRO_SRF_CYLINDER, "s", PRO_TK_NO_ERROR, 1},
      {"split cone", PRO_SRF_CONE, "s", PRO_TK_NO_ERROR, 1},
      {"split revolution", PRO_SRF_REVOLVED, "s", PRO_TK_NO_ERROR, 1},
      {"whole cylinder alone", PRO_SRF_CYLINDER, "", PRO_TK_CONTINUE, 1},
      {"split plane", PRO_SRF_PLANE, "s", PRO_TK_CONTINUE, 0},
      {"split torus", PRO_SRF_TORUS, "s", PRO_TK_CONTINUE, 0},
  };
  int id = 1;
  for (const Case& c : cases) {
    // The case's own name serves as the shared key, so only the two surfaces of one case share,
    // never surfaces of different cases.
    AddSurface(*part, id, c.type, {0, 0, 0}, {0, 0, 1}, 5.0, c.shared[0] ? c.what : "");
    if (c.shared[0]) AddSurface(*part, id + 1, c.type, {0, 0, 0}, {0, 0, 1}, 5.0, c.what);
    harness.trace();
    int seen = context.surfaces_seen;
    EXPECT_EQ(SurfaceVisitFilter(Visited(id), &context), c.expected) << c.what;
    // surfaces_seen rises by one on every call, whether or not the surface is kept.
    EXPECT_EQ(context.surfaces_seen, seen + 1) << c.what;
    EXPECT_EQ(harness.host.log.count("ProSurfaceSameSrfsFind"), c.searches) << c.what;
    // Each case takes two ids, one for the surface and one for its possible partner.
    id += 2;
  }
}

TEST_F(SurfaceCollectionTest, FilterCountsFirstAndSkipsWhatItCannotRead) {
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 5.0);
  struct Case {
    const char* operation;
    std::vector<std::string> calls;
  };
  // Each case lists the calls logged when the named operation fails: the calls stop at the failing
  // one. When the search fails, the array allocated for it is still freed.
  const Case cases[] = {
      {"ProSurfaceIdGet", {"ProSurfaceIdGet"}},
      {"ProSurfaceTypeGet", {"ProSurfaceIdGet", "ProSurfaceTypeGet"}},
      {"ProArrayAlloc", {"ProSurfaceIdGet", "ProSurfaceTypeGet", "ProArrayAlloc"}},
      {"ProSurfaceSameSrfsFind",
       {"ProSurfaceIdGet", "ProSurfaceTypeGet", "ProArrayAlloc", "ProSurfaceSameSrfsFind", "ProArrayFree"}},
  };
  for (const Case& c : cases) {
    // Cleared every case, so only one operation fails at a time.
    harness.host.faults.clear();
    harness.host.faults.fail_every(c.operation, PRO_TK_GENERAL_ERROR);
    harness.trace();
    int seen = context.surfaces_seen;
    EXPECT_EQ(SurfaceVisitFilter(Visited(1), &context), PRO_TK_CONTINUE) << c.operation;
    EXPECT_EQ(context.surfaces_seen, seen + 1) << c.operation;
    EXPECT_EQ(harness.host.log.operations(), c.calls) << c.operation;
  }
  // Cleared so that the release in TearDown runs without faults.
  harness.host.faults.clear();
}

TEST_F(SurfaceCollectionTest, ActionKeepsAHandleMadeFromTheModelAndId) {
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 5.0);
  // Surface 2, the second half, is kept with diameter 10 from radius 5 and starts in the unhandled
  // state.
  EXPECT_EQ(SurfaceVisitAction(Visited(2), PRO_TK_NO_ERROR, &context), PRO_TK_NO_ERROR);
  ASSERT_EQ(context.surfaces_kept, 1);
  EXPECT_EQ(At(0).surface, &part->surface(2)->init_handle);
  EXPECT_EQ(At(0).state, REV_SURFACE_UNHANDLED);
  EXPECT_EQ(At(0).diameter, 10.0);
}

TEST_F(SurfaceCollectionTest, ActionDropsWhatItCannotMakeAnEntryOf) {
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 5.0);
  harness.trace();
  // A CONTINUE status means the filter rejected the surface, so the action adds nothing and calls
  // nothing.
  EXPECT_EQ(SurfaceVisitAction(Visited(1), PRO_TK_CONTINUE, &context), PRO_TK_CONTINUE);
  EXPECT_TRUE(harness.host.log.records.empty());
  for (const char* operation : {"ProSurfaceIdGet", "ProSurfaceInit"}) {
    harness.host.faults.clear();
    harness.host.faults.fail_every(operation, PRO_TK_GENERAL_ERROR);
    // A failed id or init drops the surface but still returns NO_ERROR, so the visit goes on to
    // the next surface.
    EXPECT_EQ(SurfaceVisitAction(Visited(1), PRO_TK_NO_ERROR, &context), PRO_TK_NO_ERROR) << operation;
    EXPECT_EQ(context.surfaces_kept, 0) << operation;
  }
  harness.host.faults.clear();
}

TEST_F(SurfaceCollectionTest, QuiltActionHandsBackTheStatusOfItsSurfaceVisit) {
  standin::Quilt* quilt = part->add_quilt(10);
  standin::Quilt* second = part->add_quilt(20);
  AddSurface(*part, 21, PRO_SRF_CYLINDER, {9, 0, 0}, {0, 0, 1}, 2.0, "pin", second);
  AddSurface(*part, 22, PRO_SRF_CYLINDER, {9, 0, 0}, {0, 0, 1}, 2.0, "pin", second);
  harness.trace();
  // Given a status other than NO_ERROR, the quilt action returns it unchanged and makes no call.
  EXPECT_EQ(QuiltVisitAction(quilt, PRO_TK_E_FOUND, &context), PRO_TK_E_FOUND);
  EXPECT_TRUE(harness.host.log.records.empty());

  // The first quilt's surface visit fails: the quilt visit ends there, and
  // the second quilt's surfaces are never seen.
  harness.host.faults.fail_nth("ProQuiltSurfaceVisit", 1, PRO_TK_GENERAL_ERROR);
  // The failure of the first quilt's surface visit comes back out of ProSolidQuiltVisit.
  EXPECT_EQ(ProSolidQuiltVisit(part, QuiltVisitAction, nullptr, &context), PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(harness.host.log.count("ProQuiltSurfaceVisit"), 1u);
  EXPECT_EQ(context.surfaces_seen, 0);
  harness.host.faults.clear();
}

// The quilts' surfaces are counted and kept in the same list, behind the
// solid's of equal diameter; the search finds halves across solid and quilt.
TEST(SurfaceCollection, PassGathersSolidAndQuiltSurfacesTogether) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  // The cone's halves are surface 1 in the solid and 11 in a quilt, matched by the shared name.
  // Surface 12 has no partner, and 2 is a plane.
  AddSurface(*part, 1, PRO_SRF_CONE, {0, 0, 0}, {0, 0, 1}, 0, "cone");
  AddSurface(*part, 2, PRO_SRF_PLANE, {0, 0, 0}, {0, 0, 1});
  standin::Quilt* quilt = part->add_quilt(10);
  AddSurface(*part, 11, PRO_SRF_CONE, {0, 0, 0}, {0, 0, 1}, 0, "cone", quilt);
  AddSurface(*part, 12, PRO_SRF_REVOLVED, {9, 0, 0}, {0, 0, 1}, 0, "", quilt);
  AddSurface(*part, 13, PRO_SRF_CYLINDER, {20, 0, 0}, {0, 0, 1}, 2.0, "pin", quilt);
  AddSurface(*part, 14, PRO_SRF_CYLINDER, {20, 0, 0}, {0, 0, 1}, 2.0, "pin", quilt);
  harness.trace();
  // Kept: both halves of the cone (one axis for both) and the pin.
  EXPECT_EQ(harness.pass(part), Summary(6, 4, 0, 2));
  // Every surface but the plane is searched for partners: five searches.
  EXPECT_EQ(harness.host.log.count("ProSurfaceSameSrfsFind"), 5u);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

}  // namespace
