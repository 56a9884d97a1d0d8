// The standin-host program, run as a user runs it: its exit status, its
// standard output (the plug-in's alone) and its report on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "standin_host/host_report.h"
#include "standin_host/model_file.h"

namespace {

// A part whose bore is stored as two halves: one pick makes one axis and its
// group.
const char kPlate[] = R"({"current": "plate", "models": [{"name": "plate", "type": "part", "surfaces": [
    {"id": 1, "kind": "plane"},
    {"id": 11, "kind": "cylinder", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
     "radius": 5, "range": [[0, 0], [3.14159265358979, 20]], "shared": "bore"},
    {"id": 12, "kind": "cylinder", "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
     "radius": 5, "range": [[3.14159265358979, 0], [6.28318530717959, 20]], "shared": "bore"}]}]})";

// Builds the exact text the plug-in prints at the end of one pass: two blank lines, a 58-star
// banner around the title, the counts in the order seen, kept, found, created, then two star
// lines. Tests join one block per pass and compare stdout whole. For kPlate, SummaryBlock(3, 2, 0,
// 1) means three surfaces seen (the plane and both halves of the bore), two revolved ones kept, no
// axis found and one created.
std::string SummaryBlock(int seen, int kept, int found, int created) {
  const std::string stars(58, '*');
  return "\n\n" + stars + "\n******************* Rotafind Summary *********************\n" + stars +
         "\nTotal Surfaces found = " + std::to_string(seen) + "\nRev Surfaces found = " + std::to_string(kept) +
         "\nAxes found = " + std::to_string(found) + "\nAxes Created = " + std::to_string(created) + "\n" + stars +
         "\n" + stars + "\n";
}

// Wraps the word in single quotes so the shell passes it as one argument, and turns each embedded
// quote into '\'' (close, escaped quote, reopen). For example, a'b becomes 'a'\''b'. Run quotes
// every argument and path this way, so names with spaces or quotes reach the program unchanged.
std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Reads the whole file as bytes, so output is compared exactly as written, line endings included.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The outcome of one run. status stays -1 unless the program exited normally, so a run killed by a
// signal never matches an expected 0 to 3.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Gives each test a fresh private temporary directory for model files, saved files and the
// captured output. TearDown removes it, so no test sees another's files.
class StandinCli : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why it gets pattern.data() and why dir_ is
    // taken from pattern afterwards. The ASSERT stops the test when no directory could be made.
    std::string pattern = (std::filesystem::temp_directory_path() / "standin_cli_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes text under name in the test's directory and returns the full path to pass as an
  // argument. Writing the same name again replaces the file.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  // Runs standin-host through the shell, sending stdout and stderr to files in dir_, so each can
  // be read back whole and kept apart. Each run overwrites the previous run's two files.
  Ran Run(const std::vector<std::string>& args) {
    std::string command = ShellQuoted(ROTAFIND_BIN_DIR "/standin-host");
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted((dir_ / "stdout").string()) + " 2>" + ShellQuoted((dir_ / "stderr").string());
    int raw = std::system(command.c_str());
    Ran ran;
    // std::system returns a wait status, not the exit code, so it is decoded here. Any abnormal
    // end becomes -1.
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = FileText(dir_ / "stdout");
    ran.err = FileText(dir_ / "stderr");
    return ran;
  }

  std::filesystem::path dir_;
};

// The report on stderr names the new feature 13 and its axis 14, both above the file's highest id
// 12. The group's name carries the diameter, 10.0, from the radius of 5.
TEST_F(StandinCli, PickOnAPartPrintsThePluginSummaryAndReportsWhatItAdded) {
  Ran ran = Run({Write("plate.json", kPlate)});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, SummaryBlock(3, 2, 0, 1));
  EXPECT_EQ(ran.err,
            "model \"plate\": datum axis feature 13 (axis 14) through surface 11\n"
            "model \"plate\": group AXES_DIAM_10.0 holds feature 13\n"
            "pick added 1 datum axis feature and 1 group\n");
}

