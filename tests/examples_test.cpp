// The shipped example models, picked in process: what each pass prints, what
// the pick adds to the models, and that a second pick on the saved models
// adds nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "standin_host/model_file.h"
#include "test_support.h"

namespace {

using namespace testing_support;

std::string ExamplePath(const std::string& name) { return std::string(ROTAFIND_SOURCE_DIR) + "/examples/" + name; }

void Load(Harness& harness, const std::string& path) {
  std::string error;
  ASSERT_TRUE(standin::ModelFileRead(path, harness.host.store, &error)) << error;
}

std::vector<std::string> GroupNames(const Model& model) {
  std::vector<std::string> names;
  for (const standin::Group& group : model.groups) names.push_back(group.name);
  return names;
}

TEST(Examples, NestedAssemblyPrintsItsPassesBottomUp) {
  Harness harness;
  Load(harness, ExamplePath("nested_assembly.json"));
  EXPECT_EQ(harness.pick(), Summary(2, 2, 0, 1) + Summary(4, 4, 0, 2) + Summary(0, 0, 0, 0) + Summary(6, 6, 0, 3) +
                                Summary(0, 0, 0, 0));
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(Examples, DemoAssemblyGetsItsAxesAndGroups) {
  Harness harness;
  Load(harness, ExamplePath("demo_assembly.json"));
  EXPECT_EQ(harness.pick(), Summary(23, 16, 1, 7) + Summary(12, 10, 0, 2) + Summary(0, 0, 0, 0) + Summary(8, 6, 0, 1) +
                                Summary(8, 6, 1, 0) + Summary(0, 0, 1, 0));
  const standin::ModelStore& store = harness.host.store;
  EXPECT_EQ(GroupNames(*store.find("housing")),
            (std::vector<std::string>{"AXES_DIAM_12.0", "AXES_DIAM_8.0", "AXES_NOT_CYLINDRICAL"}));
  EXPECT_EQ(store.find("housing")->groups[1].features.size(), 4u);
  EXPECT_EQ(GroupNames(*store.find("shaft")), (std::vector<std::string>{"AXES_DIAM_20.0", "AXES_DIAM_4.0"}));
  EXPECT_EQ(GroupNames(*store.find("bolt_m8")), std::vector<std::string>{"AXES_DIAM_13.0"});
  EXPECT_EQ(harness.host.added_features.size(), 10u);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

// Holes and shafts on directions with three non-zero components: the
// bracket's existing axis runs along its bore, and each stepped bore or
// shaft gets one axis that serves its coaxial pieces; the second pin finds
// the axis the first pass gave it.
TEST(Examples, ObliqueLinkageFindsAndSharesAxesOffTheCoordinateAxes) {
  Harness harness;
  Load(harness, ExamplePath("oblique_linkage.json"));
  EXPECT_EQ(harness.pick(), Summary(22, 18, 1, 5) + Summary(5, 4, 0, 1) + Summary(5, 4, 1, 0) + Summary(0, 0, 0, 0));
  const standin::ModelStore& store = harness.host.store;
  EXPECT_EQ(GroupNames(*store.find("bracket")),
            (std::vector<std::string>{"AXES_DIAM_16.0", "AXES_DIAM_12.0", "AXES_DIAM_10.0", "AXES_DIAM_4.0",
                                      "AXES_NOT_CYLINDRICAL"}));
  EXPECT_EQ(GroupNames(*store.find("pin")), std::vector<std::string>{"AXES_DIAM_6.0"});
  std::vector<int> through;
  for (const standin::AddedFeature& added : harness.host.added_features)
    through.push_back(added.model->feature(added.feature)->surface);
  // Each through the first piece, in list order, of a line no axis ran along.
  EXPECT_EQ(through, (std::vector<int>{121, 131, 141, 161, 171, 201}));
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(Examples, SecondPickOnTheSavedModelsAddsNothing) {
  std::vector<std::string> examples;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplePath("")))
    if (entry.path().extension() == ".json") examples.push_back(entry.path().filename().string());
  ASSERT_GE(examples.size(), 2u);
  for (const std::string& example : examples) {
    std::string saved;
    std::vector<SummaryCounts> before;
    {
      Harness first;
      Load(first, ExamplePath(example));
      before = SummariesRead(first.pick());
      standin::ModelFileWrite(first.host.store, &saved);
    }
    Harness second;
    std::string error;
    ASSERT_TRUE(standin::ModelTextRead(saved, "saved.json", second.host.store, &error)) << error;
    std::vector<SummaryCounts> after = SummariesRead(second.pick());
    ASSERT_EQ(after.size(), before.size()) << example;
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].created, 0) << example << " pass " << i;
      EXPECT_EQ(after[i].found, before[i].found + before[i].created) << example << " pass " << i;
      EXPECT_EQ(after[i].seen, before[i].seen) << example << " pass " << i;
    }
    EXPECT_TRUE(second.host.added_features.empty()) << example;
    EXPECT_TRUE(second.host.added_groups.empty()) << example;
  }
}

}  // namespace
