// The module's two exports: bind the runtime to the host's table, then hand
// over to the plug-in's initialiser and terminator.
#include <string>

#include "host_toolkit/toolkit.h"
#include "host_toolkit/toolkit_module.h"
#include "operation_binding.h"

namespace {

std::string text_dir;
std::string menus_dir;
std::string resource_dir;

// The text directory of the host's language, its menus below it, and the
// language-free resources beside it.
ProError DirectoriesDerive(const char* app_text_dir, const char* language) {
  if (app_text_dir == nullptr || language == nullptr || app_text_dir[0] == '\0' || language[0] == '\0')
    return PRO_TK_BAD_INPUTS;
  std::string base = app_text_dir;
  if (base.back() != '/' && base.back() != '\\') base += '/';
  text_dir = base + language;
  menus_dir = text_dir + "/menus";
  resource_dir = base + "resource";
  return PRO_TK_NO_ERROR;
}

void DirectoriesClear() {
  text_dir.clear();
  menus_dir.clear();
  resource_dir.clear();
}

}  // namespace

extern "C" {

const char* toolkit_text_dir(void) { return text_dir.c_str(); }
const char* toolkit_menus_dir(void) { return menus_dir.c_str(); }
const char* toolkit_resource_dir(void) { return resource_dir.c_str(); }

int user_initialize_plus(int argc, char** argv, const ProHostTable* table, ProAppId app_id, const char* app_text_dir,
                         const char* language, const char* version, const char* build) {
  runtime::BindingClear();
  DirectoriesClear();
  if (table == nullptr || table->lookup == nullptr) return PRO_TK_BAD_INPUTS;
  if (table->toolkit_version != PRO_TOOLKIT_VERSION) return PRO_TK_INVALID_TYPE;
  ProError status = DirectoriesDerive(app_text_dir, language);
  if (status != PRO_TK_NO_ERROR) return status;
  status = runtime::BindingResolve(*table, app_id);
  if (status != PRO_TK_NO_ERROR) {
    DirectoriesClear();
    return status;
  }
  wchar_t message[PRO_MESSAGE_BUFFER_SIZE];
  message[0] = L'\0';
  return toolkit_plugin_initialize(argc, argv, version != nullptr ? version : "", build != nullptr ? build : "",
                                   message);
}

void user_terminate_plus(void) { toolkit_plugin_terminate(); }

}  // extern "C"