// The shipped examples, every file of examples/, as scripts/demo runs the
// first: every pass, bottom-up, and the report of what was added, with
// nothing refused, misused or left unreleased; in the sanitizer build each
// whole run is checked for leaks too.
TEST_F(StandinCli, ShippedExamplesEndToEnd) {
  // file is a name inside examples/. out is the whole stdout expected. reported holds fragments
  // that must each appear somewhere in stderr, not the full report.
  struct Case {
    const char* file;
    std::string out;
    std::vector<std::string> reported;
  };
  // Each SummaryBlock is one pass, so the number and order of blocks fix how many passes ran and
  // in what order.
  const std::vector<Case> cases = {
      {"demo_assembly.json",
       SummaryBlock(23, 16, 1, 7) + SummaryBlock(12, 10, 0, 2) + SummaryBlock(0, 0, 0, 0) + SummaryBlock(8, 6, 0, 1) +
           SummaryBlock(8, 6, 1, 0) + SummaryBlock(0, 0, 1, 0),
       {"model \"housing\": group AXES_DIAM_8.0 holds features ", "pick added 10 datum axis features and 6 groups"}},
      // Off the coordinate axes, each new axis goes through the largest
      // piece of its line, and the pin's second pass finds the first one's.
      {"oblique_linkage.json",
       SummaryBlock(22, 18, 1, 5) + SummaryBlock(5, 4, 0, 1) + SummaryBlock(5, 4, 1, 0) + SummaryBlock(0, 0, 0, 0),
       {"model \"bracket\": datum axis feature 173 (axis 174) through surface 121\n",
        "model \"bracket\": group AXES_NOT_CYLINDRICAL holds feature 181\n",
        "model \"pin\": group AXES_DIAM_6.0 holds feature 206\n", "pick added 6 datum axis features and 6 groups"}},
      {"nested_assembly.json",
       SummaryBlock(2, 2, 0, 1) + SummaryBlock(4, 4, 0, 2) + SummaryBlock(0, 0, 0, 0) + SummaryBlock(6, 6, 0, 3) +
           SummaryBlock(0, 0, 0, 0),
       {"model \"C\": group AXES_DIAM_8.0 holds feature 16\n", "pick added 6 datum axis features and 6 groups"}},
  };
  // A model file added to examples/ gets a case here too.
  for (const auto& entry : std::filesystem::directory_iterator(ROTAFIND_SOURCE_DIR "/examples")) {
    // Only .json files need a case. This check runs before any case, so a new example without a
    // case fails even when every listed case passes.
    if (entry.path().extension() != ".json") continue;
    std::string file = entry.path().filename().string();
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return file == c.file; }))
        << "no case for examples/" << file;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Runs the example straight from the source tree.
    Ran ran = Run({std::string(ROTAFIND_SOURCE_DIR "/examples/") + c.file});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, c.out);
    // Fragments are matched with find, so their order within stderr is not checked.
    for (const std::string& line : c.reported) EXPECT_NE(ran.err.find(line), std::string::npos) << ran.err;
    // These prefixes mark a host refusal, a plug-in misuse and resources left unreleased. A
    // shipped example must produce none of them.
    for (const char* never : {"refused:", "misuse:", "unreleased"})
      EXPECT_EQ(ran.err.find(never), std::string::npos) << never << " in\n" << ran.err;
  }
}

