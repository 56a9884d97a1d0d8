// The axis creation plug-in: the state of one axis pass and the functions
// that run it.
#ifndef AXIS_PLUGIN_AXIS_PLUGIN_H
#define AXIS_PLUGIN_AXIS_PLUGIN_H

#include "host_toolkit/toolkit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One datum axis as its two end points, in model units. */
typedef struct AxisEntry {
  double end1[3];
  double end2[3];
} AxisEntry;

/* One kept revolved surface. The state is -1 while not handled (and after a
   failed creation), PRO_TK_E_FOUND when an axis already runs along the
   surface, else the id of the datum axis feature created for it. The
   diameter is -1.0 for a surface that is not a cylinder. */
typedef struct RevSurfaceEntry {
  ProSurface surface;
  int state;
  double diameter;
} RevSurfaceEntry;

#define REV_SURFACE_UNHANDLED (-1)
#define REV_SURFACE_NO_DIAMETER (-1.0)

/* The state of one axis pass over one model. */
typedef struct AxisPassContext {
  int surfaces_seen;
  int surfaces_kept;
  ProArray surface_list; /* RevSurfaceEntry, descending diameter */
  int axes_found;
  ProArray axis_list; /* AxisEntry: the model's axes, then the created ones */
  int axes_created;
  ProMdl model;
} AxisPassContext;

/* Entry and command. */
int AxisPluginInitialize(int argc, char** argv, const char* version, const char* build, wchar_t* message);
void AxisPluginTerminate(void);
int AxisCmdAction(void);
int AxisCmdAccess(int mode);

/* The pass and its recursion into assembly components. */
ProError AxisPassRun(ProMdl model);
ProError CompVisitFilter(ProFeature* feature, void* data);
ProError CompVisitAction(ProFeature* feature, ProError status, void* data);

/* The axis list. */
ProError AxisVisitAction(ProAxis axis, ProError status, void* data);
ProError NewAxisVisitAction(ProGeomitem* item, ProError status, void* data);

/* The surface list. */
ProError SurfaceVisitFilter(ProSurface surface, void* data);
ProError SurfaceVisitAction(ProSurface surface, ProError status, void* data);
ProError QuiltVisitAction(ProQuilt quilt, ProError status, void* data);
int SurfaceSameSrfsTest(ProMdl model, ProSurface surface);
ProError RevSurfaceInsert(AxisPassContext* context, RevSurfaceEntry* entry);

/* The axis-on-surface test. */
ProError AxisOnSurfaceTest(ProSurface surface, const AxisEntry* axis);
ProError SurfaceAxisFind(ProSurface surface, AxisPassContext* context);

/* Datum axis creation. */
ProError AxisCreateWalk(AxisPassContext* context);
ProError DatumAxisCreate(AxisPassContext* context, ProSurface surface, int* feature_id);
ProError ValueElementAdd(int element_id, ProElement* parent, ProValueData* value_data, ProElement* element);

/* Grouping of the new axes by diameter. */
ProError AxisGroupWalk(AxisPassContext* context);
ProError AxisGroupCreate(ProMdl model, double diameter, ProArray feature_ids);

#ifdef __cplusplus
}
#endif

#endif
