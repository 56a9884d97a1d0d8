// Whether an axis runs along a surface, and the search of the axis list.
#include <gtest/gtest.h>

#include <cmath>

#include "standin_host/operations.h"
#include "test_support.h"

namespace {

using namespace testing_support;

struct Case {
  const char* what;
  Vec3 e3;
  Vec3 p1;
  Vec3 p2;
  ProError expected;
  Vec3 origin = {0, 0, 0};
};

// With the frame origin at 0 and e3 along z unless a case says otherwise.
const double kSin099 = std::sin(0.99e-4), kCos099 = std::cos(0.99e-4);
const double kSin101 = std::sin(1.01e-4), kCos101 = std::cos(1.01e-4);
// An oblique frame: e3 along (2, 3, 6), of length 7, through O. Its
// components all differ and are all non-zero, as are those of O and of
// (6, 2, -3), which stands square to e3 and is as long; so a wrong sign or
// index in any component of either cross product moves a match off zero.
const Vec3 kObliqueE3 = {2.0 / 7, 3.0 / 7, 6.0 / 7};
const Vec3 kObliqueE3Reversed = {-2.0 / 7, -3.0 / 7, -6.0 / 7};
const Vec3 kObliqueO = {1, -2, 3};
// The point O + t (2, 3, 6) + off (6, 2, -3).
Vec3 Oblique(double t, double off = 0.0) { return {1 + 2 * t + 6 * off, -2 + 3 * t + 2 * off, 3 + 6 * t - 3 * off}; }
// Two points on the line through O tilted from e3 by about `tilt` radian.
Vec3 ObliqueTilted(double t, double tilt) { return Oblique(t, t * tilt); }
const Case kCases[] = {
    {"on the axis line", {0, 0, 1}, {0, 0, 0}, {0, 0, 10}, PRO_TK_E_FOUND},
    {"end points swapped", {0, 0, 1}, {0, 0, 10}, {0, 0, 0}, PRO_TK_E_FOUND},
    {"e3 reversed", {0, 0, -1}, {0, 0, 0}, {0, 0, 10}, PRO_TK_E_FOUND},
    {"wholly beyond the origin", {0, 0, 1}, {0, 0, 50}, {0, 0, 60}, PRO_TK_E_FOUND},
    {"perpendicular along x", {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, PRO_TK_E_NOT_FOUND},
    {"perpendicular along -y", {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, PRO_TK_E_NOT_FOUND},
    {"0.99e-4 radian off", {0, 0, 1}, {0, 0, 0}, {10 * kSin099, 0, 10 * kCos099}, PRO_TK_E_FOUND},
    {"1.01e-4 radian off", {0, 0, 1}, {0, 0, 0}, {10 * kSin101, 0, 10 * kCos101}, PRO_TK_E_NOT_FOUND},
    // The distance half bounds distance times length by 1e-4.
    {"length 100 at 2e-6", {0, 0, 1}, {2e-6, 0, 0}, {2e-6, 0, 100}, PRO_TK_E_NOT_FOUND},
    {"length 100 at 5e-7", {0, 0, 1}, {5e-7, 0, 0}, {5e-7, 0, 100}, PRO_TK_E_FOUND},
    // Off along each other direction of the frame, for a z and an x axis:
    // each of the three components of the distance half decides in one row.
    {"z, length 100 at 2e-6 along y", {0, 0, 1}, {0, 2e-6, 0}, {0, 2e-6, 100}, PRO_TK_E_NOT_FOUND},
    {"x, length 100 at 2e-6 along y", {1, 0, 0}, {0, 2e-6, 0}, {100, 2e-6, 0}, PRO_TK_E_NOT_FOUND},
    {"x, length 100 at 2e-6 along z", {1, 0, 0}, {0, 0, 2e-6}, {100, 0, 2e-6}, PRO_TK_E_NOT_FOUND},
    {"x, length 100 at 5e-7 along y and z", {1, 0, 0}, {0, 5e-7, 5e-7}, {100, 5e-7, 5e-7}, PRO_TK_E_FOUND},
    {"length 0.01 at 0.005", {0, 0, 1}, {0.005, 0, 0}, {0.005, 0, 0.01}, PRO_TK_E_FOUND},
    {"length 0.01 at 0.02", {0, 0, 1}, {0.02, 0, 0}, {0.02, 0, 0.01}, PRO_TK_E_NOT_FOUND},
    {"end points coincide", {0, 0, 1}, {0, 0, 5}, {0, 0, 5}, PRO_TK_E_NOT_FOUND},
    {"parallel, far off", {0, 0, 1}, {3, 4, 0}, {3, 4, 10}, PRO_TK_E_NOT_FOUND},
    {"along an unnormalised e3", {0, 0, 7}, {0, 0, 0}, {0, 0, 10}, PRO_TK_E_FOUND},
    // Equality passes in each half: s and q come out at exactly 1e-8.
    {"direction half at the tolerance", {1e-4, 0, 1}, {0, 0, 0}, {0, 0, 1}, PRO_TK_E_FOUND},
    {"distance half at the tolerance", {0, 0, 1}, {1e-4, 0, 0}, {1e-4, 0, 1}, PRO_TK_E_FOUND},
    {"oblique, through O", kObliqueE3, Oblique(1), Oblique(-2), PRO_TK_E_FOUND, kObliqueO},
    {"oblique, e3 reversed, beyond O", kObliqueE3Reversed, Oblique(5), Oblique(8), PRO_TK_E_FOUND, kObliqueO},
    {"oblique, 0.5e-4 radian off", kObliqueE3, ObliqueTilted(1, 0.5e-4), ObliqueTilted(-2, 0.5e-4), PRO_TK_E_FOUND,
     kObliqueO},
    {"oblique, 2e-4 radian off", kObliqueE3, ObliqueTilted(1, 2e-4), ObliqueTilted(-2, 2e-4), PRO_TK_E_NOT_FOUND,
     kObliqueO},
    // Through O along (2, 3, 7): the direction half alone fails.
    {"oblique, at an angle", kObliqueE3, kObliqueO, {3, 1, 10}, PRO_TK_E_NOT_FOUND, kObliqueO},
    // Length 21: 7e-7 off passes (1.5e-5), 7e-5 off does not (1.5e-3).
    {"oblique, length 21 at 7e-7", kObliqueE3, Oblique(1, 1e-7), Oblique(-2, 1e-7), PRO_TK_E_FOUND, kObliqueO},
    {"oblique, length 21 at 7e-5", kObliqueE3, Oblique(1, 1e-5), Oblique(-2, 1e-5), PRO_TK_E_NOT_FOUND, kObliqueO},
};

TEST(AxisOnSurface, DecidesByDirectionAndDistanceForEveryRevolvedKind) {
  for (int type : {PRO_SRF_CYLINDER, PRO_SRF_CONE, PRO_SRF_REVOLVED}) {
    Harness harness;
    Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
    int id = 1;
    for (const Case& c : kCases) {
      AddSurface(*part, id, type, c.origin, c.e3);
      AxisEntry axis = {{c.p1[0], c.p1[1], c.p1[2]}, {c.p2[0], c.p2[1], c.p2[2]}};
      EXPECT_EQ(AxisOnSurfaceTest(&part->surface(id)->init_handle, &axis), c.expected)
          << c.what << ", surface type " << type;
      ++id;
    }
    EXPECT_EQ(harness.host.resources.counts().total(), 0u);
  }
}

TEST(AxisOnSurface, UnnormalisedE3ScalesTheDirectionHalf) {
  // s = |u x e3|^2 grows with |e3|^2: a tilt that passes for a unit e3
  // fails for e3 of length 10.
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSurface(*part, 1, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1});
  AddSurface(*part, 2, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 10});
  AxisEntry axis = {{0, 0, 0}, {10 * kSin099, 0, 10 * kCos099}};
  EXPECT_EQ(AxisOnSurfaceTest(&part->surface(1)->init_handle, &axis), PRO_TK_E_FOUND);
  EXPECT_EQ(AxisOnSurfaceTest(&part->surface(2)->init_handle, &axis), PRO_TK_E_NOT_FOUND);
}

TEST(AxisOnSurface, MissingArgumentsAndUnreadableGeometry) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSurface(*part, 1, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1});
  ProSurface surface = &part->surface(1)->init_handle;
  AxisEntry axis = {{0, 0, 0}, {0, 0, 10}};
  harness.trace();
  EXPECT_EQ(AxisOnSurfaceTest(nullptr, &axis), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(AxisOnSurfaceTest(surface, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(SurfaceAxisFind(nullptr, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(SurfaceAxisFind(surface, nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_TRUE(harness.host.log.records.empty());
  harness.host.faults.fail_every("ProSurfaceDataGet", PRO_TK_GENERAL_ERROR);
  StdoutCapture capture;
  EXPECT_EQ(AxisOnSurfaceTest(surface, &axis), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(capture.text(), "");
}

ProError SurfaceDataOfAPlane(ProAppId, ProSurface surface, ProGeomitemdata** data) {
  ProError status = standin::ops::ProSurfaceDataGet(*standin::Host::active(), surface, data);
  (*data)->surface->type = PRO_SRF_PLANE;
  return status;
}

TEST(SurfaceAxisFind, UnexpectedKindIsReportedOncePerAxisTested) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSurface(*part, 1, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1});
  for (int i = 0; i < 3; ++i) AddAxisFeature(*part, 10 + 2 * i, 11 + 2 * i, {0, 0, 0}, {0, 0, 10});
  AxisPassContext context = harness.context(part);
  ProSolidAxisVisit(part, AxisVisitAction, nullptr, &context);
  harness.host.replace_operation("ProSurfaceDataGet", reinterpret_cast<ProHostFunction>(&SurfaceDataOfAPlane));
  StdoutCapture capture;
  EXPECT_EQ(SurfaceAxisFind(&part->surface(1)->init_handle, &context), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(capture.text(), "Not a Rev. Type  surface..\nNot a Rev. Type  surface..\nNot a Rev. Type  surface..\n");
  harness.release(context);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(SurfaceAxisFind, StopsAtTheFirstMatchAndFetchesGeometryPerAxis) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSurface(*part, 1, PRO_SRF_CYLINDER, {0, 0, 0}, {0, 0, 1});
  AddAxisFeature(*part, 10, 11, {5, 0, 0}, {5, 0, 10});
  AddAxisFeature(*part, 12, 13, {0, 0, 0}, {0, 0, 10});
  AddAxisFeature(*part, 14, 15, {0, 0, 1}, {0, 0, 2});
  AxisPassContext context = harness.context(part);
  ProSurface surface = &part->surface(1)->init_handle;

  harness.trace();
  EXPECT_EQ(SurfaceAxisFind(surface, &context), PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(harness.host.log.records.empty()) << "an empty list fetches nothing";

  ProSolidAxisVisit(part, AxisVisitAction, nullptr, &context);
  harness.trace();
  EXPECT_EQ(SurfaceAxisFind(surface, &context), PRO_TK_E_FOUND);
  EXPECT_EQ(harness.host.log.count("ProSurfaceDataGet"), 2u);
  EXPECT_EQ(harness.host.log.count("ProGeomitemdataFree"), 2u);

  // Only the first axes found + axes created entries are tested.
  context.axes_found = 1;
  EXPECT_EQ(SurfaceAxisFind(surface, &context), PRO_TK_E_NOT_FOUND);
  // Every fetch failing: nothing matches.
  context.axes_found = 3;
  harness.host.faults.fail_every("ProSurfaceDataGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(SurfaceAxisFind(surface, &context), PRO_TK_E_NOT_FOUND);
  harness.host.faults.clear();
  harness.release(context);
  EXPECT_EQ(harness.host.resources.counts().total(), 0u);
}

TEST(SurfaceAxisFind, OneAxisServesCoaxialSurfacesOfDifferentKinds) {
  Harness harness;
  Model* part = AddModel(harness.host, "part", PRO_MDL_PART);
  AddSurface(*part, 1, PRO_SRF_CYLINDER, {1, 2, 3}, {0, 1, 0}, 20.0);
  AddSurface(*part, 2, PRO_SRF_CYLINDER, {1, 50, 3}, {0, -1, 0}, 4.0);
  AddSurface(*part, 3, PRO_SRF_CONE, {1, -7, 3}, {0, 1, 0});
  AddAxisFeature(*part, 10, 11, {1, 0, 3}, {1, 30, 3});
  AxisPassContext context = harness.context(part);
  ProSolidAxisVisit(part, AxisVisitAction, nullptr, &context);
  for (int id : {1, 2, 3}) EXPECT_EQ(SurfaceAxisFind(&part->surface(id)->init_handle, &context), PRO_TK_E_FOUND);
  harness.release(context);
}

}  // namespace