TEST_F(StandinCli, SavedFileHoldsThePickAndRunsASecondPick) {
  std::string saved = (dir_ / "saved.json").string();
  Ran first = Run({Write("plate.json", kPlate), "--save", saved});
  ASSERT_EQ(first.status, 0) << first.err;
  standin::ModelStore store;
  std::string error;
  // Reads the saved file directly, without the program, to check that feature 13 is tied to
  // surface 11 and that its group was stored.
  ASSERT_TRUE(standin::ModelFileRead(saved, store, &error)) << error;
  ASSERT_NE(store.current, nullptr);
  ASSERT_NE(store.current->feature(13), nullptr);
  EXPECT_EQ(store.current->feature(13)->surface, 11);
  EXPECT_NE(store.current->group("AXES_DIAM_10.0"), nullptr);
  // A snapshot taken before the second run. Equal text afterwards shows that saving over the same
  // path changed nothing.
  std::string after_first = FileText(saved);

  // The second pick finds the axis the first one made, and adds nothing.
  Ran second = Run({saved, "--save", saved});
  EXPECT_EQ(second.status, 0) << second.err;
  // One axis found and none created: the saved feature is recognised, not made again.
  EXPECT_EQ(second.out, SummaryBlock(3, 2, 1, 0));
  EXPECT_EQ(second.err, "pick added 0 datum axis features and 0 groups\n");
  EXPECT_EQ(FileText(saved), after_first);
}

// A new hole of a diameter already grouped gets its axis, but its group's
// name is taken: the report says so, and as no rule was broken the run
// still exits 0.
TEST_F(StandinCli, RefusedGroupIsReportedWithItsReason) {
  // The plate already holds datum axis feature 20 in group AXES_DIAM_10.0. The new bore at x = 30
  // has radius 5, so its diameter is 10 and it asks for the same group name.
  const char kGrouped[] = R"({"current": "plate", "models": [{"name": "plate", "type": "part",
    "features": [{"id": 20, "type": "datum_axis", "axes": [{"id": 21, "from": [0, 0, 0], "to": [0, 0, 20]}]}],
    "groups": [{"name": "AXES_DIAM_10.0", "features": [20]}],
    "surfaces": [
    {"id": 11, "kind": "cylinder", "origin": [30, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
     "radius": 5, "range": [[0, 0], [3.14159265358979, 20]], "shared": "bore"},
    {"id": 12, "kind": "cylinder", "origin": [30, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1],
     "radius": 5, "range": [[3.14159265358979, 0], [6.28318530717959, 20]], "shared": "bore"}]}]})";
  Ran ran = Run({Write("grouped.json", kGrouped)});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, SummaryBlock(2, 2, 1, 1));
  // The refused line comes right after the count line. The call number between them varies, so the
  // line is matched in two parts.
  EXPECT_NE(ran.err.find("pick added 1 datum axis feature and 0 groups\nrefused: call "), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find(", ProLocalGroupCreate: model \"plate\": group AXES_DIAM_10.0 not created: the name is "
                         "taken in the model\n"),
            std::string::npos)
      << ran.err;
  // A refused creation is not a misuse of the toolkit, so no misuse line may appear and the exit
  // status stays 0.
  EXPECT_EQ(ran.err.find("misuse"), std::string::npos) << ran.err;
}

TEST_F(StandinCli, BadModelFileExitsTwoWithOneMessageAndNoPick) {
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    std::string names;
  };
  const std::vector<Case> cases = {
      {"no such file", "", "cannot be read"},
      {"not JSON", "{\"models\": [", "not JSON"},
      {"negative radius",
       R"({"current": "plate", "models": [{"name": "plate", "type": "part", "surfaces": [{"id": 11, "kind": "torus",)"
       R"( "origin": [0, 0, 0], "x": [1, 0, 0], "y": [0, 1, 0], "z": [0, 0, 1], "radius": -5, "tube": 1}]}]})",
       R"(model "plate": surfaces[0].radius: must not be negative)"},
      {"unknown current", R"({"current": "pump", "models": [{"name": "plate", "type": "part"}]})",
       R"(current: no model named "pump")"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.what);
    // An empty text means nothing is written, so the path names a missing file.
    std::string path = bad.text.empty() ? (dir_ / "missing.json").string() : Write("bad.json", bad.text);
    std::string saved = (dir_ / "saved.json").string();
    Ran ran = Run({path, "--save", saved});
    // Exit 2 marks bad input. Empty stdout shows no pass ran, one newline in stderr means a single
    // message, and a missing save file shows nothing was saved.
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    // Each message begins with the file's path and ": ".
    EXPECT_NE(ran.err.find(path + ": "), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find(bad.names), std::string::npos) << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_FALSE(std::filesystem::exists(saved));
  }
}

