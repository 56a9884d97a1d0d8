// The host toolkit as a plug-in sees it: types, operations and the services
// of the toolkit runtime linked into the module.
#ifndef HOST_TOOLKIT_TOOLKIT_H
#define HOST_TOOLKIT_TOOLKIT_H

#include "toolkit_operations.h"
#include "toolkit_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PRO_DECLARE_OPERATION(name, params, args) ProError name params;
PRO_OPERATION_LIST(PRO_DECLARE_OPERATION, PRO_DECLARE_OPERATION)
#undef PRO_DECLARE_OPERATION

/* Services of the runtime, inside the module. */

/* printf-style formatting onto the host process's standard output; gives the
   number of characters written. */
int toolkit_print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* printf-style formatting into buffer, never past size characters (the
   terminating null included): a longer text is cut to fit. Gives the number
   of characters the whole text has, as snprintf does, or -1 without a
   buffer. */
int toolkit_format(char* buffer, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

/* Copies text into the wide buffer of size wide characters, terminating null
   included, cutting a longer text to fit. Gives the buffer, or null when
   either pointer is missing or size is 0. */
wchar_t* toolkit_to_wide(wchar_t* buffer, const char* text, size_t size);

/* Unpack geometry-data records. Each answers PRO_TK_BAD_INPUTS when handed
   no record and PRO_TK_NO_ERROR once it has filled every place it is given
   (a null place is passed over). line_data_get answers PRO_TK_INVALID_TYPE
   for a curve that is not a line. */
ProError line_data_get(const ProLineData* line, double end1[3], double end2[3]);
ProError surface_data_get(const ProSurfaceData* surface, int* type, double uv_min[2], double uv_max[2],
                          int* orientation, ProSurfaceShape* shape, int* id);
ProError cylinder_data_get(const ProSurfaceShape* shape, double e1[3], double e2[3], double e3[3], double origin[3],
                           double* radius);
ProError cone_data_get(const ProSurfaceShape* shape, double e1[3], double e2[3], double e3[3], double origin[3],
                       double* angle);
ProError revolved_data_get(const ProSurfaceShape* shape, double e1[3], double e2[3], double e3[3], double origin[3],
                           ProCurveRecord* curve);

#ifdef __cplusplus
}
#endif

#endif
