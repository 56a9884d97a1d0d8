// Model files: what a read refuses and how it says so, what a write keeps,
// and files nested too deep for a recursive walk.
#include "standin_host/model_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host_toolkit/toolkit_module.h"
#include "standin_host/host.h"
#include "standin_host/host_report.h"

namespace {

using standin::Model;
using standin::ModelStore;
using standin::Surface;

// A full frame, the origin and all three axes, spliced into surfaces that need one; the plane case
// at "part of a plane's frame" shows a frame is all or nothing.
const char kFrame[] = R"("origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1])";

// A file holding the part "shaft" with these further fields.
std::string ShaftWith(const std::string& fields) {
  // Builds a file holding only the part "shaft"; an empty argument adds no comma, so ShaftWith("")
  // gives {"models": [{"name": "shaft", "type": "part"}]}.
  return R"({"models": [{"name": "shaft", "type": "part")" + (fields.empty() ? "" : ", " + fields) + "}]}";
}
// Wraps the fields as the one surface object of "shaft", so SurfaceWith(R"("id": 11)") gives a
// "surfaces" array holding {"id": 11}.
std::string SurfaceWith(const std::string& fields) { return ShaftWith(R"("surfaces": [{)" + fields + "}]"); }
// Surface 11 as a cylinder with the full frame; the comma before the caller's fields is always
// added, so callers pass at least one field.
std::string CylinderWith(const std::string& fields) {
  return SurfaceWith(R"("id": 11, "kind": "cylinder", )" + std::string(kFrame) + ", " + fields);
}
// The prefix every error inside "shaft" carries: the file name, then the model, then the problem,
// which begins with the field's path.
std::string InShaft(const std::string& problem) { return "models.json: model \"shaft\": " + problem; }

// One refused input: what labels the trace, text is the whole file, and message is the exact
// error, or only its start when it ends in a space.
struct BadCase {
  const char* what;
  std::string text;
  std::string message;
};