TEST_F(StandinCli, BadCommandLineExitsTwo) {
  std::string plate = Write("plate.json", kPlate);
  // The cases are no arguments, an unknown option, two model files, --save without its path, and a
  // --language value that is a relative path. Only status 2, empty stdout and some message on
  // stderr are checked.
  const std::vector<std::vector<std::string>> cases = {
      {}, {plate, "--bogus"}, {plate, plate}, {plate, "--save"}, {plate, "--language", "../en"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    Ran ran = Run(args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_NE(ran.err, "");
  }
}

// Exit 1 here separates a module that cannot load or run from a bad model file or command line,
// which exit 2.
TEST_F(StandinCli, ModuleThatCannotRunExitsOne) {
  std::string plate = Write("plate.json", kPlate);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string names;
  };
  const std::vector<Case> cases = {
      {"no such module", {plate, "--module", "/nonexistent/axis_plugin.so"}, "/nonexistent/axis_plugin.so"},
      {"not a module", {plate, "--module", plate}, plate},
      // Without its texts the plug-in adds no button to pick.
      {"language without texts", {plate, "--language", "xx"}, "no push button Rotafind"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.what);
    Ran ran = Run(bad.args);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_NE(ran.err.find(bad.names), std::string::npos) << ran.err;
  }
}

TEST_F(StandinCli, WithoutCurrentModelThePickRunsAndDoesNothing) {
  // With no current model no pass runs, so stdout stays empty, but the host still reports that
  // nothing was added.
  Ran ran = Run({Write("parts.json", R"({"models": [{"name": "plate", "type": "part"}]})")});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "");
  EXPECT_NE(ran.err.find("pick added 0 datum axis features and 0 groups\n"), std::string::npos) << ran.err;
}

TEST_F(StandinCli, SaveThatFailsExitsOneAfterThePick) {
  // The directory none is never made, so the save cannot be written. The pick has already run and
  // printed its summary, and the exit status is 1, not 2.
  std::string unwritable = (dir_ / "none" / "out.json").string();
  Ran ran = Run({Write("plate.json", kPlate), "--save", unwritable});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, SummaryBlock(3, 2, 0, 1));
  EXPECT_NE(ran.err.find(unwritable + ": cannot be written"), std::string::npos) << ran.err;
}

// The report's lines that begin with prefix ("misuse: call " or
// "refused: call "): each line's call number and the rest after ", ".
std::vector<std::pair<unsigned long, std::string>> CallLines(const std::string& report, const std::string& prefix) {
  // Keeps each line that starts with prefix. The text between prefix and the first ", " after it
  // is read as the call number, and the remainder is kept as the message. For example, "misuse:
  // call 57, ProSelectionFree: selection released twice" gives {57, "ProSelectionFree: selection
  // released twice"}. Lines without ", " are skipped. A number part that does not start with
  // digits makes std::stoul throw, which fails the test.
  std::vector<std::pair<unsigned long, std::string>> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 only matches prefix at the start of the line.
    if (line.rfind(prefix, 0) != 0) continue;
    size_t comma = line.find(", ", prefix.size());
    if (comma == std::string::npos) continue;
    lines.emplace_back(std::stoul(line.substr(prefix.size(), comma - prefix.size())), line.substr(comma + 2));
  }
  return lines;
}

