// Local groups of the new axes, by diameter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "test_support.h"

namespace {

using namespace testing_support;

// One surface-list entry. A positive state is the id of a datum-axis feature added to the model
// for it. A zero or negative state adds no feature, and the cases expect such an entry to stay out
// of every group without splitting the run around it.
struct Entry {
  double diameter;
  int state;
};

// A group as read back from the model. The comparison and the printer below let gtest compare
// whole group lists and show any mismatch.
struct Expected {
  std::string name;
  std::vector<int> features;
  bool operator==(const Expected& o) const { return name == o.name && features == o.features; }
};

std::ostream& operator<<(std::ostream& out, const Expected& group) {
  out << group.name << " {";
  for (int id : group.features) out << ' ' << id;
  return out << " }";
}

// Walks a surface list of the given entries in a model holding a feature
// for every positive state; gives the groups made.
std::vector<Expected> Walk(Harness& harness, const std::string& name, const std::vector<Entry>& entries,
                           const std::function<void()>& before_walk = {}) {
  Model* part = AddModel(harness.host, name, PRO_MDL_PART);
  AxisPassContext context = harness.context(part);
  for (const Entry& entry : entries) {
    if (entry.state > 0) part->add_feature(entry.state, PRO_FEAT_DATUM_AXIS);
    RevSurfaceEntry rev = {nullptr, entry.state, entry.diameter};
    EXPECT_EQ(ProArrayObjectAdd(&context.surface_list, -1, 1, &rev), PRO_TK_NO_ERROR);
  }
  context.surfaces_kept = static_cast<int>(entries.size());
  // The hook runs after the setup appends above, so a fail_nth count it installs starts with the
  // walk's own calls.
  if (before_walk) before_walk();
  EXPECT_EQ(AxisGroupWalk(&context), PRO_TK_NO_ERROR);
  // Faults are cleared before the release, so that a fail_every set for the walk does not also hit
  // the release calls.
  harness.host.faults.clear();
  harness.release(context);
  // Every array the walk allocated must be back, even for a run that got no group or a group the
  // host refused.
  EXPECT_EQ(harness.host.resources.counts().total(), 0u) << name;
  std::vector<Expected> groups;
  for (const standin::Group& group : part->groups) groups.push_back({group.name, group.features});
  return groups;
}

TEST(AxisGroupWalk, GroupsRunsOfLikeDiameter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<Expected> groups;
  };
  // Each run is compared with its first member. For 20.08, 20.0 and 19.97 that gives two groups:
  // 19.97 is 0.11 below 20.08, though only 0.03 below 20.0. A difference of exactly 0.1 starts a
  // new run. A group is named after its run's first diameter to one decimal, so 20.08 gives 20.1.
  // Zero, negative and NaN diameters go to AXES_NOT_CYLINDRICAL.
  const std::vector<Case> cases = {
      {"bands and the undiametered",
       {{20.04, 202}, {20.0, 201}, {10.0, 101}, {-1.0, 301}},
       {{"AXES_DIAM_20.0", {202, 201}}, {"AXES_DIAM_10.0", {101}}, {"AXES_NOT_CYLINDRICAL", {301}}}},
      {"a new diameter at the last entry",
       {{20.0, 201}, {10.0, 101}},
       {{"AXES_DIAM_20.0", {201}}, {"AXES_DIAM_10.0", {101}}}},
      {"single entry", {{10.0, 101}}, {{"AXES_DIAM_10.0", {101}}}},
      {"found axis before", {{20.0, -5}, {10.0, 101}}, {{"AXES_DIAM_10.0", {101}}}},
      {"found axis inside a run", {{20.0, 201}, {20.0, -5}, {19.95, 202}}, {{"AXES_DIAM_20.0", {201, 202}}}},
      {"failed creation inside a run", {{20.0, 201}, {20.0, -1}, {20.0, 202}}, {{"AXES_DIAM_20.0", {201, 202}}}},
      {"compared with the run's first",
       {{20.08, 201}, {20.0, 202}, {19.97, 203}},
       {{"AXES_DIAM_20.1", {201, 202}}, {"AXES_DIAM_20.0", {203}}}},
      {"no new axis at all", {{20.0, -5}, {10.0, -1}, {-1.0, -5}}, {}},
      {"empty list", {}, {}},
      {"several undiametered", {{-1.0, 301}, {-1.0, 302}, {-1.0, 303}}, {{"AXES_NOT_CYLINDRICAL", {301, 302, 303}}}},
      {"a difference of exactly 0.1 does not join",
       {{0.1, 401}, {0.0, 402}},
       {{"AXES_DIAM_0.1", {401}}, {"AXES_NOT_CYLINDRICAL", {402}}}},
      {"small positive diameter", {{0.04, 501}}, {{"AXES_DIAM_0.0", {501}}}},
      {"NaN joins no run",
       {{10.0, 601}, {nan, 602}, {5.0, 603}},
       {{"AXES_DIAM_10.0", {601}}, {"AXES_NOT_CYLINDRICAL", {602}}, {"AXES_DIAM_5.0", {603}}}},
      {"largest diameter below 10^19 fits",
       {{std::nextafter(1e19, 0.0), 701}},
       {{"AXES_DIAM_9999999999999997952.0", {701}}}},
  };
  // Each case gets a fresh harness, so no model, group or fault carries over.
  for (const Case& c : cases) {
    Harness harness;
    EXPECT_EQ(Walk(harness, c.what, c.entries), c.groups) << c.what;
  }
}

