/*
 * Builds deterministic models in a store for the benchmarks: plates, stepped shafts, random mixes,
 * rows of cylinders, assemblies of mix parts, and the model file text of such an assembly. Every
 * surface goes the same way: SurfaceMake gives it a right-handed frame and the model's next id,
 * MeasureSet and a range complete it, and SurfaceKeep hands it to the model or a quilt only then.
 * Split surfaces come in two halves that share one text tag. All randomness goes through Draw, so
 * a seed fixes the whole model.
 */
#include "model_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "standin_host/model_file.h"

namespace bench {
namespace {

using standin::Quilt;
using standin::Surface;

const double kPi = 3.14159265358979;

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 Unit(const Vec3& a) {
  double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / length, a[1] / length, a[2] / length};
}

Vec3 Along(const Vec3& origin, const Vec3& z, double t) {
  return {origin[0] + t * z[0], origin[1] + t * z[1], origin[2] + t * z[2]};
}

// A surface with a right-handed frame around z and the model's next id, not
// yet in the model.
std::unique_ptr<Surface> SurfaceMake(Model& model, int type, const Vec3& origin, const Vec3& z) {
  auto surface = std::make_unique<Surface>();
  surface->id = model.next_id();
  surface->type = type;
  // The reference must not lie near z, or the cross product nears zero; with |z[0]| < 0.9 and a
  // unit z, x × z has length at least sqrt(1 - 0.81), about 0.44.
  Vec3 reference = std::fabs(z[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  Vec3 x = Unit(Cross(reference, z));
  surface->origin = origin;
  surface->x = x;
  // z × x is already unit when z is unit, since x is unit and perpendicular to z.
  surface->y = Cross(z, x);
  surface->z = z;
  return surface;
}

// Adds the surface once it is complete: the model indexes its shared text on
// the way in.
Surface* SurfaceKeep(Model& model, std::unique_ptr<Surface> surface, Quilt* quilt = nullptr) {
  return quilt == nullptr ? model.add_surface(std::move(surface)) : model.add_quilt_surface(*quilt, std::move(surface));
}

Surface* PlaneAdd(Model& model, const Vec3& origin, const Vec3& normal) {
  return SurfaceKeep(model, SurfaceMake(model, PRO_SRF_PLANE, origin, normal));
}

// The measure of a revolved kind: a cylinder's radius, a cone's half-angle;
// a surface of revolution gets a short generating curve instead.
void MeasureSet(Surface* surface, double measure) {
  switch (surface->type) {
    case PRO_SRF_CYLINDER:
      surface->radius = measure;
      break;
    case PRO_SRF_CONE:
      surface->angle = measure;
      break;
    case PRO_SRF_TORUS:
      surface->radius = measure;
      surface->tube = measure / 4.0;
      break;
    case PRO_SRF_REVOLVED:
      surface->has_curve = true;
      // Five points at heights 0, 2, 4, 6, 8 whose radius alternates between measure and measure +
      // 0.5.
      for (int i = 0; i < 5; ++i) surface->curve.push_back(Vec3{measure + 0.5 * (i % 2), 0.0, 2.0 * i});
      break;
    default:
      break;
  }
}

// A full revolved surface stored as two halves on one underlying surface,
// its axis from v0 to v1 along z.
void SplitAdd(Model& model, int type, const Vec3& origin, const Vec3& z, double measure, double v0, double v1,
              Quilt* quilt = nullptr) {
  std::string shared;
  for (int half = 0; half < 2; ++half) {
    std::unique_ptr<Surface> surface = SurfaceMake(model, type, origin, z);
    MeasureSet(surface.get(), measure);
    // Half 0 spans u from 0 to π and half 1 from π to 2π; both span v from v0 to v1.
    surface->range = std::array<double, 4>{half * kPi, v0, (half + 1) * kPi, v1};
    // The tag comes from the first half's id, so with id 12 both halves carry "s12".
    if (half == 0) shared = "s" + std::to_string(surface->id);
    surface->shared = shared;
    SurfaceKeep(model, std::move(surface), quilt);
  }
}

void WholeAdd(Model& model, int type, const Vec3& origin, const Vec3& z, double measure) {
  std::unique_ptr<Surface> surface = SurfaceMake(model, type, origin, z);
  MeasureSet(surface.get(), measure);
  surface->range = std::array<double, 4>{0.0, 0.0, 2.0 * kPi, 10.0};
  SurfaceKeep(model, std::move(surface));
}

// Uniform draws built from the generator's raw bits alone, so the same seed
// gives the same model whatever the standard library.
class Draw {
 public:
  explicit Draw(uint64_t seed) : bits_(seed) {}
  // The top 53 bits times 2^-53 fall in [0, 1), so the result lies in [low, high).
  double Real(double low, double high) { return low + (high - low) * static_cast<double>(bits_() >> 11) * 0x1.0p-53; }
  // Gives 0 to count - 1; count must be positive.
  int Below(int count) { return static_cast<int>(bits_() % static_cast<uint64_t>(count)); }
  Vec3 Point() { return {Real(-500, 500), Real(-500, 500), Real(-500, 500)}; }
  // Half along a frame axis, half in a random direction.
  Vec3 Direction() {
    if (Below(2) == 0) {
      Vec3 axis{0, 0, 0};
      // One of ±x, ±y or ±z, exactly.
      axis[Below(3)] = Below(2) == 0 ? 1.0 : -1.0;
      return axis;
    }
    for (;;) {
      Vec3 v{Real(-1, 1), Real(-1, 1), Real(-1, 1)};
      double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      // Rejection keeps points inside the unit ball, which makes directions uniform, and beyond
      // length 0.1, so Unit never divides by a near-zero length.
      if (squared > 0.01 && squared <= 1.0) return Unit(v);
    }
  }

 private:
  std::mt19937_64 bits_;
};

struct Line {
  Vec3 origin;
  Vec3 z;
};

}  // namespace

void PlateAdd(Model& model, int holes, bool faces) {
  static const double kDiameters[] = {6.6, 9.0, 11.0, 13.5};
  const double pitch = 25.0, thickness = 12.0;
  // A near-square grid: 10 holes give 4 columns and 3 rows, so the plate is 125 by 100.
  int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
  // Zero holes would give zero columns and a division by zero below.
  if (columns < 1) columns = 1;
  int rows = (holes + columns - 1) / columns;
  double width = pitch * (columns + 1), depth = pitch * (rows + 1);
  if (faces) {
    PlaneAdd(model, {0, 0, thickness}, {0, 0, 1});
    PlaneAdd(model, {0, 0, 0}, {0, 0, -1});
    PlaneAdd(model, {0, 0, 0}, {-1, 0, 0});
    PlaneAdd(model, {width, 0, 0}, {1, 0, 0});
    PlaneAdd(model, {0, 0, 0}, {0, -1, 0});
    PlaneAdd(model, {0, depth, 0}, {0, 1, 0});
  }
  for (int i = 0; i < holes; ++i) {
    // Hole i sits at column i % columns and row i / columns, one pitch in from the plate's corner.
    Vec3 origin{pitch * (1 + i % columns), pitch * (1 + i / columns), 0.0};
    SplitAdd(model, PRO_SRF_CYLINDER, origin, {0, 0, 1}, kDiameters[i % 4] / 2.0, 0.0, thickness);
  }
}

void ShaftAdd(Model& model, int steps, const Vec3& base) {
  const Vec3 z{0, 0, 1};
  const double length = 15.0, chamfer = 1.0;
  for (int i = 0; i < steps; ++i) {
    // Rises, then falls: 5 steps give diameters 20, 22, 24, 22, 20.
    double diameter = 20.0 + 2.0 * std::min(i, steps - 1 - i);
    double start = i * (length + chamfer);
    SplitAdd(model, PRO_SRF_CYLINDER, Along(base, z, start), z, diameter / 2.0, 0.0, length);
    SplitAdd(model, PRO_SRF_CONE, Along(base, z, start + length), z, kPi / 4.0, 0.0, chamfer);
    PlaneAdd(model, Along(base, z, start + length + chamfer), z);
  }
}

void ShaftStacksAdd(Model& model, int stacks, int surfaces) {
  // Integer division: 20,000 surfaces in 20 stacks give 200 steps each; any remainder is left out.
  int steps = surfaces / (stacks * kShaftStepSurfaces);
  int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(stacks))));
  for (int s = 0; s < stacks; ++s) ShaftAdd(model, steps, {200.0 * (s % columns), 200.0 * (s / columns), 0.0});
}

