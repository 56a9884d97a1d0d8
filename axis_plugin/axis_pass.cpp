// The axis pass over one model: components first, then the model's own
// axes and revolved surfaces, the two walks, and the summary.
#include "axis_plugin.h"

namespace {

bool PassTakesType(int type) { return type == PRO_MDL_PART || type == PRO_MDL_ASSEMBLY || type == 37; }

void SummaryPrint(const AxisPassContext& context) {
  toolkit_print("\n");
  toolkit_print("\n**********************************************************");
  toolkit_print("\n******************* Rotafind Summary *********************");
  toolkit_print("\n**********************************************************");
  toolkit_print("\nTotal Surfaces found = %d", context.surfaces_seen);
  toolkit_print("\nRev Surfaces found = %d", context.surfaces_kept);
  toolkit_print("\nAxes found = %d", context.axes_found);
  toolkit_print("\nAxes Created = %d", context.axes_created);
  toolkit_print("\n**********************************************************");
  toolkit_print("\n**********************************************************");
  toolkit_print("\n");
}

}  // namespace

extern "C" {

// Runs a full pass over the model, then returns PRO_TK_NO_ERROR whatever the visits and walks
// reported. For an assembly, CompVisitAction calls this function again for each part or assembly
// component. Nested assemblies are therefore handled depth first, and each call keeps its own
// context on its own stack frame.
ProError AxisPassRun(ProMdl model) {
  int type = 0;
  ProError status = ProMdlTypeGet(model, &type);
  // Models of any other type are turned away before a list is allocated or anything is printed.
  if (status != PRO_TK_NO_ERROR || !PassTakesType(type)) return PRO_TK_BAD_INPUTS;

  // Each component's pass runs to its end before this one holds any list.
  if (type != PRO_MDL_PART) ProSolidFeatVisit(model, CompVisitAction, CompVisitFilter, nullptr);

  // The fields in declaration order: no surfaces seen or kept, no surface list, no axes found, no
  // axis list, no axes created, and this model.
  AxisPassContext context = {0, 0, nullptr, 0, nullptr, 0, model};

  status = ProArrayAlloc(0, sizeof(AxisEntry), 1, &context.axis_list);
  if (status == PRO_TK_NO_ERROR) ProSolidAxisVisit(model, AxisVisitAction, nullptr, &context);

  status = ProArrayAlloc(0, sizeof(RevSurfaceEntry), 1, &context.surface_list);
  if (status == PRO_TK_NO_ERROR) ProSolidSurfaceVisit(model, SurfaceVisitAction, SurfaceVisitFilter, &context);

  // Quilt surfaces go through the same filter and action, so they land in the same sorted surface
  // list as the solid's own.
  ProSolidQuiltVisit(model, QuiltVisitAction, nullptr, &context);

  if (context.surfaces_kept > 0) {
    // The creation walk must come first: it writes each entry's state, and the group walk collects
    // only entries whose state is above zero.
    AxisCreateWalk(&context);
    AxisGroupWalk(&context);
  }

  SummaryPrint(context);

  if (context.axis_list != nullptr) ProArrayFree(&context.axis_list);
  if (context.surface_list != nullptr) ProArrayFree(&context.surface_list);
  return PRO_TK_NO_ERROR;
}

// PRO_TK_CONTINUE skips the feature. Only a component whose model is a part or an assembly reaches
// CompVisitAction.
ProError CompVisitFilter(ProFeature* feature, void* data) {
  (void)data;
  int feature_type = 0;
  if (ProFeatureTypeGet(feature, &feature_type) != PRO_TK_NO_ERROR || feature_type != PRO_FEAT_COMPONENT)
    return PRO_TK_CONTINUE;
  ProMdl component = nullptr;
  if (ProAsmcompMdlGet(feature, &component) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
  int model_type = 0;
  if (ProMdlTypeGet(component, &model_type) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
  if (model_type != PRO_MDL_ASSEMBLY && model_type != PRO_MDL_PART) return PRO_TK_CONTINUE;
  return PRO_TK_NO_ERROR;
}

ProError CompVisitAction(ProFeature* feature, ProError status, void* data) {
  (void)status;
  (void)data;
  ProMdl component = nullptr;
  ProError found = ProAsmcompMdlGet(feature, &component);
  if (found != PRO_TK_NO_ERROR) return found;
  // The component pass's result goes back to the visit as this action's status.
  return AxisPassRun(component);
}

}  // extern "C"
