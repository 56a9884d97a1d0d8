// The runtime's binding of every toolkit operation to the host's table.
#ifndef TOOLKIT_RUNTIME_OPERATION_BINDING_H
#define TOOLKIT_RUNTIME_OPERATION_BINDING_H

#include "host_toolkit/toolkit_module.h"

namespace runtime {

// Looks every operation up under its name with the suffix "_v" and keeps the
// application id; PRO_TK_E_NOT_FOUND, with nothing bound, when one is missing.
ProError BindingResolve(const ProHostTable& table, ProAppId app_id);

// Forgets the host: every operation then answers PRO_TK_GENERAL_ERROR.
void BindingClear();

}  // namespace runtime

#endif