void MixAdd(Model& model, int surfaces, uint64_t seed) {
  Draw draw(seed);
  std::vector<Line> lines;  // the split cylinders' lines, for coaxial steps
  Quilt* quilt = nullptr;
  int quilt_surfaces = 0;
  int left = surfaces;
  while (left > 0) {
    // Origin, direction and v1 are drawn every round, even for the kinds that ignore them, so one
    // draw sequence always follows from the seed.
    double pick = draw.Real(0, 1);
    Vec3 origin = draw.Point();
    Vec3 z = draw.Direction();
    double v1 = draw.Real(2, 40);
    // With one surface left a split pair cannot fit, so a plane keeps the count exact. Kinds by
    // pick: below 0.28 plane, 0.34 whole cylinder, 0.38 torus, 0.48 cone, 0.52 revolved, 0.66
    // coaxial step (once a line exists), 0.90 and above quilted; the rest are plain split
    // cylinders.
    if (left < 2 || pick < 0.28) {
      PlaneAdd(model, origin, z);
      left -= 1;
      continue;
    }
    if (pick < 0.38) {
      // Stored whole: no other surface shares it, so the pass leaves it out.
      WholeAdd(model, pick < 0.34 ? PRO_SRF_CYLINDER : PRO_SRF_TORUS, origin, z, draw.Real(1, 40));
      left -= 1;
      continue;
    }
    int type = PRO_SRF_CYLINDER;
    double measure = draw.Real(1, 40);
    Quilt* into = nullptr;
    if (pick < 0.48) {
      type = PRO_SRF_CONE;
      measure = draw.Real(0.2, 1.2);
    } else if (pick < 0.52) {
      type = PRO_SRF_REVOLVED;
    } else if (pick < 0.66 && !lines.empty()) {
      // A step on the line of an earlier cylinder: its axis is found, not made.
      const Line& line = lines[draw.Below(static_cast<int>(lines.size()))];
      z = line.z;
      origin = Along(line.origin, z, draw.Real(-50, 50));
    } else if (pick >= 0.90) {
      // A new quilt starts when none exists yet or the current one holds 20 surfaces.
      if (quilt == nullptr || quilt_surfaces >= 20) {
        quilt = model.add_quilt(model.next_id());
        quilt_surfaces = 0;
      }
      into = quilt;
      quilt_surfaces += 2;
    }
    SplitAdd(model, type, origin, z, measure, 0.0, v1, into);
    left -= 2;
    // Only cylinders, coaxial and quilted ones included, become lines for later steps.
    if (type != PRO_SRF_CYLINDER) continue;
    lines.push_back(Line{origin, z});
    // Some cylinders already have their axis.
    if (draw.Below(8) == 0) {
      standin::Feature* feature = model.add_feature(model.next_id(), PRO_FEAT_DATUM_AXIS);
      model.add_axis(*feature, model.next_id(), Along(origin, z, -1.0), Along(origin, z, v1 + 1.0));
    }
  }
}