// Each case must be refused with a single-line message that starts with the file name and names
// the model and the field path where it has them.
TEST(ModelFileRead, RefusesBadInputWithOneMessageNamingFileModelAndField) {
  // The shared message for a model type that is neither a known name nor an integer code; the 2.5
  // case shows a fractional number gets it too.
  const std::string kTypeChoices = R"(must be one of "assembly", "part", or a 32-bit integer type code)";
  // Models "a" and "b" place each other, so the cycle is found from a's component at features[0];
  // b's extra feature 917 puts its component at index 1.
  const std::string kTwoModels =
      R"({"models": [{"name": "a", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "b"}]},)"
      R"( {"name": "b", "type": "assembly", "features": [{"id": 4, "type": 917},)"
      R"( {"id": 5, "type": "component", "model": "a"}]}]})";
  // Grouped by what each case breaks: the file, a model, ids, features and axes, surfaces, groups,
  // then component cycles.
  const std::vector<BadCase> cases = {
      // The file as a whole.
      {"not JSON", "{\"models\": [", "models.json: not JSON: parse error at line 1, column 13: "},
      {"number out of range", "{\"models\": [\n{\"name\": \"shaft\", \"type\": \"part\",\n \"surfaces\": [1e999]}]}",
       "models.json: not JSON: number overflow parsing '1e999' at line 3, column 19"},
      {"not an object", "[]", R"(models.json: must be a JSON object holding "models")"},
      {"no models", R"({"current": "shaft"})", "models.json: models: missing"},
      {"models not a list", R"({"models": {}})", "models.json: models: must be an array"},
      {"unknown current", R"({"current": "pump", "models": []})",
       R"(models.json: current: no model named "pump" in the file)"},
      {"current not a name", R"({"current": 3, "models": []})", "models.json: current: must be a string"},
      // A model.
      {"model not an object", R"({"models": [3]})", "models.json: models[0]: must be an object"},
      {"model without name", R"({"models": [{"type": "part"}]})", "models.json: models[0].name: missing"},
      {"empty name", R"({"models": [{"name": "", "type": "part"}]})", "models.json: models[0].name: must not be empty"},
      {"model without type", R"({"models": [{"name": "shaft"}]})", InShaft("type: missing")},
      {"unknown model type", R"({"models": [{"name": "shaft", "type": "drawing"}]})", InShaft("type: " + kTypeChoices)},
      {"fractional type code", R"({"models": [{"name": "shaft", "type": 2.5}]})", InShaft("type: " + kTypeChoices)},
      {"duplicate model", R"({"models": [{"name": "shaft", "type": "part"}, {"name": "shaft", "type": 37}]})",
       InShaft("name: another model has this name")},
      {"features not a list", ShaftWith(R"("features": {})"), InShaft("features: must be an array")},
      // Ids.
      {"zero id", ShaftWith(R"("features": [{"id": 0, "type": 917}])"),
       InShaft("features[0].id: must be a positive 32-bit integer")},
      {"negative id", ShaftWith(R"("quilts": [{"id": -3, "surfaces": []}])"),
       InShaft("quilts[0].id: must be a positive 32-bit integer")},
      {"id beyond 32 bits", ShaftWith(R"("features": [{"id": 2147483648, "type": 917}])"),
       InShaft("features[0].id: must be a positive 32-bit integer")},
      {"fractional id", SurfaceWith(R"("id": 1.5, "kind": "plane")"),
       InShaft("surfaces[0].id: must be a positive 32-bit integer")},
      {"id as text", ShaftWith(R"("features": [{"id": "7", "type": 917}])"),
       InShaft("features[0].id: must be a positive 32-bit integer")},
      {"feature and surface share an id",
       ShaftWith(R"("features": [{"id": 7, "type": 917}], "surfaces": [{"id": 7, "kind": "plane"}])"),
       InShaft("surfaces[0].id: id 7 is used twice in the model")},
      {"axis and quilt surface share an id",
       ShaftWith(R"("features": [{"id": 1, "type": 917, "axes": [{"id": 8, "from": [0, 0, 0], "to": [0, 0, 1]}]}],)"
                 R"( "quilts": [{"id": 2, "surfaces": [{"id": 8, "kind": "plane"}]}])"),
       InShaft("quilts[0].surfaces[0].id: id 8 is used twice in the model")},
      // Features and axes.
      {"unknown feature type", ShaftWith(R"("features": [{"id": 1, "type": "hole"}])"),
       InShaft(R"(features[0].type: must be one of "component", "datum_axis", or a 32-bit integer type code)")},
      {"component without model", ShaftWith(R"("features": [{"id": 1, "type": "component"}])"),
       InShaft("features[0].model: missing")},
      {"component given by its code", ShaftWith(R"("features": [{"id": 1, "type": 1000}])"),
       InShaft("features[0].model: missing")},
      {"unknown component", ShaftWith(R"("features": [{"id": 1, "type": "component", "model": "bolt"}])"),
       InShaft(R"(features[0].model: no model named "bolt" in the file)")},
      {"model on a non-component", ShaftWith(R"("features": [{"id": 1, "type": 917, "model": "shaft"}])"),
       InShaft("features[0].model: only a component places a model")},
      {"surface the model lacks", ShaftWith(R"("features": [{"id": 1, "type": "datum_axis", "surface": 12}])"),
       InShaft("features[0].surface: no surface with id 12 in the model")},
      {"axis end of two numbers",
       ShaftWith(R"("features": [{"id": 1, "type": 917, "axes": [{"id": 2, "from": [0, 0],)"
                 R"( "to": [0, 0, 1]}]}])"),
       InShaft("features[0].axes[0].from: must be an array of 3 numbers")},
      {"axis end not a number",
       ShaftWith(R"("features": [{"id": 1, "type": 917, "axes": [{"id": 2, "from": [0, 0, 0],)"
                 R"( "to": [0, null, 1]}]}])"),
       InShaft("features[0].axes[0].to[1]: must be a number")},
      {"axis without end", ShaftWith(R"("features": [{"id": 1, "type": 917, "axes": [{"id": 2, "from": [0, 0, 0]}]}])"),
       InShaft("features[0].axes[0].to: missing")},
      // Surfaces.
      {"surface without kind", SurfaceWith(R"("id": 11)"), InShaft("surfaces[0].kind: missing")},
      {"cylinder without frame", SurfaceWith(R"("id": 11, "kind": "cylinder", "radius": 5)"),
       InShaft("surfaces[0].origin: missing")},
      {"revolution without axis direction",
       SurfaceWith(R"("id": 11, "kind": "revolution", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0])"),
       InShaft("surfaces[0].z: missing")},
      {"part of a plane's frame", SurfaceWith(R"("id": 11, "kind": "plane", "origin": [0, 0, 0], "x": [1, 0, 0])"),
       InShaft("surfaces[0].y: missing (origin, x, y and z come together)")},
      {"zero frame vector",
       SurfaceWith(R"("id": 11, "kind": "cone", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, -0.0, 0],)"
                   R"( "z": [0, 0, 1], "angle": 0.5)"),
       InShaft("surfaces[0].y: must not be the zero vector")},
      {"cylinder without radius", CylinderWith(R"("shared": "bore")"), InShaft("surfaces[0].radius: missing")},
      {"negative radius", CylinderWith(R"("radius": -5)"), InShaft("surfaces[0].radius: must not be negative")},
      {"radius as text", CylinderWith(R"("radius": "5")"), InShaft("surfaces[0].radius: must be a number")},
      {"cone without angle", SurfaceWith(R"("id": 11, "kind": "cone", )" + std::string(kFrame)),
       InShaft("surfaces[0].angle: missing")},
      {"torus without tube", SurfaceWith(R"("id": 11, "kind": "torus", "radius": 9, )" + std::string(kFrame)),
       InShaft("surfaces[0].tube: missing")},
      {"negative tube", SurfaceWith(R"("id": 11, "kind": "torus", "radius": 9, "tube": -1, )" + std::string(kFrame)),
       InShaft("surfaces[0].tube: must not be negative")},
      {"negative radius on a plane", SurfaceWith(R"("id": 11, "kind": "plane", "radius": -1)"),
       InShaft("surfaces[0].radius: must not be negative")},
      {"orientation zero", CylinderWith(R"("radius": 5, "orientation": 0)"),
       InShaft("surfaces[0].orientation: must be 1 or -1")},
      {"orientation as text", CylinderWith(R"("radius": 5, "orientation": "-1")"),
       InShaft("surfaces[0].orientation: must be 1 or -1")},
      {"range of one pair", CylinderWith(R"("radius": 5, "range": [[0, 0]])"),
       InShaft("surfaces[0].range: must be [[u0, v0], [u1, v1]]")},
      {"range pair of three", CylinderWith(R"("radius": 5, "range": [[0, 0], [1, 2, 3]])"),
       InShaft("surfaces[0].range[1]: must be an array of 2 numbers")},
      {"curve point bad",
       SurfaceWith(R"("id": 11, "kind": "revolution", "curve": [[1, 0, 0], [1, 0]], )" + std::string(kFrame)),
       InShaft("surfaces[0].curve[1]: must be an array of 3 numbers")},
      {"empty shared text", CylinderWith(R"("radius": 5, "shared": "")"),
       InShaft("surfaces[0].shared: must not be empty")},
      {"quilt without surfaces", ShaftWith(R"("quilts": [{"id": 90}])"), InShaft("quilts[0].surfaces: missing")},
      {"quilt surface bad",
       ShaftWith(R"("quilts": [{"id": 90, "surfaces": [{"id": 91, "kind": "plane"}, {"id": 92, "kind": "torus", )" +
                 std::string(kFrame) + R"(, "radius": -2, "tube": 1}]}])"),
       InShaft("quilts[0].surfaces[1].radius: must not be negative")},
      // Groups.
      {"group without name", ShaftWith(R"("features": [{"id": 1, "type": 917}], "groups": [{"features": [1]}])"),
       InShaft("groups[0].name: missing")},
      {"group of an unknown feature",
       ShaftWith(R"("features": [{"id": 1, "type": 917}], "groups": [{"name": "G", "features": [1, 2]}])"),
       InShaft("groups[0].features[1]: no feature with id 2 in the model")},
      {"group member that is a surface",
       ShaftWith(R"("surfaces": [{"id": 1, "kind": "plane"}], "groups": [{"name": "G", "features": [1]}])"),
       InShaft("groups[0].features[0]: no feature with id 1 in the model")},
      {"feature in two groups",
       ShaftWith(R"("features": [{"id": 1, "type": 917}, {"id": 2, "type": 917}],)"
                 R"( "groups": [{"name": "G", "features": [1]}, {"name": "H", "features": [2, 1]}])"),
       InShaft(R"(groups[1].features[1]: feature 1 is already in group "G")")},
      {"feature twice in a group",
       ShaftWith(R"("features": [{"id": 1, "type": 917}], "groups": [{"name": "G", "features": [1, 1]}])"),
       InShaft("groups[0].features[1]: feature 1 is listed twice")},
      {"duplicate group name",
       ShaftWith(R"("features": [{"id": 1, "type": 917}, {"id": 2, "type": 917}],)"
                 R"( "groups": [{"name": "G", "features": [1]}, {"name": "G", "features": [2]}])"),
       InShaft("groups[1].name: another group of the model has this name")},
      // Components.
      {"cycle of two", kTwoModels,
       R"(models.json: model "a": features[0].model: components form a cycle: "a" -> "b" -> "a")"},
      {"cycle below the top",
       R"({"models": [{"name": "a", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "b"}]},)"
       R"( {"name": "b", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "c"}]},)"
       R"( {"name": "c", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "b"}]}]})",
       R"(models.json: model "b": features[0].model: components form a cycle: "b" -> "c" -> "b")"},
      {"model placing itself", ShaftWith(R"("features": [{"id": 1, "type": "component", "model": "shaft"}])"),
       InShaft(R"(features[0].model: components form a cycle: "shaft" -> "shaft")")},
  };
  // Every case starts from a store already holding "kept" as its current model, so a refusal can
  // be checked to leave the store as it was.
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.what);
    ModelStore store;
    store.current = store.add("kept", PRO_MDL_PART);
    std::string error;
    // The name passed here, "models.json", is what each expected message starts with.
    EXPECT_FALSE(standin::ModelTextRead(bad.text, "models.json", store, &error));
    // Only the "not JSON" case ends in a space; the rest of its text comes from the JSON parser,
    // so rfind at position 0 checks just that the error starts with it.
    if (bad.message.back() == ' ') {  // the parser's own words follow
      EXPECT_EQ(error.rfind(bad.message, 0), 0u) << error;
    } else {
      EXPECT_EQ(error, bad.message);
    }
    // Each message is one line, with no newline anywhere in it.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A refused file changes nothing.
    ASSERT_EQ(store.models().size(), 1u);
    // The current model also stays "kept" after a refusal.
    EXPECT_EQ(store.current, store.find("kept"));
  }
}

