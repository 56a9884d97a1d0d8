// Start-up through user_initialize_plus, the command's registration, and
// what a pick runs.
#include <gtest/gtest.h>

#include <climits>

#include "host_toolkit/toolkit_module.h"
#include "test_support.h"

namespace {

using namespace testing_support;

standin::ModuleEntries LinkedModule() { return {&user_initialize_plus, &user_terminate_plus}; }

// Calls an operation with every argument empty (null pointers, zeros).
template <class... A>
ProError CalledEmpty(ProError (*operation)(A...)) {
  // `A{}...` value-initialises each parameter type, so pointers arrive as null and numbers as zero
  // whatever the operation's signature.
  return operation(A{}...);
}

// What every forwarded operation answers, by name.
std::vector<std::pair<std::string, ProError>> EveryOperationCalled() {
  std::vector<std::pair<std::string, ProError>> results;
// Both macro slots of `PRO_OPERATION_LIST` take this same expansion, so every listed operation is
// called once and its result is recorded under its stringised name.
#define CALL_EMPTY(name, params, args) results.emplace_back(#name, CalledEmpty(&name));
  PRO_OPERATION_LIST(CALL_EMPTY, CALL_EMPTY)
#undef CALL_EMPTY
  return results;
}

int InitializeWith(const ProHostTable& table, ProAppId app, const std::string& text_dir) {
  // Writable `char` arrays give `argv` the non-const `char*` it needs, and `static` keeps both
  // alive after the call returns in case the runtime holds on to them.
  static char program[] = "test";
  static char* argv[] = {program, nullptr};
  // argc of 1 matches the single non-null entry before the terminating `nullptr`.
  return user_initialize_plus(1, argv, &table, app, text_dir.c_str(), "en", "test 1.0", "test-build");
}

TEST(PluginStart, RegistersCommandAndButtonWithTextsFromMessageFile) {
  standin::Host host;
  host.log.enabled = true;
  ASSERT_EQ(host.start(LinkedModule(), PluginTextDir()), 0);
  // With logging on, the host records each forwarded call, so a clean start must show exactly
  // these two registrations in this order.
  EXPECT_EQ(host.log.operations(), (std::vector<std::string>{"ProCmdActionAdd", "ProMenubarmenuPushbuttonAdd"}));
  const std::string& command_args = host.log.records[0].arguments;
  // `rfind(prefix, 0)` only matches at position 0, so a result of 0 means the arguments begin with
  // the prefix; the 5 is the priority checked again below.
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
  // The stored help is matched on a phrase rather than the help string passed in the call, since
  // the text shown to the user comes from the message file.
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
  // The two missing-operation cases drop one operation from the middle of the list and the first
  // one, and an empty text directory counts as bad input.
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
    // An empty log proves no host operation was forwarded, so the initialiser was never entered.
    EXPECT_TRUE(host.log.records.empty()) << c.what;
    EXPECT_TRUE(host.commands().empty()) << c.what;
    EXPECT_TRUE(host.buttons.empty()) << c.what;
  }
}

// A start that fails after one that succeeded must leave nothing of the
// first: the module is still loaded, and a stale binding would send the
// plug-in's calls on to the host that started it before.
TEST(RuntimeStart, FailedStartAfterAGoodOneForgetsTheEarlierHost) {
  struct Case {
    const char* what;
    int version;
    const char* removed;
    int expected;
  };
  const Case cases[] = {
      // Fails before the directories are derived...
      {"wrong toolkit version", PRO_TOOLKIT_VERSION + 1, nullptr, PRO_TK_INVALID_TYPE},
      // ...and after.
      {"missing operation", PRO_TOOLKIT_VERSION, "ProSurfaceInit", PRO_TK_E_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The harness has already started the module successfully once, which is what the second,
    // failing start must undo.
    Harness harness;
    ASSERT_EQ(harness.start_status, 0);
    ASSERT_STRNE(toolkit_text_dir(), "");
    if (c.removed != nullptr) harness.host.remove_operation(c.removed);
    // The table is copied so the version can be changed without altering the host's own table.
    ProHostTable table = *harness.host.table();
    table.toolkit_version = c.version;
    EXPECT_EQ(InitializeWith(table, harness.host.app_id(), PluginTextDir()), c.expected);
    EXPECT_STREQ(toolkit_text_dir(), "");
    EXPECT_STREQ(toolkit_menus_dir(), "");
    EXPECT_STREQ(toolkit_resource_dir(), "");

    // The earlier host is still the active one and knows the same app id:
    // a call that reached it would be logged, and would get the injected
    // status instead of running on empty arguments.
    harness.trace();
    // A call that still reached the earlier host would be answered with the injected out-of-memory
    // status. Each one instead returns `PRO_TK_GENERAL_ERROR`, so the unbound operations answer on
    // their own.
    harness.host.faults.fail_call(1, true, PRO_TK_OUT_OF_MEMORY);
    for (const auto& [name, result] : EveryOperationCalled()) EXPECT_EQ(result, PRO_TK_GENERAL_ERROR) << name;
    harness.host.faults.clear();
    // The log stays empty, confirming no operation was forwarded after the failed start.
    EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{});
  }
}

