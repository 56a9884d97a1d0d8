// The stand-in host's own rules: what it refuses, and what it hands out and
// takes back.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace testing_support;

// Index -1 appends and any other index inserts before that position: 10,30, then 20 at 1 gives
// 10,20,30, and 5 at 0 gives 5,10,20,30.
TEST(HostArrays, InsertAtIndexAppendAndRefusals) {
  Harness harness;
  ProArray array = nullptr;
  ASSERT_EQ(ProArrayAlloc(0, sizeof(int), 1, &array), PRO_TK_NO_ERROR);
  for (int value : {10, 30}) ASSERT_EQ(ProArrayObjectAdd(&array, -1, 1, &value), PRO_TK_NO_ERROR);
  int twenty = 20, five = 5;
  ASSERT_EQ(ProArrayObjectAdd(&array, 1, 1, &twenty), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProArrayObjectAdd(&array, 0, 1, &five), PRO_TK_NO_ERROR);
  int size = 0;
  ASSERT_EQ(ProArraySizeGet(array, &size), PRO_TK_NO_ERROR);
  ASSERT_EQ(size, 4);
  const int* values = static_cast<const int*>(array);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{5, 10, 20, 30}));
  EXPECT_EQ(ProArrayObjectAdd(&array, 5, 1, &five), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProArrayObjectAdd(&array, -2, 1, &five), PRO_TK_BAD_INPUTS);
  // Null data and a zero element size are refused without a ledger entry, since only four misuse
  // lines are expected.
  EXPECT_EQ(ProArrayObjectAdd(&array, -1, 1, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProArrayAlloc(0, 0, 1, &array), PRO_TK_BAD_INPUTS);
  int not_an_array[4] = {};
  ProArray foreign = not_an_array;
  EXPECT_EQ(ProArraySizeGet(foreign, &size), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProArrayFree(&foreign), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(MisuseTake(harness.host), (std::vector<std::string>{
                                          "ProArrayObjectAdd: index 5 outside an array of size 4",
                                          "ProArrayObjectAdd: index -2 outside an array of size 4",
                                          "ProArraySizeGet: array that the host never handed out",
                                          "ProArrayFree: array that the host never handed out",
                                      }));
  // The refused allocation left array holding the first one, so exactly one array is still
  // counted.
  EXPECT_EQ(harness.host.resources.counts().arrays, 1u);
  ASSERT_EQ(ProArrayFree(&array), PRO_TK_NO_ERROR);
  // A successful free also nulls the caller's handle.
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(HostGeometry, RecordsAreTakenBackOnceAndRecycledClean) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSurface(*part, 1, PRO_SRF_CYLINDER, {1, 2, 3}, {0, 0, 1}, 4.0);
  auto plane = std::make_unique<standin::Surface>();
  plane->id = 2;
  plane->type = PRO_SRF_PLANE;
  part->add_surface(std::move(plane));
  AddAxisFeature(*part, 3, 4, {0, 0, 0}, {0, 0, 1});

  ProGeomitemdata* data = nullptr;
  ASSERT_EQ(ProSurfaceDataGet(&part->surface(1)->init_handle, &data), PRO_TK_NO_ERROR);
  EXPECT_EQ(data->surface->shape.value.radius, 4.0);
  ProGeomitemdata* kept = data;
  ASSERT_EQ(ProGeomitemdataFree(&data), PRO_TK_NO_ERROR);
  EXPECT_EQ(data, nullptr);
  // Released twice, never handed out, or missing: refused.
  EXPECT_EQ(ProGeomitemdataFree(&kept), PRO_TK_BAD_INPUTS);
  ProGeomitemdata foreign{};
  ProGeomitemdata* foreign_pointer = &foreign;
  EXPECT_EQ(ProGeomitemdataFree(&foreign_pointer), PRO_TK_BAD_INPUTS);
  // A null pointer is refused but, unlike the two cases above, leaves no ledger entry.
  EXPECT_EQ(ProGeomitemdataFree(nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(MisuseTake(harness.host), (std::vector<std::string>{
                                          "ProGeomitemdataFree: geometry-data record released twice",
                                          "ProGeomitemdataFree: geometry-data record that the host never handed out",
                                      }));

  // A frameless plane in the recycled record carries nothing of the cylinder.
  ASSERT_EQ(ProSurfaceDataGet(&part->surface(2)->init_handle, &data), PRO_TK_NO_ERROR);
  EXPECT_EQ(data->line, nullptr);
  EXPECT_EQ(data->surface->type, PRO_SRF_PLANE);
  EXPECT_EQ(data->surface->shape.origin[0], 0.0);
  EXPECT_EQ(data->surface->shape.value.radius, 0.0);
  ProGeomitemdataFree(&data);
  ASSERT_EQ(ProAxisDataGet(part->axis(4), &data), PRO_TK_NO_ERROR);
  // Axis data fills the line part and leaves the surface part null.
  EXPECT_EQ(data->surface, nullptr);
  EXPECT_EQ(data->line->kind, PRO_CURVE_LINE);
  ProGeomitemdataFree(&data);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(HostGeometry, DiameterAndSameSurfaces) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSplitCylinder(*part, 1, {0, 0, 0}, {0, 0, 1}, 4.0);
  standin::Quilt* quilt = part->add_quilt(5);
  AddSurface(*part, 6, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1}, 4.0, "cylinder-1", quilt);
  AddSurface(*part, 7, PRO_SRF_CONE, {0, 0, 0}, {0, 0, 1});
  double uv[2] = {0, 0};
  double diameter = 0;
  EXPECT_EQ(ProSurfaceDiameterEval(&part->surface(1)->init_handle, uv, &diameter), PRO_TK_NO_ERROR);
  // The diameter is twice the radius given to AddSplitCylinder, so radius 4 gives 8.
  EXPECT_EQ(diameter, 8.0);
  // A cone has no single diameter, so the evaluation is refused.
  EXPECT_NE(ProSurfaceDiameterEval(&part->surface(7)->init_handle, uv, &diameter), PRO_TK_NO_ERROR);
  struct Case {
    int id;
    int count;
  };
  // Halves in the solid and in a quilt are found together; a surface on its
  // own finds itself.
  for (Case c : {Case{1, 3}, Case{6, 3}, Case{7, 1}}) {
    ProArray found = nullptr;
    ProArrayAlloc(0, sizeof(ProSurface), 1, &found);
    int count = 0;
    EXPECT_EQ(ProSurfaceSameSrfsFind(part, &part->surface(c.id)->init_handle, &found, &count), PRO_TK_NO_ERROR);
    EXPECT_EQ(count, c.count) << c.id;
    ProArrayFree(&found);
  }
  // An id with no surface in the model is not found.
  ProSurface unknown = nullptr;
  EXPECT_EQ(ProSurfaceInit(part, 99, &unknown), PRO_TK_E_NOT_FOUND);
}

// A tree of the given shape; each field that is off makes it wrong.
struct TreeShape {
  // Label printed with each failed expectation, so the failing case can be told apart.
  const char* what;
  int root_id = PRO_ELEM_TREE_ROOT;
  int feature_type = PRO_FEAT_DATUM_AXIS;
  bool constraints = true;
  int constraint_type = PRO_AXIS_THROUGH;
  int reference = 1;  // the surface id, 0 for none
  bool extra_element = false;
  const char* misuse = "";  // what the host's ledger says of it
};

TEST(HostFeatureCreate, RefusesTreesThatAreWrongOrLackTheirSurface) {
  TreeShape good{"good"};
  // Every case starts as the good shape and changes one field; only case 0 must succeed.
  TreeShape cases[] = {good, good, good, good, good, good, good};
  cases[1].what = "wrong root";
  cases[1].root_id = 999;
  cases[1].misuse = "element 999: the root is not a feature tree's root";
  cases[2].what = "not a datum axis";
  cases[2].feature_type = 917;
  cases[2].misuse = "element 387: the value is 917";
  cases[3].what = "no constraints";
  cases[3].constraints = false;
  cases[3].misuse = "element 2015: the element is missing";
  cases[4].what = "wrong constraint type";
  cases[4].constraint_type = 2;
  cases[4].misuse = "element 2017: the value is 2";
  cases[5].what = "no reference";
  cases[5].reference = 0;
  cases[5].misuse = "element 2018: the element is missing";
  cases[6].what = "an element too many";
  cases[6].extra_element = true;
  cases[6].misuse = "element 4242: element 4242 does not belong under 2016";
  for (const TreeShape& shape : cases) {
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    AddSurface(*part, 1, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1});
    // Allocates an element, gives it a value when data is not null, and attaches it to the parent;
    // it returns the element so calls can be nested. Return codes are not checked here.
    auto add = [](ProElement parent, int id, const ProValueData* data) {
      ProElement element = nullptr;
      ProElementAlloc(id, &element);
      if (data != nullptr) {
        ProValue value = nullptr;
        ProValueAlloc(&value);
        ProValueDataSet(value, const_cast<ProValueData*>(data));
        ProElementValueSet(element, value);
      }
      ProElemtreeElementAdd(parent, nullptr, element);
      return element;
    };
    ProElement root = nullptr;
    ProElementAlloc(shape.root_id, &root);
    ProValueData data{};
    data.type = PRO_VALUE_INT;
    data.v.i = shape.feature_type;
    add(root, PRO_ELEM_FEATURE_TYPE, &data);
    ProSelection surface = nullptr;
    if (shape.constraints) {
      ProElement constraint = add(add(root, PRO_ELEM_AXIS_CONSTRAINTS, nullptr), PRO_ELEM_AXIS_CONSTRAINT, nullptr);
      data.v.i = shape.constraint_type;
      add(constraint, PRO_ELEM_CONSTRAINT_TYPE, &data);
      if (shape.reference != 0) {
        // Selects surface id shape.reference of the part; it is added as the constraint's
        // reference value.
        ProModelitem item{PRO_ITEM_SURFACE, shape.reference, part};
        ProSelectionAlloc(nullptr, &item, &surface);
        data.type = PRO_VALUE_SELECTION;
        data.v.r = surface;
        add(constraint, PRO_ELEM_CONSTRAINT_REFERENCE, &data);
      }
      if (shape.extra_element) add(constraint, 4242, nullptr);
    }
    ProModelitem model_item;
    ProMdlToModelitem(part, &model_item);
    ProSelection model = nullptr;
    ProSelectionAlloc(nullptr, &model_item, &model);
    // The surface's selection may go before the creation: the tree keeps
    // what was selected, not the selection.
    if (surface != nullptr) ProSelectionFree(&surface);
    int options[1] = {0};
    ProFeature feature{};
    ProErrorlist errors{};
    ProError status = ProFeatureCreate(model, root, options, 1, &feature, &errors);
    // Case 0 is identified by address, as the one shape left unchanged.
    if (&shape == &cases[0]) {
      EXPECT_EQ(status, PRO_TK_NO_ERROR);
      EXPECT_EQ(part->feature(feature.id)->axes.size(), 1u);
    } else {
      EXPECT_EQ(status, PRO_TK_GENERAL_ERROR) << shape.what;
      // Each refused tree yields exactly one entry in the error list, and no feature is added.
      EXPECT_EQ(errors.count, 1) << shape.what;
      EXPECT_TRUE(harness.host.added_features.empty()) << shape.what;
      EXPECT_EQ(MisuseTake(harness.host),
                std::vector<std::string>{std::string("ProFeatureCreate: bad element tree: ") + shape.misuse})
          << shape.what;
    }
    ProSelectionFree(&model);
    // The resource count must reach 0 after freeing only the root and the model selection, so
    // freeing the root also takes back every element and value under it.
    ProElementFree(&root);
    EXPECT_EQ(harness.host.resources.counts().total(), 0u) << shape.what;
  }
}

TEST(HostLocalGroups, RefusesEmptyUnknownOrTakenAndNeverGroupsAFeatureTwice) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  for (int id : {1, 2, 3}) part->add_feature(id, PRO_FEAT_DATUM_AXIS);
  ProGroup group;
  wchar_t name[] = L"AXES_DIAM_10.0";
  wchar_t other[] = L"OTHER";
  int ids[] = {1, 2};
  int unknown[] = {1, 9};
  int again[] = {2, 3};
  int twice[] = {3, 3};
  // A zero count is refused outright; the refusal ledger checked below has no entry for it.
  EXPECT_EQ(ProLocalGroupCreate(part, ids, 0, name, &group), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProLocalGroupCreate(part, unknown, 2, name, &group), PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProLocalGroupCreate(part, twice, 2, name, &group), PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(ProLocalGroupCreate(part, ids, 2, name, &group), PRO_TK_NO_ERROR);
  // again + 1 is the single id 3; reusing a group name in the model is refused with
  // PRO_TK_E_FOUND.
  EXPECT_EQ(ProLocalGroupCreate(part, again + 1, 1, name, &group), PRO_TK_E_FOUND);
  // Feature 2 already belongs to AXES_DIAM_10.0, so a second group holding it is refused.
  EXPECT_EQ(ProLocalGroupCreate(part, again, 2, other, &group), PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(part->groups.size(), 1u);
  EXPECT_EQ(part->groups[0].name, "AXES_DIAM_10.0");
  EXPECT_EQ(part->groups[0].features, (std::vector<int>{1, 2}));
  // A host array is never read past its end.
  ProArray array = nullptr;
  ProArrayAlloc(1, sizeof(int), 1, &array);
  static_cast<int*>(array)[0] = 3;
  // The array holds one id but two are asked for; the host refuses instead of reading past the
  // end.
  EXPECT_EQ(ProLocalGroupCreate(part, static_cast<int*>(array), 2, other, &group), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(MisuseTake(harness.host),
            (std::vector<std::string>{
                "ProLocalGroupCreate: read past an array's size: 2 ids asked of an array of 1",
            }));
  // Each refusal that left a group unmade is on record, with its reason.
  std::vector<std::string> refusals;
  for (const auto& entry : harness.host.ledger.refusals) refusals.push_back(entry.reason);
  EXPECT_EQ(refusals, (std::vector<std::string>{
                          "model \"part\": group AXES_DIAM_10.0 not created: no feature 9",
                          "model \"part\": group AXES_DIAM_10.0 not created: feature 3 is named twice",
                          "model \"part\": group AXES_DIAM_10.0 not created: the name is taken in the model",
                          "model \"part\": group OTHER not created: feature 2 is in group AXES_DIAM_10.0",
                          "model \"part\": group OTHER not created: 2 ids asked of an array of 1",
                      }));
  ProArrayFree(&array);
}

}  // namespace