// A module that breaks each rule of the toolkit once: the report names every
// misuse in the call that made it, in the order they were made, and nothing
// else as misuse, its terminator's included; the refused creations are those
// misuses; what the module kept is reported; the exit status says the plug-in
// misbehaved.
TEST_F(StandinCli, MisuseModuleHasEachMisuseReportedAndExitsThree) {
  Ran ran = Run({ROTAFIND_SOURCE_DIR "/tests/misuse_module/misuse_model.json", "--module", ROTAFIND_MISUSE_MODULE});
  // Exit 3 is the status for a plug-in that misbehaved.
  EXPECT_EQ(ran.status, 3) << ran.err;
  EXPECT_EQ(ran.out, "");

  // Each row is one misuse line's text after the call number, "operation: reason", in the order
  // the module commits them.
  std::vector<std::string> expected = {
      "ProGeomitemdataFree: geometry-data record released twice",
      "ProSelectionFree: selection released twice",
      "ProValueDataSet: selection used after its release",
      "ProElemtreeElementAdd: element that the host never handed out",
      "ProArraySizeGet: array used after its release",
      "ProArrayFree: array released twice",
      "ProFeatureCreate: bad element tree: element 387: the element stands out of the tree's order",
      "ProFeatureCreate: bad element tree: element 2015: a compound element holds a value",
      "ProFeatureCreate: bad element tree: element 2017: a value element has children",
      "ProFeatureCreate: no options array",
      "ProFeatureCreate: bad element tree: element 2018: surface 1 has no axis of revolution",
      "ProSolidAxisVisit: filter answered 1",
      "ProFeatureGeomitemVisit: item type 77 is no geometry item type",
      "ProLocalGroupCreate: read past an array's size: 2 ids asked of an array of 1",
      "ProArrayObjectAdd: index 5 outside an array of size 1",
      "ProValueFree: value released while an element holds it",
      // Handles of the wrong kind, and what stands before an array.
      "ProSurfaceTypeGet: an axis handle where a surface is expected",
      "ProAxisDataGet: a surface handle where an axis is expected",
      "ProMdlTypeGet: a selection where a model is expected",
      "ProSelectionAlloc: a surface handle where a model is expected",
      "ProSurfaceSameSrfsFind: an array of 4-byte elements where an array of surface handles is expected",
      "ProArraySizeGet: the guard before element 0 of an array was overwritten",
      "ProArrayFree: address inside an array released as an array",
  };
  // The number of refused lines expected from this first group of misuses.
  size_t refusals = 6;
  // The element rules and feature creation's inputs, broken after the rest;
  // each creation refused is a refusal too.
  const std::vector<std::string> tree_rules = {
      "ProElementFree: element released while element 386 holds it",
      "ProElementValueSet: element 387 already holds a value",
      "ProFeatureCreate: read past an array's size: 2 options asked of an array of 1",
      "ProFeatureCreate: options array used after its release",
      "ProFeatureCreate: option 0 is 7, not 0",
      "ProFeatureCreate: the selection is not of a model",
      "ProFeatureCreate: bad element tree: element 386: the root stands under element 2015",
  };
  expected.insert(expected.end(), tree_rules.begin(), tree_rules.end());
  // Five more of the tree-rule misuses end in a refused creation.
  refusals += 5;
  // The terminator's, last of all: the module ends before the report.
  expected.push_back("ProValueFree: value released twice");

  auto misuse = CallLines(ran.err, "misuse: call ");
  unsigned long previous = 0;
  // Each row must be found with a call number above the one before it, so order is checked.
  // find_if takes the first matching line. previous moves only when a row is found, so one missing
  // row does not fail the rows after it.
  for (const std::string& row : expected) {
    auto found = std::find_if(misuse.begin(), misuse.end(), [&](const auto& line) { return line.second == row; });
    EXPECT_TRUE(found != misuse.end() && found->first > previous) << "misuse: call N, " << row << "\n" << ran.err;
    if (found != misuse.end()) previous = found->first;
  }
  // Equal counts rule out misuses beyond the expected list.
  EXPECT_EQ(misuse.size(), expected.size()) << ran.err;

  // Every refusal came from one of the misuses, in the same call.
  auto refused = CallLines(ran.err, "refused: call ");
  // Each refused line must share its call number with some misuse line, which ties every refusal
  // to a misuse made in the same call.
  EXPECT_EQ(refused.size(), refusals) << ran.err;
  for (const auto& line : refused) {
    EXPECT_TRUE(std::any_of(misuse.begin(), misuse.end(), [&](const auto& m) { return m.first == line.first; }))
        << "refused: call " << line.first << ", " << line.second;
  }
  EXPECT_NE(ran.err.find("pick added 0 datum axis features and 0 groups\n"), std::string::npos) << ran.err;
  // The selection the action kept and the element the terminator kept.
  EXPECT_NE(ran.err.find("the plug-in left 0 arrays, 1 selections, 1 elements, 0 values, 0 geometry-data records "
                         "unreleased\n"),
            std::string::npos)
      << ran.err;
}

