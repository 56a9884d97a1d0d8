// Picks at scale: an assembly nested a thousand deep, a part placed a
// thousand times, models with nothing in them and a part with ten thousand
// surfaces, each picked clean; and a ring of components, refused before any
// pick.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "test_support.h"

namespace {

using namespace testing_support;

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A part whose bore, stored as two halves, gets one axis and one group.
Model* Pin(standin::Host& host) {
  Model* pin = AddModel(host, "pin", PRO_MDL_PART);
  AddSplitCylinder(*pin, 10, {0, 0, 0}, {0, 0, 1}, 2.0);
  return pin;
}

TEST(Scale, AssemblyNestedAThousandDeepGetsOnePassPerLevel) {
  const int kDepth = 1000;
  Harness harness;
  std::vector<Model*> levels;
  for (int i = 0; i < kDepth; ++i)
    levels.push_back(AddModel(harness.host, "level" + std::to_string(i), PRO_MDL_ASSEMBLY));
  Model* pin = Pin(harness.host);
  for (int i = 0; i < kDepth; ++i) AddComponent(*levels[i], 1, i + 1 < kDepth ? *levels[i + 1] : *pin);
  harness.host.store.current = levels[0];

  // Innermost first: the part's pass ends before any assembly's.
  EXPECT_EQ(harness.pick(), Summary(2, 2, 0, 1) + Repeated(Summary(0, 0, 0, 0), kDepth));
  ASSERT_EQ(harness.host.added_features.size(), 1u);
  EXPECT_EQ(harness.host.added_features[0].model, pin);
  EXPECT_EQ(pin->groups.size(), 1u);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u) << standin::Describe(harness.host.resources.counts());
}

TEST(Scale, PartPlacedAThousandTimesGetsItsAxisOnce) {
  const int kPlacements = 1000;
  Harness harness;
  Model* top = AddModel(harness.host, "rack", PRO_MDL_ASSEMBLY);
  Model* pin = Pin(harness.host);
  for (int i = 0; i < kPlacements; ++i) AddComponent(*top, i + 1, *pin);
  harness.host.store.current = top;

  // Each placement gets a pass; the first makes the axis, the others find it.
  EXPECT_EQ(harness.pick(), Summary(2, 2, 0, 1) + Repeated(Summary(2, 2, 1, 0), kPlacements - 1) + Summary(0, 0, 0, 0));
  EXPECT_EQ(harness.host.added_features.size(), 1u);
  EXPECT_EQ(pin->groups.size(), 1u);
  EXPECT_TRUE(top->groups.empty());
  EXPECT_EQ(harness.host.resources.counts().total(), 0u) << standin::Describe(harness.host.resources.counts());
}

TEST(Scale, ModelWithNothingInItPrintsOneEmptySummary) {
  for (int type : {int{PRO_MDL_PART}, int{PRO_MDL_ASSEMBLY}, 37}) {
    Harness harness;
    harness.host.store.current = AddModel(harness.host, "bare", type);
    EXPECT_EQ(harness.pick(), Summary(0, 0, 0, 0)) << "type " << type;
    EXPECT_TRUE(harness.host.added_features.empty()) << "type " << type;
    EXPECT_TRUE(harness.host.added_groups.empty()) << "type " << type;
    EXPECT_EQ(harness.host.resources.counts().total(), 0u) << "type " << type;
  }
}

TEST(Scale, PartWithTenThousandSurfacesGetsOneAxisPerLine) {
  // Ten axis lines, each with 500 coaxial cylinders stored as halves: every
  // surface is kept, and one new axis serves each line. The widest cylinders
  // come first, so all ten axes go through equal diameters and share a group.
  const int kLines = 10;
  const int kCylinders = 500;
  Harness harness;
  Model* part = AddModel(harness.host, "manifold", PRO_MDL_PART);
  int id = 1;
  for (int line = 0; line < kLines; ++line) {
    for (int c = 0; c < kCylinders; ++c, id += 2)
      AddSplitCylinder(*part, id, {100.0 * line, 0, 0}, {0, 0, 1}, 1.0 + 0.01 * c);
  }
  harness.host.store.current = part;
  const int kSurfaces = 2 * kLines * kCylinders;

  EXPECT_EQ(harness.pick(), Summary(kSurfaces, kSurfaces, 0, kLines));
  ASSERT_EQ(harness.host.added_features.size(), static_cast<size_t>(kLines));
  std::set<double> lines;
  for (const standin::AddedFeature& added : harness.host.added_features) {
    const standin::Feature* feature = part->feature(added.feature);
    ASSERT_NE(feature, nullptr);
    ASSERT_EQ(feature->axes.size(), 1u);
    lines.insert(feature->axes[0]->from[0]);
  }
  EXPECT_EQ(lines.size(), static_cast<size_t>(kLines)) << "an axis line got two axes, or one got none";
  ASSERT_EQ(part->groups.size(), 1u);
  EXPECT_EQ(part->groups[0].name, "AXES_DIAM_12.0");
  EXPECT_EQ(part->groups[0].features.size(), static_cast<size_t>(kLines));
  EXPECT_EQ(harness.host.resources.counts().total(), 0u) << standin::Describe(harness.host.resources.counts());

  // A second pass finds every axis and makes none.
  EXPECT_EQ(harness.pass(part), Summary(kSurfaces, kSurfaces, kLines, 0));
  EXPECT_EQ(harness.host.added_features.size(), static_cast<size_t>(kLines));
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Scale, RingOfAThousandComponentsIsRefusedBeforeAnyPick) {
  const int kModels = 1000;
  std::string text = R"({"current": "m0", "models": [)";
  for (int i = 0; i < kModels; ++i) {
    text += std::string(i == 0 ? "" : ", ") + R"({"name": "m)" + std::to_string(i) +
            R"(", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "m)" +
            std::to_string((i + 1) % kModels) + R"("}]})";
  }
  text += "]}";

  std::string pattern = (std::filesystem::temp_directory_path() / "rotafind_ring_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::filesystem::path dir = pattern;
  std::ofstream(dir / "ring.json", std::ios::binary) << text;
  std::string command = std::string("'") + ROTAFIND_BIN_DIR + "/standin-host' '" + (dir / "ring.json").string() +
                        "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  int status = std::system(command.c_str());
  std::string out = FileText(dir / "out");
  std::string err = FileText(dir / "err");
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << err;
  EXPECT_EQ(out, "") << "the plug-in ran";
  EXPECT_NE(err.find("components form a cycle"), std::string::npos) << err;
}

}  // namespace
