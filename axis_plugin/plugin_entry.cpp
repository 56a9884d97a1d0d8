// The plug-in's face to the host: its initialiser and terminator, and the
// action and access functions of its one command.
#include "axis_plugin.h"
#include "host_toolkit/toolkit_module.h"

extern "C" {

int AxisPluginInitialize(int argc, char** argv, const char* version, const char* build, wchar_t* message) {
  (void)argc;
  (void)argv;
  (void)version;
  (void)build;
  (void)message;
  ProCmdId command = nullptr;
  ProCmdActionAdd("Rotafind", AxisCmdAction, 5, AxisCmdAccess, 1, 1, &command);
  // Without a command there is nothing for a button to run.
  if (command != nullptr)
    ProMenubarmenuPushbuttonAdd("Applications", "Rotafind", "Rotafind", "Creates axes in the model", nullptr, 0,
                                command, L"usrmsg.txt");
  return 0;
}

void AxisPluginTerminate(void) {}

int AxisCmdAction(void) {
  ProMdl model = nullptr;
  if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR) AxisPassRun(model);
  return 0;
}

int AxisCmdAccess(int mode) {
  (void)mode;
  return PRO_ACCESS_AVAILABLE;
}

// The names by which the toolkit runtime calls the plug-in.
int toolkit_plugin_initialize(int argc, char** argv, const char* version, const char* build, wchar_t* message) {
  return AxisPluginInitialize(argc, argv, version, build, message);
}

void toolkit_plugin_terminate(void) { AxisPluginTerminate(); }

}  // extern "C"
