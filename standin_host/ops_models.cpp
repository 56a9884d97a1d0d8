// Models, features and components.
#include "operations.h"
#include "ops_common.h"

namespace standin::ops {

ProError ProMdlCurrentGet(Host& host, ProMdl* model) {
  if (model == nullptr) return PRO_TK_BAD_INPUTS;
  // With no current model the output is left untouched and PRO_TK_E_NOT_FOUND is returned.
  if (host.store.current == nullptr) return PRO_TK_E_NOT_FOUND;
  *model = host.store.current;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlTypeGet(Host& host, ProMdl handle, int* type) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || type == nullptr) return PRO_TK_BAD_INPUTS;
  *type = model->type;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlToModelitem(Host& host, ProMdl handle, ProModelitem* item) {
  Model* model = ModelOf(host, handle);
  if (model == nullptr || item == nullptr) return PRO_TK_BAD_INPUTS;
  *item = ProModelitem{PRO_ITEM_MODEL, model->session_id, model};
  return PRO_TK_NO_ERROR;
}

// The record is resolved through FeatureOf, so a record that names no known feature is reported as
// bad input.
ProError ProFeatureTypeGet(Host& host, ProFeature* record, int* type) {
  Feature* feature = FeatureOf(host, record);
  if (feature == nullptr || type == nullptr) return PRO_TK_BAD_INPUTS;
  *type = feature->type;
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcompMdlGet(Host& host, ProFeature* record, ProMdl* model) {
  Feature* feature = FeatureOf(host, record);
  if (feature == nullptr || model == nullptr) return PRO_TK_BAD_INPUTS;
  // Only component features lead to a model; a component with no model attached gives
  // PRO_TK_E_NOT_FOUND rather than a null handle.
  if (feature->type != PRO_FEAT_COMPONENT) return PRO_TK_INVALID_TYPE;
  if (feature->component == nullptr) return PRO_TK_E_NOT_FOUND;
  *model = feature->component;
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
