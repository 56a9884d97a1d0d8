// Forwarding stubs: each toolkit operation reaches the host's entry of the
// same name with the suffix "_v", the application id first.
#include "operation_binding.h"

#include <string>

#include "host_toolkit/toolkit.h"

namespace {

// The host's entries, one pointer per operation.
struct HostEntries {
// Each host entry takes the bound application id ahead of the operation's own parameters.
#define PRO_HOST_ENTRY(name, params, args) ProError (*name)(ProAppId, PRO_UNPAREN params);
// The text-dir variant adds the runtime's text directory as a last parameter.
#define PRO_HOST_ENTRY_TEXT_DIR(name, params, args) \
  ProError (*name)(ProAppId, PRO_UNPAREN params, const char* text_dir);
  PRO_OPERATION_LIST(PRO_HOST_ENTRY, PRO_HOST_ENTRY_TEXT_DIR)
#undef PRO_HOST_ENTRY
#undef PRO_HOST_ENTRY_TEXT_DIR
};

HostEntries entries;
ProAppId bound_app = 0;
bool bound = false;

}  // namespace

namespace runtime {

// The lookups fill a local table first, so the shared table and id change only once every name
// resolves. ProSurfaceInit, for example, is looked up as "ProSurfaceInit_v".
ProError BindingResolve(const ProHostTable& table, ProAppId app_id) {
  HostEntries found{};
#define PRO_RESOLVE(name, params, args)                                          \
  found.name = reinterpret_cast<decltype(found.name)>(table.lookup(#name "_v")); \
  if (found.name == nullptr) return PRO_TK_E_NOT_FOUND;
  PRO_OPERATION_LIST(PRO_RESOLVE, PRO_RESOLVE)
#undef PRO_RESOLVE
  entries = found;
  bound_app = app_id;
  bound = true;
  return PRO_TK_NO_ERROR;
}

void BindingClear() {
  entries = HostEntries{};
  bound_app = 0;
  bound = false;
}

}  // namespace runtime

extern "C" {

// Each exported operation fails with PRO_TK_GENERAL_ERROR until a binding succeeds. It then passes
// its arguments through unchanged.
#define PRO_FORWARD(name, params, args)               \
  ProError name params {                              \
    if (!bound) return PRO_TK_GENERAL_ERROR;          \
    return entries.name(bound_app, PRO_UNPAREN args); \
  }
#define PRO_FORWARD_TEXT_DIR(name, params, args)                          \
  ProError name params {                                                  \
    if (!bound) return PRO_TK_GENERAL_ERROR;                              \
    return entries.name(bound_app, PRO_UNPAREN args, toolkit_text_dir()); \
  }
// Expanding the list defines one exported function per operation, under the operation's own name.
PRO_OPERATION_LIST(PRO_FORWARD, PRO_FORWARD_TEXT_DIR)
#undef PRO_FORWARD
#undef PRO_FORWARD_TEXT_DIR

}  // extern "C"
