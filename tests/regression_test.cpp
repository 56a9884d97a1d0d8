// Faults once found, kept from coming back: a model whose ids have run out,
// and the inputs kept in fuzz/regressions/ for the model-file reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "fuzz/model_file_check.h"
#include "test_support.h"

namespace {

using namespace testing_support;

// A file may give a model the largest id there is; a new feature and its
// axis then find no id above it. The pick must go on without them, rather
// than the host overflowing the id or adding a feature without its axis.
TEST(Regression, PickOnAModelWhoseIdsHaveRunOutAddsNothing) {
  const int kLargest = std::numeric_limits<int>::max();
  for (int held : {kLargest, kLargest - 1}) {
    SCOPED_TRACE("largest id held " + std::to_string(held));
    Harness harness;
    Model* part = AddModel(harness.host, "full", PRO_MDL_PART);
    part->add_feature(held, 917);
    AddSplitCylinder(*part, 11, {0, 0, 0}, {0, 0, 1}, 5.0);
    harness.host.store.current = part;

    EXPECT_EQ(harness.pick(), Summary(2, 2, 0, 0));
    EXPECT_TRUE(harness.host.added_features.empty());
    EXPECT_EQ(part->features.size(), 1u);
    EXPECT_TRUE(part->groups.empty());
    EXPECT_EQ(harness.host.resources.counts().total(), 0u);
  }
}

// A frame vector the file allows, however short, must give the new axis a
// finite line, which is saved and found again by a second pick; a surface
// whose extent runs past the range of doubles gets no axis at all.
TEST(Regression, NewAxisLineIsFiniteOrNotMade) {
  struct Case {
    const char* what;
    Vec3 origin, z;
    double v0, v1;
    int created;
  };
  const double kHuge = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"third vector of denormal length", {0, 0, 0}, {0, 0, 1e-320}, 0, 20, 1},
      {"extent past the range of doubles", {0, 0, -kHuge}, {0, 0, 1}, -kHuge, kHuge, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string saved;
    {
      Harness first;
      Model* part = AddModel(first.host, "part", PRO_MDL_PART);
      AddSplitCylinder(*part, 11, c.origin, c.z, 5.0, c.v0, c.v1);
      first.host.store.current = part;
      EXPECT_EQ(first.pick(), Summary(2, 2, 0, c.created));
      EXPECT_EQ(first.host.resources.counts().total(), 0u);
      standin::ModelFileWrite(first.host.store, &saved);
    }
    Harness second;
    std::string error;
    ASSERT_TRUE(standin::ModelTextRead(saved, "saved.json", second.host.store, &error)) << error;
    EXPECT_EQ(second.pick(), Summary(2, 2, c.created, 0));
  }
}

TEST(Regression, EveryKeptFuzzInputLoadsOrIsRefusedInOneLine) {
  std::filesystem::path folder = std::filesystem::path(ROTAFIND_SOURCE_DIR) / "fuzz" / "regressions";
  size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(model_file_check::ModelTextCheck(text.str()), "") << entry.path().filename();
    ++inputs;
  }
  EXPECT_GT(inputs, 0u) << "nothing in " << folder;
}

}  // namespace