// Every field the format has, with the optional ones present in one place
// and absent in another.
const char kEveryField[] = R"({
  "current": "pump",
  "models": [
    {"name": "bolt", "type": 37},
    {"name": "pump", "type": "assembly",
     "features": [
       {"id": 3, "type": "component", "model": "shaft"},
       {"id": 4, "type": 1000, "model": "bolt"},
       {"id": 5, "type": 917, "axes": [{"id": 6, "from": [0, 0, -5], "to": [0, 0, 105]}]}
     ]},
    {"name": "shaft", "type": "part",
     "features": [
       {"id": 7, "type": "datum_axis", "axes": [{"id": 8, "from": [1.5, 2, 3], "to": [1.5, 2, 4]},
                                               {"id": 9, "from": [0, 0, 0], "to": [0.1, 0.2, 0.3]}],
        "surface": 11},
       {"id": 10, "type": 917}
     ],
     "surfaces": [
       {"id": 11, "kind": "cylinder", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 2],
        "radius": 5.0, "range": [[0, 0], [3.14159265358979, 20]], "orientation": -1, "shared": "bore-1"},
       {"id": 12, "kind": "plane"},
       {"id": 13, "kind": "cone", "origin": [1, 2, 3], "x": [0, 1, 0], "y": [0, 0, 1], "z": [1, 0, 0], "angle": -0.25,
        "orientation": 1},
       {"id": 14, "kind": "torus", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
        "radius": 9, "tube": 0},
       {"id": 15, "kind": "revolution", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
        "curve": [[1, 0, 0], [2, 0, 5]]},
       {"id": 16, "kind": "revolution", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
        "curve": []},
       {"id": 17, "kind": "revolution", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1]},
       {"id": 18, "kind": 99, "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1], "radius": 1e-300}
     ],
     "quilts": [
       {"id": 90, "surfaces": [
         {"id": 91, "kind": "cylinder", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 2],
          "radius": 5.0, "shared": "bore-1"}]},
       {"id": 95, "surfaces": []}
     ],
     "groups": [{"name": "AXES_DIAM_10.0", "features": [10, 7]}, {"name": "EMPTY", "features": []}]}
  ]
})";