TEST(RuntimeStart, DerivesTheLanguageMenusAndResourceDirectories) {
  struct Case {
    std::string given;
    std::string text, menus, resource;
  };
  // A separator already at the end, of either kind, is not doubled.
  const Case cases[] = {
      {"/opt/rotafind/text", "/opt/rotafind/text/en", "/opt/rotafind/text/en/menus", "/opt/rotafind/text/resource"},
      {"/opt/rotafind/text/", "/opt/rotafind/text/en", "/opt/rotafind/text/en/menus", "/opt/rotafind/text/resource"},
      {"C:\\rotafind\\text\\", "C:\\rotafind\\text\\en", "C:\\rotafind\\text\\en/menus",
       "C:\\rotafind\\text\\resource"},
  };
  // Worked case: "/opt/rotafind/text/" keeps its one slash and gains "en", giving
  // "/opt/rotafind/text/en". Menus adds "/menus" under the language directory, while resource sits
  // beside it as "/opt/rotafind/text/resource". Menus always joins with '/', even after
  // backslashes.
  for (const Case& c : cases) {
    standin::Host host;
    EXPECT_EQ(host.start(LinkedModule(), c.given), 0) << c.given;
    EXPECT_EQ(toolkit_text_dir(), c.text);
    EXPECT_EQ(toolkit_menus_dir(), c.menus);
    EXPECT_EQ(toolkit_resource_dir(), c.resource);
  }
}

TEST(PluginStart, InitialiserReturnsZeroWhateverTheRegistrationsReport) {
  const char* failing[] = {"ProCmdActionAdd", "ProMenubarmenuPushbuttonAdd"};
  // Each registration fails in turn, and the start still reports 0.
  for (const char* operation : failing) {
    standin::Host host;
    host.faults.fail_every(operation, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(host.start(LinkedModule(), PluginTextDir()), 0) << operation;
    // No button is left registered whether the command or the button registration fails.
    EXPECT_TRUE(host.buttons.empty()) << operation;
  }
}

TEST(PluginStart, MissingMessageFileOrKeyLeavesTheButtonOut) {
  standin::Host host;
  host.log.enabled = true;
  EXPECT_EQ(host.start(LinkedModule(), "/nonexistent-text-dir"), 0);
  // Both registrations are still attempted. The button call fails with not-found because no
  // message file exists under the bogus directory.
  ASSERT_EQ(host.log.records.size(), 2u);
  EXPECT_EQ(host.log.records[1].result, PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(host.buttons.empty());
}

TEST(PluginStart, InitialiserWritesNothingIntoTheMessageBuffer) {
  Harness harness;
  harness.host.faults.fail_every("ProMenubarmenuPushbuttonAdd", PRO_TK_GENERAL_ERROR);
  wchar_t message[PRO_MESSAGE_BUFFER_SIZE];
  message[0] = L'\0';
  // A sentinel past the terminator catches any write into the buffer, not only one that changes
  // the first character.
  message[1] = L'x';
  // Called directly with null `argv` and empty directory strings, and with the button registration
  // failing, the initialiser still returns 0.
  EXPECT_EQ(AxisPluginInitialize(0, nullptr, "", "", message), 0);
  EXPECT_EQ(message[0], L'\0');
  EXPECT_EQ(message[1], L'x');
}

TEST(PluginCommand, AccessAnswersAvailableForEveryMode) {
  // The extremes of `int` are included to show the mode is ignored.
  for (int mode : {0, 1, 3, -1, INT_MIN, INT_MAX}) EXPECT_EQ(AxisCmdAccess(mode), 3) << mode;
}

TEST(PluginCommand, NoCurrentModelRunsNothing) {
  Harness harness;
  // The model exists in the store but is never made current, so the current-model query finds
  // nothing.
  AddModel(harness.host, "lonely", PRO_MDL_PART);
  harness.trace();
  EXPECT_EQ(harness.pick(), "");
  // Only the current-model query is made; the pass stops before any geometry call.
  EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{"ProMdlCurrentGet"});
}

TEST(PluginCommand, FailingCurrentModelQueryRunsNothing) {
  Harness harness;
  harness.host.store.current = AddModel(harness.host, "part", PRO_MDL_PART);
  harness.host.faults.fail_every("ProMdlCurrentGet", PRO_TK_GENERAL_ERROR);
  harness.trace();
  EXPECT_EQ(harness.pick(), "");
  EXPECT_EQ(harness.host.log.operations(), std::vector<std::string>{"ProMdlCurrentGet"});
  // Calling the action directly gives 0 even when the query fails, so a pick never reports an
  // error to the host.
  EXPECT_EQ(AxisCmdAction(), 0);
}

TEST(PluginCommand, ActionReturnsZeroForAModelThePassDoesNotTake) {
  Harness harness;
  harness.host.store.current = AddModel(harness.host, "drawing", 4);
  StdoutCapture capture;
  EXPECT_EQ(AxisCmdAction(), 0);
  // Nothing is printed for a model of type 4, which the pass does not take.
  EXPECT_EQ(capture.text(), "");
}

TEST(PluginCommand, TwoPicksInARowEachRunAWholePass) {
  Harness harness;
  Model* part = AddModel(harness.host, "shaft", PRO_MDL_PART);
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 5.0);
  harness.host.store.current = part;
  // Each pick prints a complete summary of its own pass.
  EXPECT_EQ(harness.pick(), Summary(2, 2, 0, 1));
  // The second pick finds the axis the first one made.
  EXPECT_EQ(harness.pick(), Summary(2, 2, 1, 0));
  // After two passes the host holds no outstanding resources, so every one taken was handed back.
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

}  // namespace
