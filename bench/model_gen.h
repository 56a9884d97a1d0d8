// Generators of large models for the benchmarks. Every one is deterministic:
// the random mixes draw from a fixed seed, and the same call builds the same
// model on every run.
#ifndef BENCH_MODEL_GEN_H
#define BENCH_MODEL_GEN_H

#include <cstdint>
#include <string>
#include <vector>

#include "standin_host/model_store.h"

namespace bench {

using standin::Model;
using standin::ModelStore;
using standin::Vec3;

// Surfaces a plate adds besides its holes: top, bottom and four sides.
constexpr int kPlateFaces = 6;
// Surfaces of one shaft step: a split cylinder, a split chamfer cone and the
// plane shoulder.
constexpr int kShaftStepSurfaces = 5;

// A plate with bolt holes on a grid, all along z, each hole a cylinder stored
// as two halves (so every hole is its own axis line). Hole diameters cycle
// through four clearance sizes. Without faces the part holds only the holes.
void PlateAdd(Model& model, int holes, bool faces);

// A stepped shaft along z through base: steps of rising, then falling
// diameter, each a split cylinder with a split chamfer cone and a shoulder.
void ShaftAdd(Model& model, int steps, const Vec3& base);

// stacks parallel shafts, of surfaces surfaces in all (a multiple of
// stacks * kShaftStepSurfaces).
void ShaftStacksAdd(Model& model, int stacks, int surfaces);

// A random mix of exactly surfaces surfaces: planes, split and whole
// cylinders, cones, tori, surfaces of revolution, coaxial steps, quilts, and
// datum axes that already run along some of the cylinders.
void MixAdd(Model& model, int surfaces, uint64_t seed);

enum class Order { kAscending, kDescending, kRandom };

// count distinct diameters, from 1 in steps of 0.01, in the given order; the
// random order is a shuffle drawn from seed.
std::vector<double> DiametersMake(int count, Order order, uint64_t seed);

// Whole cylinders along z, one per diameter, in the order given.
void CylindersAdd(Model& model, const std::vector<double>& diameters);

// A new part of the store holding a random mix.
Model* MixPartAdd(ModelStore& store, const std::string& name, int surfaces, uint64_t seed);

// An assembly placing parts distinct random-mix parts of surfaces_each
// surfaces each; the store's current model.
Model* AssemblyAdd(ModelStore& store, int parts, int surfaces_each, uint64_t seed);

// The surfaces of every model of the store, solid and quilts alike.
size_t SurfaceCount(const ModelStore& store);

// The model file text of an assembly of random-mix parts holding surfaces
// surfaces in all, parts of 1,000 surfaces, as the host writes it.
std::string ModelTextMake(int surfaces);

}  // namespace bench

#endif
