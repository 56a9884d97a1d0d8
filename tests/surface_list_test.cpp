// The surface list: kept surfaces by descending diameter, ties in insertion
// order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

using namespace testing_support;

// A surface per inserted item: a cylinder of the given diameter, or a cone
// or surface of revolution (diameter -1.0).
struct Item {
  int id;
  int type;
  double diameter;
};

class SurfaceListTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin("part"); }
  void TearDown() override { End(); }

  // A fresh model and context, for each case of a table.
  void Begin(const std::string& name) {
    part = AddModel(harness.host, name, PRO_MDL_PART);
    context = harness.context(part);
  }
  void End() {
    harness.release(context);
    EXPECT_EQ(harness.host.resources.counts().total(), 0u);
  }

  void Insert(const Item& item) {
    AddSurface(*part, item.id, item.type, {0, 0, 0}, {0, 0, 1}, item.diameter / 2.0);
    RevSurfaceEntry entry = {nullptr, REV_SURFACE_UNHANDLED, 0.0};
    ASSERT_EQ(ProSurfaceInit(part, item.id, &entry.surface), PRO_TK_NO_ERROR);
    EXPECT_EQ(RevSurfaceInsert(&context, &entry), PRO_TK_NO_ERROR);
  }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    const auto* entries = static_cast<const RevSurfaceEntry*>(context.surface_list);
    for (int i = 0; i < context.surfaces_kept; ++i) ids.push_back(entries[i].surface->surface->id);
    return ids;
  }

  const RevSurfaceEntry& At(int i) const { return static_cast<const RevSurfaceEntry*>(context.surface_list)[i]; }

  // The list's entry for a surface, wherever its diameter placed it.
  const RevSurfaceEntry* EntryOf(int id) const {
    for (int i = 0; i < context.surfaces_kept; ++i)
      if (At(i).surface->surface->id == id) return &At(i);
    return nullptr;
  }

  Harness harness;
  Model* part = nullptr;
  AxisPassContext context{};
};

TEST_F(SurfaceListTest, OrdersByDescendingDiameterTiesInInsertionOrder) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    std::vector<int> expected;
  };
  const int cyl = PRO_SRF_CYLINDER, cone = PRO_SRF_CONE, rev = PRO_SRF_REVOLVED;
  const std::vector<Case> cases = {
      // A 10, cone, B 20, C 10, revolution, D 15 stand as B, D, A, C, cone, revolution.
      {"worked example",
       {{1, cyl, 10.0}, {2, cone, -1.0}, {3, cyl, 20.0}, {4, cyl, 10.0}, {5, rev, -1.0}, {6, cyl, 15.0}},
       {3, 6, 1, 4, 2, 5}},
      {"each new one largest", {{1, cyl, 5.0}, {2, cyl, 10.0}, {3, cyl, 20.0}}, {3, 2, 1}},
      {"equal diameters keep their order", {{1, cyl, 12.0}, {2, cyl, 12.0}, {3, cyl, 12.0}}, {1, 2, 3}},
      {"equal to the last goes behind it", {{1, cyl, 20.0}, {2, cyl, 8.0}, {3, cyl, 8.0}}, {1, 2, 3}},
      {"cylinder ahead of the undiametered", {{1, cone, -1.0}, {2, rev, -1.0}, {3, cyl, 3.0}}, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    End();
    Begin(c.what);
    for (const Item& item : c.items) Insert(item);
    EXPECT_EQ(Ids(), c.expected) << c.what;
    EXPECT_EQ(context.surfaces_kept, static_cast<int>(c.items.size())) << c.what;
  }
}

TEST_F(SurfaceListTest, NaNDiameterIsAppendedAndNothingIsPlacedDirectlyAheadOfIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Insert({1, PRO_SRF_CYLINDER, 10.0});
  Insert({2, PRO_SRF_CYLINDER, nan});
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  for (int id = 3; id <= 6; ++id) Insert({id, PRO_SRF_CYLINDER, id % 2 == 0 ? 30.0 + id : 1.0 * id});
  // Larger ones go to the front, smaller ones behind the NaN, in their own
  // order among themselves: 10 stays directly ahead of it.
  std::vector<int> ids = Ids();
  ASSERT_EQ(ids.size(), 6u);
  EXPECT_EQ(ids, (std::vector<int>{6, 4, 1, 2, 5, 3}));
  EXPECT_TRUE(std::isnan(At(3).diameter));
}

TEST_F(SurfaceListTest, ConesAndRevolutionsStandAtMinusOneWithoutADiameterQuery) {
  harness.trace();
  Insert({1, PRO_SRF_CONE, 0.0});
  AddSurface(*part, 2, PRO_SRF_REVOLVED, {0, 0, 0}, {0, 0, 1});
  RevSurfaceEntry entry = {nullptr, REV_SURFACE_UNHANDLED, 42.0};
  ASSERT_EQ(ProSurfaceInit(part, 2, &entry.surface), PRO_TK_NO_ERROR);
  RevSurfaceInsert(&context, &entry);
  EXPECT_EQ(entry.diameter, -1.0);
  EXPECT_EQ(At(0).diameter, -1.0);
  EXPECT_EQ(At(1).diameter, -1.0);
  EXPECT_EQ(harness.host.log.count("ProSurfaceDiameterEval"), 0u);
  // The list holds a copy: the caller's entry is its own.
  entry.diameter = 99.0;
  entry.state = 7;
  EXPECT_EQ(At(1).diameter, -1.0);
  EXPECT_EQ(At(1).state, REV_SURFACE_UNHANDLED);
}

TEST_F(SurfaceListTest, UnreadableTypeOrDiameterStandsAtMinusOne) {
  // The caller's entry comes with a diameter of 0.0, which would stand
  // ahead of the earlier entries at -1.0 were it left as it came.
  for (const char* operation : {"ProSurfaceTypeGet", "ProSurfaceDiameterEval"}) {
    harness.host.faults.clear();
    harness.host.faults.fail_every(operation, PRO_TK_GENERAL_ERROR);
    int id = context.surfaces_kept + 1;
    Insert({id, PRO_SRF_CYLINDER, 10.0});
    const RevSurfaceEntry* entry = EntryOf(id);
    ASSERT_NE(entry, nullptr) << operation;
    EXPECT_EQ(entry->diameter, -1.0) << operation;
  }
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
}

TEST_F(SurfaceListTest, RefusedInsertChangesNeitherListNorCount) {
  Insert({1, PRO_SRF_CYLINDER, 10.0});
  harness.host.faults.fail_every("ProArrayObjectAdd", PRO_TK_OUT_OF_MEMORY);
  Insert({2, PRO_SRF_CYLINDER, 20.0});
  EXPECT_EQ(Ids(), std::vector<int>{1});
  EXPECT_EQ(context.surfaces_kept, 1);
}

}  // namespace
