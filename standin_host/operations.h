// The host's side of every toolkit operation: plain functions over the
// active Host, one per operation of the list, defined in the ops_*.cpp files.
#ifndef STANDIN_HOST_OPERATIONS_H
#define STANDIN_HOST_OPERATIONS_H

#include "host.h"
#include "host_toolkit/toolkit_operations.h"

namespace standin::ops {

#define STANDIN_DECLARE_OP(name, params, args) ProError name(Host& host, PRO_UNPAREN params);
#define STANDIN_DECLARE_OP_TEXT_DIR(name, params, args) \
  ProError name(Host& host, PRO_UNPAREN params, const char* text_dir);
PRO_OPERATION_LIST(STANDIN_DECLARE_OP, STANDIN_DECLARE_OP_TEXT_DIR)
#undef STANDIN_DECLARE_OP
#undef STANDIN_DECLARE_OP_TEXT_DIR

}  // namespace standin::ops

#endif
