// Status codes, handles and records of the host toolkit as a plug-in sees them.
#ifndef HOST_TOOLKIT_TOOLKIT_TYPES_H
#define HOST_TOOLKIT_TOOLKIT_TYPES_H

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every toolkit operation answers one of these. */
typedef int ProError;

enum {
  PRO_TK_NO_ERROR = 0,
  PRO_TK_GENERAL_ERROR = -1, /* the host refused for a reason of its own */
  PRO_TK_BAD_INPUTS = -2,
  PRO_TK_E_NOT_FOUND = -4,
  PRO_TK_E_FOUND = -5,
  PRO_TK_CONTINUE = -7,
  PRO_TK_OUT_OF_MEMORY = -10,
  PRO_TK_INVALID_TYPE = -18
};

/* Model type codes. */
enum { PRO_MDL_ASSEMBLY = 1, PRO_MDL_PART = 2 };

/* Feature type codes. */
enum { PRO_FEAT_COMPONENT = 1000, PRO_FEAT_DATUM_AXIS = 926 };

/* Surface type codes. */
enum { PRO_SRF_PLANE = 34, PRO_SRF_CYLINDER = 36, PRO_SRF_CONE = 37, PRO_SRF_TORUS = 38, PRO_SRF_REVOLVED = 43 };

/* Model item type codes. */
enum { PRO_ITEM_SURFACE = 5, PRO_ITEM_AXIS = 21, PRO_ITEM_FEATURE = 100, PRO_ITEM_MODEL = 101, PRO_ITEM_GROUP = 102 };

/* Kind code of a curve record; a datum axis is a line, a generating curve a
   polyline. */
enum { PRO_CURVE_LINE = 2, PRO_CURVE_POLYLINE = 3 };

/* Wide-character names, such as a group's, hold at most this many wide
   characters, the terminating null included. */
enum { PRO_NAME_SIZE = 32 };

/* Element ids of a datum axis feature's element tree: the root holds the
   feature type and the constraints; each constraint holds its type and its
   reference. */
enum {
  PRO_ELEM_TREE_ROOT = 386,
  PRO_ELEM_FEATURE_TYPE = 387,
  PRO_ELEM_AXIS_CONSTRAINTS = 2015,
  PRO_ELEM_AXIS_CONSTRAINT = 2016,
  PRO_ELEM_CONSTRAINT_TYPE = 2017,
  PRO_ELEM_CONSTRAINT_REFERENCE = 2018
};

/* Constraint type: the axis runs through the referenced surface's axis. */
enum { PRO_AXIS_THROUGH = 1 };

/* Value types of an element's value. */
enum { PRO_VALUE_INT = 1, PRO_VALUE_SELECTION = 6 };

/* Opaque handles; the host owns what they point at. */
typedef struct ProModelObject* ProMdl;
typedef struct ProSurfaceObject* ProSurface;
typedef struct ProAxisObject* ProAxis;
typedef struct ProQuiltObject* ProQuilt;
typedef struct ProSelectionObject* ProSelection;
typedef struct ProElementObject* ProElement;
typedef struct ProValueObject* ProValue;
typedef struct ProElementPathObject* ProElempath;
typedef struct ProComponentPathObject* ProAsmcomppath;
typedef struct ProCommandObject* ProCmdId;

/* A toolkit dynamic array: the address of its first element. The toolkit
   keeps its size and capacity out of sight; only its functions may grow or
   free it. */
typedef void* ProArray;

/* An item of a model: what it is, its id, and the model that owns it. */
typedef struct ProModelitem {
  int type;
  int id;
  ProMdl owner;
} ProModelitem;

typedef ProModelitem ProFeature;
typedef ProModelitem ProGeomitem;
typedef ProModelitem ProGroup;

/* The value an element takes: an integer or a selection. */
typedef struct ProValueData {
  int type;
  union {
    int i;
    ProSelection r;
  } v;
} ProValueData;

/* What the host reports back from a feature creation. */
typedef struct ProErrorlist {
  int count;
  int first_element;
  ProError first_error;
} ProErrorlist;

/* Geometry-data records. The host allocates them; the runtime's services
   unpack them; a plug-in reads only the reference to the kind-specific part. */
typedef struct ProLineData {
  int kind;
  double end1[3];
  double end2[3];
} ProLineData;

typedef struct ProCurveRecord {
  int kind;
  int point_count;
  const double* points; /* point_count points of three coordinates */
} ProCurveRecord;

typedef struct ProSurfaceShape {
  double e1[3];
  double e2[3];
  double e3[3];
  double origin[3];
  union {
    double radius;
    double angle;
    ProCurveRecord curve;
  } value;
} ProSurfaceShape;

typedef struct ProSurfaceData {
  int type;
  double uv_min[2];
  double uv_max[2];
  int orientation;
  ProSurfaceShape shape;
  int id;
} ProSurfaceData;

typedef struct ProGeomitemdata {
  int item_type;
  ProLineData* line;       /* set for an axis */
  ProSurfaceData* surface; /* set for a surface */
} ProGeomitemdata;

/* Visit callbacks. The rule every visit keeps:
   - a filter's PRO_TK_CONTINUE skips the item; any other answer hands it on
     to the action (a filter that is missing hands every item on);
   - the action is handed the item, PRO_TK_NO_ERROR and the caller's data;
     a non-zero result from the action ends the visit and is its result;
   - a visit that ran to the end returns PRO_TK_NO_ERROR. */
typedef ProError (*ProFeatureAction)(ProFeature* feature, ProError status, void* data);
typedef ProError (*ProFeatureFilter)(ProFeature* feature, void* data);
typedef ProError (*ProAxisAction)(ProAxis axis, ProError status, void* data);
typedef ProError (*ProAxisFilter)(ProAxis axis, void* data);
typedef ProError (*ProSurfaceAction)(ProSurface surface, ProError status, void* data);
typedef ProError (*ProSurfaceFilter)(ProSurface surface, void* data);
typedef ProError (*ProQuiltAction)(ProQuilt quilt, ProError status, void* data);
typedef ProError (*ProQuiltFilter)(ProQuilt quilt, void* data);
typedef ProError (*ProGeomitemAction)(ProGeomitem* item, ProError status, void* data);
typedef ProError (*ProGeomitemFilter)(ProGeomitem* item, void* data);

/* A command's action, run on a pick, and its access function, whose answer
   PRO_ACCESS_AVAILABLE lets the pick through. */
enum { PRO_ACCESS_AVAILABLE = 3 };
typedef int (*ProCmdActionFunc)(void);
typedef int (*ProCmdAccessFunc)(int mode);

#ifdef __cplusplus
}
#endif

#endif
