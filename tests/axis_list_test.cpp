// The axis list: the model's datum axes in visit order, then the new ones;
// the two counts always add up to its size.
#include <gtest/gtest.h>

#include "standin_host/operations.h"
#include "test_support.h"

namespace {

using namespace testing_support;

std::vector<AxisEntry> Entries(const AxisPassContext& context) {
  const auto* entries = static_cast<const AxisEntry*>(context.axis_list);
  int size = 0;
  ProArraySizeGet(context.axis_list, &size);
  return std::vector<AxisEntry>(entries, entries + size);
}

// Host entries that give what the host never gives by itself.
ProError AxisDataFailsWithRecord(ProAppId, ProAxis axis, ProGeomitemdata** data) {
  standin::ops::ProAxisDataGet(*standin::Host::active(), axis, data);
  return PRO_TK_GENERAL_ERROR;
}
ProError AxisDataSucceedsWithoutRecord(ProAppId, ProAxis, ProGeomitemdata**) { return PRO_TK_NO_ERROR; }
ProError AxisDataOfACurve(ProAppId, ProAxis axis, ProGeomitemdata** data) {
  ProError status = standin::ops::ProAxisDataGet(*standin::Host::active(), axis, data);
  (*data)->line->kind = PRO_CURVE_POLYLINE;
  return status;
}

TEST(AxisList, HoldsTheModelsAxesInVisitOrderThenTheCreatedOnes) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddAxisFeature(*part, 1, 2, {1, 0, 0}, {1, 0, 10});
  // A feature of another kind may own axes too, as a hole does.
  standin::Feature* hole = part->add_feature(3, 917);
  part->add_axis(*hole, 4, {2, 0, 0}, {2, 0, 10});
  part->add_axis(*hole, 5, {3, 3, 3}, {3, 3, 3});  // end points coincide: kept all the same
  AxisPassContext context = harness.context(part);
  ProSolidAxisVisit(part, AxisVisitAction, nullptr, &context);
  ASSERT_EQ(context.axes_found, 3);
  std::vector<AxisEntry> entries = Entries(context);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].end1[0], 1.0);
  EXPECT_EQ(entries[0].end2[2], 10.0);
  EXPECT_EQ(entries[1].end1[0], 2.0);
  EXPECT_EQ(entries[2].end1[1], 3.0);
  EXPECT_EQ(entries[2].end2[2], 3.0);

  // Two axes of one new feature: both appended and counted as created.
  standin::Feature* made = AddAxisFeature(*part, 6, 7, {5, 0, 0}, {5, 0, 1});
  part->add_axis(*made, 8, {6, 0, 0}, {6, 0, 1});
  ProFeature record{PRO_ITEM_FEATURE, 6, part};
  ProFeatureGeomitemVisit(&record, PRO_ITEM_AXIS, NewAxisVisitAction, nullptr, &context);
  EXPECT_EQ(context.axes_found, 3);
  EXPECT_EQ(context.axes_created, 2);
  entries = Entries(context);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[3].end1[0], 5.0);
  EXPECT_EQ(entries[4].end1[0], 6.0);
  harness.release(context);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(AxisList, ActionsHandBackTheStatusTheyWereHandedAndStillAppend) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddAxisFeature(*part, 1, 2, {0, 0, 0}, {0, 0, 10});
  AxisPassContext context = harness.context(part);
  EXPECT_EQ(AxisVisitAction(part->axis(2), PRO_TK_E_FOUND, &context), PRO_TK_E_FOUND);
  ProGeomitem item{PRO_ITEM_AXIS, 2, part};
  EXPECT_EQ(NewAxisVisitAction(&item, PRO_TK_CONTINUE, &context), PRO_TK_CONTINUE);
  EXPECT_EQ(context.axes_found, 1);
  EXPECT_EQ(context.axes_created, 1);
  harness.release(context);
}

// Whatever fails, the axis is simply left out: the counts still add up to
// the list's size and every record obtained is released.
TEST(AxisList, FailuresLeaveTheAxisOutAndTheCountsInStep) {
  struct Case {
    const char* what;
    const char* failing;   // an operation made to fail on every call
    const char* replaced;  // or one given an odd result
    ProHostFunction replacement;
    std::vector<std::string> calls;  // of NewAxisVisitAction for one item
  };
  const Case cases[] = {
      {"item not an axis", "ProGeomitemToAxis", nullptr, nullptr, {"ProGeomitemToAxis"}},
      {"no axis data", "ProAxisDataGet", nullptr, nullptr, {"ProGeomitemToAxis", "ProAxisDataGet"}},
      {"failure with a record",
       nullptr,
       "ProAxisDataGet",
       reinterpret_cast<ProHostFunction>(&AxisDataFailsWithRecord),
       {"ProGeomitemToAxis", "ProAxisDataGet", "ProGeomitemdataFree"}},
      {"success without a record",
       nullptr,
       "ProAxisDataGet",
       reinterpret_cast<ProHostFunction>(&AxisDataSucceedsWithoutRecord),
       {"ProGeomitemToAxis", "ProAxisDataGet"}},
      {"not a line",
       nullptr,
       "ProAxisDataGet",
       reinterpret_cast<ProHostFunction>(&AxisDataOfACurve),
       {"ProGeomitemToAxis", "ProAxisDataGet", "ProGeomitemdataFree"}},
      {"append refused",
       "ProArrayObjectAdd",
       nullptr,
       nullptr,
       {"ProGeomitemToAxis", "ProAxisDataGet", "ProArrayObjectAdd", "ProGeomitemdataFree"}},
  };
  for (const Case& c : cases) {
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddAxisFeature(*part, 1, 2, {0, 0, 0}, {0, 0, 10});
    AddAxisFeature(*part, 3, 4, {1, 0, 0}, {1, 0, 10});
    if (c.replaced != nullptr) {
      harness.host.replace_operation(c.replaced, c.replacement);
    }
    AxisPassContext context = harness.context(part);
    if (c.failing != nullptr) harness.host.faults.fail_every(c.failing, PRO_TK_GENERAL_ERROR);
    // One axis appended before the failures, to show they change nothing.
    AxisEntry first = {{9, 9, 9}, {9, 9, 10}};
    if (c.failing == nullptr || std::string(c.failing) != "ProArrayObjectAdd") {
      ASSERT_EQ(ProArrayObjectAdd(&context.axis_list, -1, 1, &first), PRO_TK_NO_ERROR);
      context.axes_found = 1;
    }
    int size_before = context.axes_found;
    ProSolidAxisVisit(part, AxisVisitAction, nullptr, &context);
    harness.trace();
    ProGeomitem item{PRO_ITEM_AXIS, 4, part};
    EXPECT_EQ(NewAxisVisitAction(&item, PRO_TK_NO_ERROR, &context), PRO_TK_NO_ERROR) << c.what;
    EXPECT_EQ(harness.host.log.operations(), c.calls) << c.what;
    harness.host.faults.clear();
    int size = -1;
    ProArraySizeGet(context.axis_list, &size);
    if (c.failing != nullptr && std::string(c.failing) == "ProGeomitemToAxis") {
      // Only the created axis is affected: the model's two were read.
      EXPECT_EQ(context.axes_found, size_before + 2) << c.what;
    } else {
      EXPECT_EQ(context.axes_found, size_before) << c.what;
    }
    EXPECT_EQ(context.axes_created, 0) << c.what;
    EXPECT_EQ(context.axes_found + context.axes_created, size) << c.what;
    EXPECT_EQ(harness.host.resources.geometry.live(), 0u) << c.what;
    harness.release(context);
  }
}

}  // namespace
