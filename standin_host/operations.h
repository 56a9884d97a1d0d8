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

// One empty type per operation, so that what an injected fault leaves
// undone can be told for the few operations where the host must know.
namespace fault_in {
#define STANDIN_DECLARE_TAG(name, params, args) \
  struct name {};
PRO_OPERATION_LIST(STANDIN_DECLARE_TAG, STANDIN_DECLARE_TAG)
#undef STANDIN_DECLARE_TAG
}  // namespace fault_in

// Called with the arguments of a call that an injected fault answered in the
// host's place. Most operations leave nothing the host needs to know of.
template <class Operation, class... A>
void FaultStruck(Host&, Operation, A...) {}
// These struck the building of an element of the tree being built (or, for
// ProFeatureCreate, end it).
void FaultStruck(Host& host, fault_in::ProElementAlloc, int element_id, ProElement* element);
void FaultStruck(Host& host, fault_in::ProElemtreeElementAdd, ProElement parent, ProElempath path, ProElement element);
void FaultStruck(Host& host, fault_in::ProElementValueSet, ProElement element, ProValue value);
void FaultStruck(Host& host, fault_in::ProValueAlloc, ProValue* value);
void FaultStruck(Host& host, fault_in::ProValueDataSet, ProValue value, ProValueData* data);
void FaultStruck(Host& host, fault_in::ProSelectionAlloc, ProAsmcomppath path, ProModelitem* item,
                 ProSelection* selection);
void FaultStruck(Host& host, fault_in::ProSurfaceIdGet, ProSurface surface, int* id);
void FaultStruck(Host& host, fault_in::ProFeatureCreate, ProSelection model_selection, ProElement tree, int* options,
                 int option_count, ProFeature* feature, ProErrorlist* errors);

}  // namespace standin::ops

#endif