// Compares every stored field of two surfaces; for the quilt only whether one is set, since
// pointers into two stores never match.
void ExpectSameSurface(const Surface& a, const Surface& b) {
  SCOPED_TRACE("surface " + std::to_string(a.id));
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.angle, b.angle);
  EXPECT_EQ(a.tube, b.tube);
  EXPECT_EQ(a.has_curve, b.has_curve);
  EXPECT_EQ(a.curve, b.curve);
  EXPECT_EQ(a.range, b.range);
  EXPECT_EQ(a.orientation, b.orientation);
  EXPECT_EQ(a.shared, b.shared);
  // The quilt pointers themselves are compared by the caller through the quilt lists.
  EXPECT_EQ(a.quilt == nullptr, b.quilt == nullptr);
}

// Compares two stores model by model in the same order, so a write must keep the order of models,
// features, surfaces, quilts and groups.
void ExpectSameModels(const ModelStore& a, const ModelStore& b) {
  ASSERT_EQ(a.models().size(), b.models().size());
  // The current model is compared by its name, since the two stores hold different objects.
  EXPECT_EQ(a.current == nullptr, b.current == nullptr);
  if (a.current != nullptr && b.current != nullptr) {
    EXPECT_EQ(a.current->name, b.current->name);
  }
  for (size_t m = 0; m < a.models().size(); ++m) {
    const Model& ma = *a.models()[m];
    const Model& mb = *b.models()[m];
    SCOPED_TRACE("model " + ma.name);
    EXPECT_EQ(ma.name, mb.name);
    EXPECT_EQ(ma.type, mb.type);
    ASSERT_EQ(ma.features.size(), mb.features.size());
    for (size_t i = 0; i < ma.features.size(); ++i) {
      const standin::Feature& fa = *ma.features[i];
      const standin::Feature& fb = *mb.features[i];
      SCOPED_TRACE("feature " + std::to_string(fa.id));
      EXPECT_EQ(fa.id, fb.id);
      EXPECT_EQ(fa.type, fb.type);
      EXPECT_EQ(fa.surface, fb.surface);
      ASSERT_EQ(fa.component == nullptr, fb.component == nullptr);
      if (fa.component != nullptr) {
        EXPECT_EQ(fa.component->name, fb.component->name);
        // The component must point into store b itself, not back into a, so a read links
        // components within its own store.
        EXPECT_TRUE(b.holds(fb.component));
      }
      ASSERT_EQ(fa.axes.size(), fb.axes.size());
      for (size_t j = 0; j < fa.axes.size(); ++j) {
        EXPECT_EQ(fa.axes[j]->id, fb.axes[j]->id);
        EXPECT_EQ(fa.axes[j]->from, fb.axes[j]->from);
        EXPECT_EQ(fa.axes[j]->to, fb.axes[j]->to);
      }
    }
    ASSERT_EQ(ma.surfaces.size(), mb.surfaces.size());
    for (size_t i = 0; i < ma.surfaces.size(); ++i) ExpectSameSurface(*ma.surfaces[i], *mb.surfaces[i]);
    ASSERT_EQ(ma.quilts.size(), mb.quilts.size());
    for (size_t i = 0; i < ma.quilts.size(); ++i) {
      EXPECT_EQ(ma.quilts[i]->id, mb.quilts[i]->id);
      ASSERT_EQ(ma.quilts[i]->surfaces.size(), mb.quilts[i]->surfaces.size());
      for (size_t j = 0; j < ma.quilts[i]->surfaces.size(); ++j)
        ExpectSameSurface(*ma.quilts[i]->surfaces[j], *mb.quilts[i]->surfaces[j]);
    }
    ASSERT_EQ(ma.groups.size(), mb.groups.size());
    for (size_t i = 0; i < ma.groups.size(); ++i) {
      EXPECT_EQ(ma.groups[i].name, mb.groups[i].name);
      EXPECT_EQ(ma.groups[i].features, mb.groups[i].features);
    }
  }
}

