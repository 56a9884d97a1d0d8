// The one list of the host toolkit's operations. Each line gives the name,
// the parameters as a plug-in passes them and the same names as arguments.
// The list drives the declarations below, the runtime's forwarding stubs and
// the host's table, so the three cannot drift apart.
//
// PRO_OPERATION(name, params, args): the host's entry, named with the suffix
//   "_v", takes the application id and then the params.
// PRO_OPERATION_TEXT_DIR(name, params, args): as above, and the runtime adds
//   the application's text directory as a last argument, for operations that
//   read the application's message files.
//
// Visits follow the rule written beside their callback types in
// toolkit_types.h.

// Strips the parentheses of a params or args list.
#define PRO_UNPAREN(...) __VA_ARGS__

// clang-format off
#define PRO_OPERATION_LIST(PRO_OPERATION, PRO_OPERATION_TEXT_DIR)                                              \
  /* models */                                                                                                \
  PRO_OPERATION(ProMdlCurrentGet, (ProMdl* model), (model))                                                   \
  PRO_OPERATION(ProMdlTypeGet, (ProMdl model, int* type), (model, type))                                      \
  PRO_OPERATION(ProMdlToModelitem, (ProMdl model, ProModelitem* item), (model, item))                         \
  /* visits */                                                                                                \
  PRO_OPERATION(ProSolidFeatVisit, (ProMdl model, ProFeatureAction action, ProFeatureFilter filter,           \
                void* data), (model, action, filter, data))                                                   \
  PRO_OPERATION(ProSolidAxisVisit, (ProMdl model, ProAxisAction action, ProAxisFilter filter, void* data),    \
                (model, action, filter, data))                                                                \
  PRO_OPERATION(ProSolidSurfaceVisit, (ProMdl model, ProSurfaceAction action, ProSurfaceFilter filter,        \
                void* data), (model, action, filter, data))                                                   \
  PRO_OPERATION(ProSolidQuiltVisit, (ProMdl model, ProQuiltAction action, ProQuiltFilter filter, void* data), \
                (model, action, filter, data))                                                                \
  PRO_OPERATION(ProQuiltSurfaceVisit, (ProQuilt quilt, ProSurfaceAction action, ProSurfaceFilter filter,      \
                void* data), (quilt, action, filter, data))                                                   \
  PRO_OPERATION(ProFeatureGeomitemVisit, (ProFeature* feature, int item_type, ProGeomitemAction action,       \
                ProGeomitemFilter filter, void* data), (feature, item_type, action, filter, data))            \
  /* features and components */                                                                              \
  PRO_OPERATION(ProFeatureTypeGet, (ProFeature* feature, int* type), (feature, type))                         \
  PRO_OPERATION(ProAsmcompMdlGet, (ProFeature* component, ProMdl* model), (component, model))                 \
  PRO_OPERATION(ProFeatureCreate, (ProSelection model_selection, ProElement tree, int* options,               \
                int option_count, ProFeature* feature, ProErrorlist* errors),                                 \
                (model_selection, tree, options, option_count, feature, errors))                              \
  PRO_OPERATION(ProLocalGroupCreate, (ProMdl model, int* feature_ids, int count, wchar_t* name,               \
                ProGroup* group), (model, feature_ids, count, name, group))                                   \
  /* geometry */                                                                                              \
  PRO_OPERATION(ProSurfaceIdGet, (ProSurface surface, int* id), (surface, id))                                \
  PRO_OPERATION(ProSurfaceInit, (ProMdl model, int id, ProSurface* surface), (model, id, surface))            \
  PRO_OPERATION(ProSurfaceTypeGet, (ProSurface surface, int* type), (surface, type))                          \
  PRO_OPERATION(ProSurfaceDataGet, (ProSurface surface, ProGeomitemdata** data), (surface, data))             \
  PRO_OPERATION(ProSurfaceDiameterEval, (ProSurface surface, double uv[2], double* diameter),                 \
                (surface, uv, diameter))                                                                      \
  PRO_OPERATION(ProSurfaceSameSrfsFind, (ProMdl model, ProSurface surface, ProArray* surfaces, int* count),   \
                (model, surface, surfaces, count))                                                            \
  PRO_OPERATION(ProAxisDataGet, (ProAxis axis, ProGeomitemdata** data), (axis, data))                         \
  PRO_OPERATION(ProGeomitemToAxis, (ProGeomitem* item, ProAxis* axis), (item, axis))                          \
  PRO_OPERATION(ProGeomitemdataFree, (ProGeomitemdata** data), (data))                                        \
  /* selections */                                                                                            \
  PRO_OPERATION(ProSelectionAlloc, (ProAsmcomppath path, ProModelitem* item, ProSelection* selection),        \
                (path, item, selection))                                                                      \
  PRO_OPERATION(ProSelectionFree, (ProSelection* selection), (selection))                                     \
  /* element trees */                                                                                         \
  PRO_OPERATION(ProElementAlloc, (int element_id, ProElement* element), (element_id, element))                \
  PRO_OPERATION(ProElementValueSet, (ProElement element, ProValue value), (element, value))                   \
  PRO_OPERATION(ProElemtreeElementAdd, (ProElement parent, ProElempath path, ProElement element),             \
                (parent, path, element))                                                                      \
  PRO_OPERATION(ProElementFree, (ProElement* element), (element))                                             \
  PRO_OPERATION(ProValueAlloc, (ProValue* value), (value))                                                    \
  PRO_OPERATION(ProValueDataSet, (ProValue value, ProValueData* data), (value, data))                         \
  PRO_OPERATION(ProValueFree, (ProValue* value), (value))                                                     \
  /* dynamic arrays */                                                                                        \
  PRO_OPERATION(ProArrayAlloc, (int count, int element_size, int step, ProArray* array),                      \
                (count, element_size, step, array))                                                           \
  PRO_OPERATION(ProArrayObjectAdd, (ProArray* array, int index, int count, void* objects),                    \
                (array, index, count, objects))                                                               \
  PRO_OPERATION(ProArraySizeGet, (ProArray array, int* size), (array, size))                                  \
  PRO_OPERATION(ProArrayFree, (ProArray* array), (array))                                                     \
  /* user interface */                                                                                        \
  PRO_OPERATION(ProCmdActionAdd, (const char* name, ProCmdActionFunc action, int priority,                    \
                ProCmdAccessFunc access, int flag1, int flag2, ProCmdId* command),                            \
                (name, action, priority, access, flag1, flag2, command))                                      \
  PRO_OPERATION_TEXT_DIR(ProMenubarmenuPushbuttonAdd, (const char* menu, const char* button,                  \
                const char* label_key, const char* help_key, const char* neighbour, int after,                \
                ProCmdId command, const wchar_t* message_file),                                               \
                (menu, button, label_key, help_key, neighbour, after, command, message_file))
// clang-format on