// Builds the host by hand, with no plug-in run. The additions include pin feature 4 and group
// GONE, which the models do not hold, and the report marks them "no longer in the model". An axis
// count chooses "axis" or "axes" or "no axis", "through surface" appears only when a surface is
// set, and quotes in model names are escaped.
TEST(HostReport, OneLinePerAdditionThenTheCount) {
  standin::Host host;
  standin::Model* plate = host.store.add("plate", PRO_MDL_PART);
  standin::Model* pin = host.store.add("pin \"a\"", PRO_MDL_PART);
  standin::Feature* first = plate->add_feature(31, PRO_FEAT_DATUM_AXIS);
  first->surface = 12;
  plate->add_axis(*first, 32, {0, 0, 0}, {0, 0, 1});
  standin::Feature* second = plate->add_feature(33, PRO_FEAT_DATUM_AXIS);
  plate->add_axis(*second, 34, {0, 0, 0}, {0, 0, 1});
  plate->add_axis(*second, 35, {0, 0, 0}, {0, 1, 0});
  pin->add_feature(3, PRO_FEAT_DATUM_AXIS);
  plate->add_group({"AXES_DIAM_10.0", {31, 33}});
  host.added_features = {{plate, 31}, {plate, 33}, {pin, 3}, {pin, 4}};
  host.added_groups = {{plate, "AXES_DIAM_10.0"}, {pin, "GONE"}};
  EXPECT_EQ(standin::HostReport(host),
            "model \"plate\": datum axis feature 31 (axis 32) through surface 12\n"
            "model \"plate\": datum axis feature 33 (axes 34, 35)\n"
            "model \"pin \\\"a\\\"\": datum axis feature 3 (no axis)\n"
            "model \"pin \\\"a\\\"\": datum axis feature 4 (no longer in the model)\n"
            "model \"plate\": group AXES_DIAM_10.0 holds features 31, 33\n"
            "model \"pin \\\"a\\\"\": group GONE (no longer in the model)\n"
            "pick added 4 datum axis features and 2 groups\n");

  // Then what the host refused, what the plug-in misused and what it left.
  EXPECT_FALSE(standin::PluginMisbehaved(host));
  // A refusal, a misuse and one selection taken but never released are added before
  // PluginMisbehaved is asked again. The report lists them after the count line in that order.
  host.ledger.refusals.push_back(
      {"ProLocalGroupCreate", 80, "model \"plate\": group G not created: the name is taken"});
  host.ledger.misuse.push_back({"ProSelectionFree", 57, "selection released twice"});
  host.resources.selections.take();
  EXPECT_TRUE(standin::PluginMisbehaved(host));
  std::string report = standin::HostReport(host);
  EXPECT_NE(
      report.find("pick added 4 datum axis features and 2 groups\n"
                  "refused: call 80, ProLocalGroupCreate: model \"plate\": group G not created: the name is taken\n"
                  "misuse: call 57, ProSelectionFree: selection released twice\n"
                  "the plug-in left 0 arrays, 1 selections, 0 elements, 0 values, 0 geometry-data records "
                  "unreleased\n"),
      std::string::npos)
      << report;

  // A host with nothing added prints only the count line.
  standin::Host empty;
  EXPECT_EQ(standin::HostReport(empty), "pick added 0 datum axis features and 0 groups\n");
}

}  // namespace