// Reads a file using every field, checks what the read made of it, then writes it, reads that back
// and writes again.
TEST(ModelFileRoundTrip, ReadsEveryFieldAndWritesItBack) {
  ModelStore first;
  std::string error;
  ASSERT_TRUE(standin::ModelTextRead(kEveryField, "every.json", first, &error)) << error;

  // What the read made of it.
  ASSERT_EQ(first.models().size(), 3u);
  Model* pump = first.find("pump");
  Model* shaft = first.find("shaft");
  ASSERT_NE(shaft, nullptr);
  // "current" names the model the read makes current.
  EXPECT_EQ(first.current, pump);
  EXPECT_EQ(pump->type, PRO_MDL_ASSEMBLY);
  // A model type given only as a code (37) is kept as that integer.
  EXPECT_EQ(first.find("bolt")->type, 37);
  EXPECT_EQ(pump->features[0]->component, shaft);
  // Type code 1000 with a "model" reads as a component, matching the "component given by its code"
  // case, which needs a model.
  EXPECT_EQ(pump->features[1]->type, PRO_FEAT_COMPONENT);
  EXPECT_EQ(pump->features[1]->component, first.find("bolt"));
  EXPECT_EQ(shaft->features[0]->type, PRO_FEAT_DATUM_AXIS);
  EXPECT_EQ(shaft->features[0]->surface, 11);
  // Axes are found by id across the model's features; axis 9 is the second axis of feature 7.
  EXPECT_EQ(shaft->axis(9)->to, (standin::Vec3{0.1, 0.2, 0.3}));
  const Surface& cylinder = *shaft->surface(11);
  // The cylinder's z of [0, 0, 2] is stored unchanged.
  EXPECT_EQ(cylinder.z, (standin::Vec3{0, 0, 2}));  // as written, not normalised
  // The range [[u0, v0], [u1, v1]] is stored flat as u0, v0, u1, v1.
  EXPECT_EQ(cylinder.range, (std::array<double, 4>{0, 0, 3.14159265358979, 20}));
  EXPECT_EQ(cylinder.orientation, -1);
  // Plane 12 gives no origin, x, y or z, so it has no frame.
  EXPECT_FALSE(shaft->surface(12)->has_frame());
  EXPECT_EQ(shaft->surface(13)->angle, -0.25);
  // A tube of 0 is accepted; only a negative tube is refused.
  EXPECT_EQ(shaft->surface(14)->tube, 0.0);
  // An empty curve ([]) still counts as a curve, unlike surface 17, which has none at all.
  EXPECT_TRUE(shaft->surface(16)->has_curve);
  EXPECT_FALSE(shaft->surface(17)->has_curve);
  // An unknown kind code (99) is kept as the integer.
  EXPECT_EQ(shaft->surface(18)->type, 99);
  ASSERT_NE(shaft->shared_surfaces("bore-1"), nullptr);
  // "bore-1" links surface 11 and quilt surface 91, so surfaces inside quilts take part in
  // sharing.
  EXPECT_EQ(shaft->shared_surfaces("bore-1")->size(), 2u);
  EXPECT_EQ(shaft->surface(91)->quilt, shaft->quilt(90));
  EXPECT_EQ(shaft->group_of(7), shaft->group("AXES_DIAM_10.0"));
  // The highest id in "shaft" is quilt 95, so the next free id is 96; ids in "pump" do not count.
  EXPECT_EQ(shaft->next_id(), 96);

  std::string written;
  standin::ModelFileWrite(first, &written);
  ModelStore second;
  ASSERT_TRUE(standin::ModelTextRead(written, "written.json", second, &error)) << error << "\n" << written;
  // The second read must equal the first in every compared field.
  ExpectSameModels(first, second);
  std::string rewritten;
  standin::ModelFileWrite(second, &rewritten);
  // Writing the re-read store gives the same text again, so one write and read loses nothing the
  // writer emits.
  EXPECT_EQ(rewritten, written);

  // Names where the format has them, integers otherwise; absent stays absent.
  nlohmann::json file = nlohmann::json::parse(written);
  // Model order is kept: bolt, pump, shaft. Bolt's type has no name, so it stays 37, while pump's
  // is written as "assembly".
  EXPECT_EQ(file["models"][0]["type"], 37);
  EXPECT_EQ(file["models"][1]["type"], "assembly");
  EXPECT_EQ(file["models"][1]["features"][1]["type"], "component");
  // Feature type 917 stays an integer, while 1000 is written back as "component".
  EXPECT_EQ(file["models"][1]["features"][2]["type"], 917);
  // A feature without axes is written without the "axes" key.
  EXPECT_FALSE(file["models"][1]["features"][0].contains("axes"));
  // Model 2 is "shaft"; its surfaces are written in file order, so index 7 is surface 18 and index
  // 6 is surface 17.
  const nlohmann::json& surfaces = file["models"][2]["surfaces"];
  EXPECT_EQ(surfaces[0]["kind"], "cylinder");
  EXPECT_EQ(surfaces[7]["kind"], 99);
  // A plane with neither frame nor options is written as just its id and kind.
  EXPECT_EQ(surfaces[1], (nlohmann::json{{"id", 12}, {"kind", "plane"}}));
  for (const char* absent : {"radius", "angle", "tube", "curve", "range", "orientation", "shared"})
    EXPECT_FALSE(surfaces[6].contains(absent)) << absent;
  // Surface 16's empty curve is written back as an empty array, not left out.
  EXPECT_EQ(surfaces[5]["curve"], nlohmann::json::array());
  // Bolt has no features, so "features" is left out rather than written empty.
  EXPECT_FALSE(file["models"][0].contains("features"));
}