TEST(AxisGroupWalk, NamesThatWouldNotFitAreCutToTheBuffer) {
  Harness harness;
  harness.trace();
  // A name holds at most 31 characters. The 10-character prefix plus the 19 digits and ".0" of
  // nextafter(1e19, 0) is exactly 31. 1e19 has 20 digits and would need 33, so it loses its final
  // "0". 1e300 keeps only its first 21 digits.
  std::vector<Expected> groups = Walk(harness, "huge", {{1e300, 802}, {1e19, 801}});
  EXPECT_EQ(groups, (std::vector<Expected>{{"AXES_DIAM_100000000000000005250", {802}},
                                           {"AXES_DIAM_10000000000000000000.", {801}}}));
}

TEST(AxisGroupWalk, RunWithoutAnIdArrayGetsNoGroupAndNothingIsWritten) {
  Harness harness;
  // The first run's array cannot be had: its members stay out of every
  // group, and the next run is grouped as it would have been.
  std::vector<Expected> groups = Walk(harness, "part", {{20.04, 202}, {20.0, 201}, {10.0, 101}, {10.0, 102}},
                                      [&] { harness.host.faults.fail_nth("ProArrayAlloc", 1, PRO_TK_OUT_OF_MEMORY); });
  EXPECT_EQ(groups, (std::vector<Expected>{{"AXES_DIAM_10.0", {101, 102}}}));
}

// The first append the walk makes is refused. The expectation shows that this drops 202, the run's
// second member, while 201 and 203 still share one group.
TEST(AxisGroupWalk, RefusedAppendLeavesTheMemberOut) {
  Harness harness;
  std::vector<Expected> groups = Walk(harness, "part", {{20.0, 201}, {20.0, 202}, {20.0, 203}}, [&] {
    harness.host.faults.fail_nth("ProArrayObjectAdd", 1, PRO_TK_OUT_OF_MEMORY);
  });
  EXPECT_EQ(groups, (std::vector<Expected>{{"AXES_DIAM_20.0", {201, 203}}}));
}

TEST(AxisGroupWalk, GroupTheHostRefusesStillReleasesItsArray) {
  Harness harness;
  // Every group creation is refused, so no group is made. Walk's zero resource count still shows
  // that each run's id array was freed.
  EXPECT_TRUE(Walk(harness, "part", {{20.0, 201}, {10.0, 101}}, [&] {
                harness.host.faults.fail_every("ProLocalGroupCreate", PRO_TK_GENERAL_ERROR);
              }).empty());
}

}  // namespace
