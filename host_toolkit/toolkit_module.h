// How the host and a plug-in module meet: the host's table of operations, the
// module's two exports, and the initialiser and terminator that the runtime
// calls inside the module.
#ifndef HOST_TOOLKIT_TOOLKIT_MODULE_H
#define HOST_TOOLKIT_TOOLKIT_MODULE_H

#include "toolkit_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The toolkit version this runtime is built for; the host states its own in
   its table and start-up fails when the two differ. */
#define PRO_TOOLKIT_VERSION 1

/* The id the host gives an application; it goes first on every call. */
typedef int ProAppId;

/* The host's table of operations: its toolkit version and a lookup of each
   operation under its name with the suffix "_v" (null when it has none). */
typedef void (*ProHostFunction)(void);
typedef struct ProHostTable {
  int toolkit_version;
  ProHostFunction (*lookup)(const char* name);
} ProHostTable;

/* The module's exports. user_initialize_plus binds the runtime to the host,
   derives the application's directories and then calls the plug-in's
   initialiser, whose result it gives back; any failing step of its own gives
   that step's status and the initialiser is not called. */
typedef int (*ProUserInitializePlus)(int argc, char** argv, const ProHostTable* table, ProAppId app_id,
                                     const char* text_dir, const char* language, const char* version,
                                     const char* build);
typedef void (*ProUserTerminatePlus)(void);

#define PRO_USER_INITIALIZE_PLUS "user_initialize_plus"
#define PRO_USER_TERMINATE_PLUS "user_terminate_plus"

#if defined(_WIN32)
#define PRO_MODULE_EXPORT __declspec(dllexport)
#else
#define PRO_MODULE_EXPORT __attribute__((visibility("default")))
#endif

PRO_MODULE_EXPORT int user_initialize_plus(int argc, char** argv, const ProHostTable* table, ProAppId app_id,
                                           const char* text_dir, const char* language, const char* version,
                                           const char* build);
PRO_MODULE_EXPORT void user_terminate_plus(void);

/* Supplied by the plug-in: the runtime calls them from the two exports. The
   message buffer holds PRO_MESSAGE_BUFFER_SIZE wide characters and is empty
   on entry. */
#define PRO_MESSAGE_BUFFER_SIZE 256
int toolkit_plugin_initialize(int argc, char** argv, const char* version, const char* build, wchar_t* message);
void toolkit_plugin_terminate(void);

/* The directories the runtime derived at start-up (empty before). */
const char* toolkit_text_dir(void);
const char* toolkit_menus_dir(void);
const char* toolkit_resource_dir(void);

#ifdef __cplusplus
}
#endif

#endif