// Runs the axis plug-in through the host on a plate and checks that the saved file holds the
// feature, axis and group the pick added.
TEST(ModelFileRoundTrip, FileWrittenAfterPickHoldsWhatThePickAdded) {
  // One bore stored as two cylinder halves 11 and 12, both radius 5 and both "bore"; their u
  // ranges are 0 to π and π to 2π, and v runs 0 to 20.
  const char kPlate[] = R"({"current": "plate", "models": [{"name": "plate", "type": "part", "surfaces": [
      {"id": 11, "kind": "cylinder", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
       "radius": 5, "range": [[0, 0], [3.14159265358979, 20]], "shared": "bore"},
      {"id": 12, "kind": "cylinder", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
       "radius": 5, "range": [[3.14159265358979, 0], [6.28318530717959, 20]], "shared": "bore"}]}]})";
  std::string written;
  {
    standin::Host host;
    std::string error;
    ASSERT_TRUE(standin::ModelTextRead(kPlate, "plate.json", host.store, &error)) << error;
    // Starts the host with the plug-in's two entry points and its text directory; 0 means it
    // started.
    ASSERT_EQ(host.start({&user_initialize_plus, &user_terminate_plus}, ROTAFIND_SOURCE_DIR "/axis_plugin/text"), 0);
    // The plug-in's printed output is captured and dropped so it stays out of the test log.
    testing::internal::CaptureStdout();
    int picked = host.pick("Rotafind");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(picked, 0);
    ASSERT_EQ(host.added_features.size(), 1u);
    // The host must have seen no misuse; on failure its report says what it saw.
    EXPECT_FALSE(standin::PluginMisbehaved(host)) << standin::HostReport(host);
    standin::ModelFileWrite(host.store, &written);
  }
  ModelStore saved;
  std::string error;
  ASSERT_TRUE(standin::ModelTextRead(written, "saved.json", saved, &error)) << error;
  const Model& plate = *saved.find("plate");
  ASSERT_EQ(plate.features.size(), 1u);
  const standin::Feature& made = *plate.features[0];
  // The plate already uses ids 11 and 12, so the new feature gets 13 and its axis 14.
  EXPECT_EQ(made.id, 13);
  EXPECT_EQ(made.type, PRO_FEAT_DATUM_AXIS);
  EXPECT_EQ(made.surface, 11);
  ASSERT_EQ(made.axes.size(), 1u);
  EXPECT_EQ(made.axes[0]->id, 14);
  EXPECT_EQ(made.axes[0]->from, (standin::Vec3{0, 0, 0}));
  // The expected axis runs from the cylinders' origin along their z direction over the v range 0
  // to 20.
  EXPECT_EQ(made.axes[0]->to, (standin::Vec3{0, 0, 20}));
  ASSERT_EQ(plate.groups.size(), 1u);
  // The expected group name carries 10.0, twice the radius of 5.
  EXPECT_EQ(plate.groups[0].name, "AXES_DIAM_10.0");
  EXPECT_EQ(plate.groups[0].features, std::vector<int>{13});
  // The new feature's type is written by name, not by its code.
  EXPECT_NE(written.find(R"("type": "datum_axis")"), std::string::npos) << written;
}

