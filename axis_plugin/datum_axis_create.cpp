// Creation of a datum axis feature through each kept surface along which no
// axis runs.
#include "axis_plugin.h"

namespace {

// Adds an element under its parent; an element that could not be added is
// released at once, as nothing else would release it.
ProError ElementAttach(ProElement parent, ProElement* element) {
  ProError status = ProElemtreeElementAdd(parent, nullptr, *element);
  if (status != PRO_TK_NO_ERROR) ProElementFree(element);
  return status;
}

// Builds the tree of a datum axis through the surface's selection (absent
// when null). No step's status stops the others: a tree that came out
// incomplete is refused by the host.
void DatumAxisTreeBuild(ProElement root, ProSelection surface_selection) {
  ProValueData value_data;
  ProElement element = nullptr;
  value_data.type = PRO_VALUE_INT;
  value_data.v.i = PRO_FEAT_DATUM_AXIS;
  ValueElementAdd(PRO_ELEM_FEATURE_TYPE, &root, &value_data, &element);

  ProElement constraints = nullptr;
  if (ProElementAlloc(PRO_ELEM_AXIS_CONSTRAINTS, &constraints) == PRO_TK_NO_ERROR) ElementAttach(root, &constraints);
  ProElement constraint = nullptr;
  if (ProElementAlloc(PRO_ELEM_AXIS_CONSTRAINT, &constraint) == PRO_TK_NO_ERROR)
    ElementAttach(constraints, &constraint);

  value_data.type = PRO_VALUE_INT;
  value_data.v.i = PRO_AXIS_THROUGH;
  ValueElementAdd(PRO_ELEM_CONSTRAINT_TYPE, &constraint, &value_data, &element);
  if (surface_selection != nullptr) {
    value_data.type = PRO_VALUE_SELECTION;
    value_data.v.r = surface_selection;
    ValueElementAdd(PRO_ELEM_CONSTRAINT_REFERENCE, &constraint, &value_data, &element);
  }
}

}  // namespace

extern "C" {

ProError AxisCreateWalk(AxisPassContext* context) {
  ProError status = PRO_TK_E_NOT_FOUND;
  for (int i = 0; i < context->surfaces_kept; ++i) {
    auto* entry = static_cast<RevSurfaceEntry*>(context->surface_list) + i;
    if (entry->state != REV_SURFACE_UNHANDLED) continue;
    status = SurfaceAxisFind(entry->surface, context);
    if (status == PRO_TK_E_FOUND) {
      entry->state = PRO_TK_E_FOUND;
      continue;
    }
    int feature_id = 0;
    status = DatumAxisCreate(context, entry->surface, &feature_id);
    if (status == PRO_TK_NO_ERROR) entry->state = feature_id;
  }
  return status;
}

ProError DatumAxisCreate(AxisPassContext* context, ProSurface surface, int* feature_id) {
  if (context == nullptr || surface == nullptr) return PRO_TK_BAD_INPUTS;
  ProMdl model = context->model;
  ProSelection surface_selection = nullptr;
  ProSelection model_selection = nullptr;
  ProElement root = nullptr;

  int surface_id = 0;
  ProError status = ProSurfaceIdGet(surface, &surface_id);
  if (status == PRO_TK_NO_ERROR && surface_id != 0) {
    ProModelitem surface_item = {PRO_ITEM_SURFACE, surface_id, model};
    status = ProSelectionAlloc(nullptr, &surface_item, &surface_selection);
    if (status != PRO_TK_NO_ERROR) return status;
  }

  // Without a root there is no tree to hand over: no feature.
  ProError created = ProElementAlloc(PRO_ELEM_TREE_ROOT, &root);
  if (created == PRO_TK_NO_ERROR) {
    DatumAxisTreeBuild(root, surface_selection);
    ProModelitem model_item;
    created = ProMdlToModelitem(model, &model_item);
    if (created == PRO_TK_NO_ERROR) created = ProSelectionAlloc(nullptr, &model_item, &model_selection);
    if (created == PRO_TK_NO_ERROR) {
      int options[1] = {0};
      ProFeature feature;
      ProErrorlist errors;
      created = ProFeatureCreate(model_selection, root, options, 1, &feature, &errors);
      if (created == PRO_TK_NO_ERROR) {
        if (feature_id != nullptr) *feature_id = feature.id;
        ProFeatureGeomitemVisit(&feature, PRO_ITEM_AXIS, NewAxisVisitAction, nullptr, context);
      }
    }
  }

  if (surface_selection != nullptr) ProSelectionFree(&surface_selection);
  if (model_selection != nullptr) ProSelectionFree(&model_selection);
  if (root != nullptr) ProElementFree(&root);
  return created;
}

ProError ValueElementAdd(int element_id, ProElement* parent, ProValueData* value_data, ProElement* element) {
  if (parent == nullptr || value_data == nullptr || element == nullptr) return PRO_TK_BAD_INPUTS;
  ProError status = ProElementAlloc(element_id, element);
  if (status != PRO_TK_NO_ERROR) return status;
  ProValue value = nullptr;
  status = ProValueAlloc(&value);
  if (status == PRO_TK_NO_ERROR) status = ProValueDataSet(value, value_data);
  if (status == PRO_TK_NO_ERROR) status = ProElementValueSet(*element, value);
  if (status != PRO_TK_NO_ERROR) {
    // Neither the value nor the element reached the tree: release both here.
    if (value != nullptr) ProValueFree(&value);
    ProElementFree(element);
    return status;
  }
  return ElementAttach(*parent, element);
}

}  // extern "C"
