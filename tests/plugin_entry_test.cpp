// Start-up through user_initialize_plus, the command's registration, and
// what a pick runs.
#include <gtest/gtest.h>

#include <climits>

#include "host_toolkit/toolkit_module.h"
#include "test_support.h"

namespace {

using namespace testing_support;

standin::ModuleEntries LinkedModule() { return {&user_initialize_plus, &user_terminate_plus}; }

TEST(PluginStart, RegistersCommandAndButtonWithTextsFromMessageFile) {
  standin::Host host;
  host.log.enabled = true;
  ASSERT_EQ(host.start(LinkedModule(), PluginTextDir()), 0);
  EXPECT_EQ(host.log.operations(), (std::vector<std::string>{"ProCmdActionAdd", "ProMenubarmenuPushbuttonAdd"}));
  const std::string& command_args = host.log.records[0].arguments;
  EXPECT_EQ(command_args.rfind("\"Rotafind\", fn, 5, fn, 1, 1, ", 0), 0u) << command_args;
  const std::string& button_args = host.log.records[1].arguments;
  EXPECT_EQ(
      button_args.rfind("\"Applications\", \"Rotafind\", \"Rotafind\", \"Creates axes in the model\", null, 0, ", 0),
      0u)
      << button_args;
  EXPECT_NE(button_args.find(", L\"usrmsg.txt\""), std::string::npos) << button_args;
  ASSERT_EQ(host.buttons.size(), 1u);
  const standin::PushButton& button = host.buttons[0];
  EXPECT_EQ(button.menu, "Applications");
  EXPECT_EQ(button.name, "Rotafind");
  EXPECT_EQ(button.label, "Rotafind");
  EXPECT_NE(button.help.find("datum axis"), std::string::npos) << button.help;
  ASSERT_EQ(host.commands().size(), 1u);
  EXPECT_EQ(host.commands()[0]->name, "Rotafind");
  EXPECT_EQ(host.commands()[0]->priority, 5);
}

// A failing runtime step hands its status back and never reaches the
// plug-in's initialiser, which would register the command.
TEST(PluginStart, RuntimeFailureNeverCallsTheInitialiser) {
  struct Case {
    const char* what;
    int version;
    const char* removed;
    std::string text_dir;
    int expected;
  };
  const Case cases[] = {
      {"wrong toolkit version", PRO_TOOLKIT_VERSION + 1, nullptr, PluginTextDir(), PRO_TK_INVALID_TYPE},
      {"missing operation", PRO_TOOLKIT_VERSION, "ProSurfaceInit", PluginTextDir(), PRO_TK_E_NOT_FOUND},
      {"missing first operation", PRO_TOOLKIT_VERSION, "ProMdlCurrentGet", PluginTextDir(), PRO_TK_E_NOT_FOUND},
      {"no text directory", PRO_TOOLKIT_VERSION, nullptr, "", PRO_TK_BAD_INPUTS},
  };
  for (const Case& c : cases) {
    standin::Host host;
    host.log.enabled = true;
    if (c.removed != nullptr) host.remove_operation(c.removed);
    EXPECT_EQ(host.start(LinkedModule(), c.text_dir, "en", c.version), c.expected) << c.what;
    EXPECT_TRUE(host.log.records.empty()) << c.what;
    EXPECT_TRUE(host.commands().empty()) << c.what;
    EXPECT_TRUE(host.buttons.empty()) << c.what;
  }
}

TEST(PluginStart, InitialiserReturnsZeroWhateverTheRegistrationsReport) {
  const char* failing[] = {"ProCmdActionAdd", "ProMenubarmenuPushbuttonAdd"};
  for (const char* operation : failing) {
    standin::Host host;
    host.faults.fail_every(operation, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(host.start(LinkedModule(), PluginTextDir()), 0) << operation;
    EXPECT_TRUE(host.buttons.empty()) << operation;
  }
}

TEST(PluginStart, MissingMessageFileOrKeyLeavesTheButtonOut) {
  standin::Host host;
  host.log.enabled = true;
  EXPECT_EQ(host.start(LinkedModule(), "/nonexistent-text-dir"), 0);
  ASSERT_EQ(host.log.records.size(), 2u);
  EXPECT_EQ(host.log.records[1].result, PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(host.buttons.empty());
}

TEST(PluginStart, InitialiserWritesNothingIntoTheMessageBuffer) {
  Harness harness;
  harness.host.faults.fail_every("ProMenubarmenuPushbuttonAdd", PRO_TK_GENERAL_ERROR);
  wchar_t message[PRO_MESSAGE_BUFFER_SIZE];
  message[0] = L'\0';
  message[1] = L'x';
  EXPECT_EQ(AxisPluginInitialize(0, nullptr, "", "", message), 0);
  EXPECT_EQ(message[0], L'\0');
  EXPECT_EQ(message[1], L'x');
}

TEST(PluginCommand, AccessAnswersAvailableForEveryMode) {
  for (int mode : {0, 1, 3, -1, INT_MIN, INT_MAX}) EXPECT_EQ(AxisCmdAccess(mode), 3) << mode;
}

TEST(PluginCommand, NoCurrentModelRunsNothing) {
  Harness harness;
  AddModel(harness.host, "lonely", PRO_MDL_PART);
  harness.trace();
  EXPECT_EQ(harness.pick(), "");
  EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{"ProMdlCurrentGet"});
}

TEST(PluginCommand, FailingCurrentModelQueryRunsNothing) {
  Harness harness;
  harness.host.store.current = AddModel(harness.host, "part", PRO_MDL_PART);
  harness.host.faults.fail_every("ProMdlCurrentGet", PRO_TK_GENERAL_ERROR);
  harness.trace();
  EXPECT_EQ(harness.pick(), "");
  EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{"ProMdlCurrentGet"});
  EXPECT_EQ(AxisCmdAction(), 0);
}

TEST(PluginCommand, ActionReturnsZeroForAModelThePassDoesNotTake) {
  Harness harness;
  harness.host.store.current = AddModel(harness.host, "drawing", 4);
  StdoutCapture capture;
  EXPECT_EQ(AxisCmdAction(), 0);
  EXPECT_EQ(capture.text(), "");
}

TEST(PluginCommand, TwoPicksInARowEachRunAWholePass) {
  Harness harness;
  Model* part = AddModel(harness.host, "shaft", PRO_MDL_PART);
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 5.0);
  harness.host.store.current = part;
  EXPECT_EQ(harness.pick(), Summary(2, 2, 0, 1));
  // The second pick finds the axis the first one made.
  EXPECT_EQ(harness.pick(), Summary(2, 2, 1, 0));
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

}  // namespace