// A chain of assemblies, each placing the next; the last places a part, or
// with a cycle the first again.
std::string Chain(int depth, bool cycle) {
  // m0 is current so a walk starts at the top of the chain.
  std::string text = R"({"current": "m0", "models": [)";
  for (int i = 0; i < depth; ++i) {
    // For i = depth - 1 the placed model is "leaf", or "m0" when a cycle is wanted.
    std::string placed = i + 1 < depth ? "m" + std::to_string(i + 1) : cycle ? "m0" : "leaf";
    text += R"({"name": "m)" + std::to_string(i) + R"(", "type": "assembly", "features": [{"id": 1, "type": 917},)" +
            R"( {"id": 2, "type": "component", "model": ")" + placed + R"("}]}, )";
  }
  // Each loop pass leaves a trailing ", ", so "leaf" closes the list as the last model.
  return text + R"({"name": "leaf", "type": "part"}]})";
}

// 5000 levels of components must load, and the same chain closed into a loop must be refused with
// a shortened message.
TEST(ModelFileComponents, DeepNestingLoadsAndADeepCycleIsRefused) {
  const int kDepth = 5000;
  ModelStore store;
  std::string error;
  ASSERT_TRUE(standin::ModelTextRead(Chain(kDepth, false), "deep.json", store, &error)) << error;
  int depth = 0;
  const Model* model = store.current;
  // Follows each assembly's component at features[1] and counts assemblies until a non-assembly,
  // which must be "leaf".
  for (; model != nullptr && model->type == PRO_MDL_ASSEMBLY; ++depth) model = model->features[1]->component;
  EXPECT_EQ(depth, kDepth);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "leaf");

  // The refused read reuses the store that holds the loaded chain.
  EXPECT_FALSE(standin::ModelTextRead(Chain(kDepth, true), "deep.json", store, &error));
  // A long cycle lists the first three and last three names, with "..." between, then returns to
  // "m0" and gives the count, 5000 models.
  EXPECT_EQ(error,
            R"(deep.json: model "m0": features[1].model: components form a cycle: "m0" -> "m1" -> "m2" -> ... -> )"
            R"("m4997" -> "m4998" -> "m4999" -> "m0" (5000 models))");
}