std::vector<double> DiametersMake(int count, Order order, uint64_t seed) {
  std::vector<double> diameters;
  // Distinct diameters: 1.00, 1.01, 1.02, ...
  for (int i = 0; i < count; ++i) diameters.push_back(1.0 + 0.01 * i);
  if (order == Order::kDescending) std::reverse(diameters.begin(), diameters.end());
  if (order == Order::kRandom) {
    Draw draw(seed);
    // Fisher–Yates shuffle: each position i swaps with a draw from 0 to i.
    for (int i = count - 1; i > 0; --i) std::swap(diameters[i], diameters[draw.Below(i + 1)]);
  }
  return diameters;
}

void CylindersAdd(Model& model, const std::vector<double>& diameters) {
  // Cylinders stand 30 apart along x, in the list's order.
  for (size_t i = 0; i < diameters.size(); ++i)
    WholeAdd(model, PRO_SRF_CYLINDER, {30.0 * static_cast<double>(i), 0, 0}, {0, 0, 1}, diameters[i] / 2.0);
}

Model* MixPartAdd(ModelStore& store, const std::string& name, int surfaces, uint64_t seed) {
  Model* part = store.add(name, PRO_MDL_PART);
  MixAdd(*part, surfaces, seed);
  return part;
}

Model* AssemblyAdd(ModelStore& store, int parts, int surfaces_each, uint64_t seed) {
  Model* assembly = store.add("assembly", PRO_MDL_ASSEMBLY);
  for (int i = 0; i < parts; ++i) {
    char name[32];
    // Names run part-00001, part-00002, and so on.
    std::snprintf(name, sizeof name, "part-%05d", i + 1);
    // Each part's seed is the base plus its index, so no two parts are the same.
    Model* part = MixPartAdd(store, name, surfaces_each, seed + static_cast<uint64_t>(i));
    // Component feature ids run from 1 to parts.
    standin::Feature* component = assembly->add_feature(i + 1, PRO_FEAT_COMPONENT);
    component->component_name = part->name;
    component->component = part;
  }
  store.current = assembly;
  return assembly;
}

size_t SurfaceCount(const ModelStore& store) {
  size_t count = 0;
  for (const auto& model : store.models()) {
    count += model->surfaces.size();
    for (const auto& quilt : model->quilts) count += quilt->surfaces.size();
  }
  return count;
}

std::string ModelTextMake(int surfaces) {
  const int kEach = 1000;
  ModelStore store;
  // Up to 1,000 surfaces make one part; beyond that, whole parts of 1,000 each, so 2,500 gives 2
  // parts and 2,000 surfaces.
  if (surfaces <= kEach)
    AssemblyAdd(store, 1, surfaces, 7);
  else
    AssemblyAdd(store, surfaces / kEach, kEach, 7);
  std::string text;
  standin::ModelFileWrite(store, &text);
  return text;
}

}  // namespace bench