// Two paths reaching one model, here "bolt" and "right", must not be taken for a cycle.
TEST(ModelFileComponents, SharedComponentIsNoCycle) {
  // Two assemblies placing one part, and one placing the other: a diamond.
  const char kDiamond[] = R"({"models": [
      {"name": "top", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "left"},
                                                       {"id": 2, "type": "component", "model": "right"}]},
      {"name": "left", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "bolt"},
                                                        {"id": 2, "type": "component", "model": "right"}]},
      {"name": "right", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "bolt"}]},
      {"name": "bolt", "type": "part"}]})";
  ModelStore store;
  std::string error;
  EXPECT_TRUE(standin::ModelTextRead(kDiamond, "diamond.json", store, &error)) << error;
  // With no "current" field, no model is made current.
  EXPECT_EQ(store.current, nullptr);
}

// Each test gets its own fresh temporary directory, removed with all it holds afterwards.
class ModelFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "model_file_XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the directory's name is read from pattern after the
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ModelFileOnDisk, SavesAndReadsBackAndNamesFilesItCannotUse) {
  ModelStore store;
  std::string error;
  ASSERT_TRUE(standin::ModelTextRead(kEveryField, "every.json", store, &error)) << error;
  std::string path = (dir_ / "out.json").string();
  // An existing file with other text must be replaced by the save.
  std::ofstream(path) << "old text";
  ASSERT_TRUE(standin::ModelFileSave(store, path, &error)) << error;
  ModelStore loaded;
  ASSERT_TRUE(standin::ModelFileRead(path, loaded, &error)) << error;
  ExpectSameModels(store, loaded);
  // After the save the directory must hold only out.json, with no file left from the save's steps.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "a partial file was left behind";

  // The parent directory "none" does not exist, so both reading and saving here fail.
  std::string missing = (dir_ / "none" / "in.json").string();
  EXPECT_FALSE(standin::ModelFileRead(missing, loaded, &error));
  // A read failure gives the path, "cannot be read: ", then the system's reason.
  EXPECT_EQ(error, missing + ": cannot be read: No such file or directory");
  // Reading a directory fails too, but its reason depends on the system, so only the start is
  // checked.
  EXPECT_FALSE(standin::ModelFileRead(dir_.string(), loaded, &error));
  EXPECT_EQ(error.rfind(dir_.string() + ": cannot be read: ", 0), 0u) << error;
  // Failed reads leave what the earlier successful read loaded: still three models.
  EXPECT_EQ(loaded.models().size(), 3u);

  EXPECT_FALSE(standin::ModelFileSave(store, missing, &error));
  EXPECT_EQ(error, missing + ": cannot be written: No such file or directory");
  std::filesystem::create_directory(dir_ / "taken");
  // Saving onto a path that is a directory must fail with a "cannot be written" message.
  EXPECT_FALSE(standin::ModelFileSave(store, (dir_ / "taken").string(), &error));
  EXPECT_EQ(error.rfind((dir_ / "taken").string() + ": cannot be written: ", 0), 0u) << error;
  // The failed save must leave no "taken.partial" file beside the target.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "taken.partial"));
}

}  // namespace
