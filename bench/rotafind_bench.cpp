// Google Benchmark families over the plug-in running in process on the
// stand-in host:
//   Pick/MODEL/N             a whole pick on a model of N surfaces
//   AxisOnSurfaceTest/CASE/A one surface tested against A axes through the
//                            toolkit (geometry fetched and released per test)
//   BareArithmetic/CASE/A    the same tests as plain double arithmetic
//   FreshRecord/A            a geometry-data record taken and given back
//   RevSurfaceInsert/ORDER/N N inserts by diameter in one order
//   ModelTextRead/N          reading the model file text of N surfaces
// Timed picks run with standard output sent to /dev/null.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "axis_plugin/axis_plugin.h"
#include "bench_support.h"
#include "model_gen.h"
#include "standin_host/model_file.h"
#include "standin_host/resources.h"

namespace bench {
namespace {

// ---- whole picks -------------------------------------------------------

enum PickModel { kPlate, kStacks, kMix, kAssembly };

void PickModelBuild(ModelStore& store, PickModel kind, int surfaces) {
  if (kind == kAssembly) {
    AssemblyAdd(store, surfaces / 100, 100, 11);
    return;
  }
  Model* part = store.add("part", PRO_MDL_PART);
  store.current = part;
  if (kind == kPlate) PlateAdd(*part, (surfaces - kPlateFaces) / 2, true);
  if (kind == kStacks) ShaftStacksAdd(*part, 20, surfaces);
  if (kind == kMix) MixAdd(*part, surfaces, 11);
}

void Pick(benchmark::State& state, PickModel kind) {
  int surfaces = static_cast<int>(state.range(0));
  size_t created = 0;
  for (auto _ : state) {
    PluginHost plugin;
    PickModelBuild(plugin.host.store, kind, surfaces);
    if (SurfaceCount(plugin.host.store) != static_cast<size_t>(surfaces)) {
      state.SkipWithError("the model does not hold the surfaces asked for");
      break;
    }
    double seconds = 0.0;
    int status = 0;
    {
      StdoutSilenced quiet;
      Clock::time_point start = Clock::now();
      status = plugin.pick();
      seconds = SecondsSince(start);
    }
    state.SetIterationTime(seconds);
    created = plugin.axes_created();
    if (!plugin.started || status != 0 || created == 0) {
      state.SkipWithError("the pick did not run or made no axis");
      break;
    }
  }
  state.counters["axes_created"] = static_cast<double>(created);
}

void PickSizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(100, 10000)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(Pick, plate, kPlate)->Apply(PickSizes);
BENCHMARK_CAPTURE(Pick, stacks20, kStacks)->Apply(PickSizes);
BENCHMARK_CAPTURE(Pick, mix, kMix)->Apply(PickSizes);
BENCHMARK_CAPTURE(Pick, assembly, kAssembly)->Apply(PickSizes);

// ---- one axis-on-surface test ------------------------------------------

// How the axes stand to the tested surface's line: parallel through other
// points (both halves of the test computed, no match), on the line (match),
// or tilted (the first half already fails).
enum AxisCase { kParallel, kCoaxial, kTilted };

const Vec3 kLineOrigin{25.0, 25.0, 0.0};
const Vec3 kLineZ{0.0, 0.0, 1.0};

std::vector<AxisEntry> AxesMake(AxisCase which, int count) {
  std::vector<AxisEntry> axes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    AxisEntry& axis = axes[static_cast<size_t>(i)];
    double x = kLineOrigin[0], y = kLineOrigin[1];
    double tilt = 0.0;
    if (which == kParallel) {
      x += 25.0 * (1 + i % 100);
      y += 25.0 * (i / 100);
    }
    if (which == kTilted) tilt = 0.01 + 1e-4 * i;
    double length = 14.0 + 1e-3 * i;
    double end1[3] = {x, y, -1.0};
    double end2[3] = {x + length * std::sin(tilt), y, -1.0 + length * std::cos(tilt)};
    for (int k = 0; k < 3; ++k) {
      axis.end1[k] = end1[k];
      axis.end2[k] = end2[k];
    }
  }
  return axes;
}

bool Expected(AxisCase which) { return which == kCoaxial; }

void TestCounters(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_test"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AxisOnSurfaceTestCall(benchmark::State& state, AxisCase which) {
  int count = static_cast<int>(state.range(0));
  PluginHost plugin;
  Model* part = plugin.host.store.add("part", PRO_MDL_PART);
  // The tested surface is the first hole's first half, in a plate of 1,000
  // holes, so the host's lookups work on a model of some size.
  PlateAdd(*part, 1000, true);
  ProSurface surface = nullptr;
  ProSurfaceInit(part, kPlateFaces + 1, &surface);
  std::vector<AxisEntry> axes = AxesMake(which, count);
  if (AxisOnSurfaceTest(surface, &axes[0]) != (Expected(which) ? PRO_TK_E_FOUND : PRO_TK_E_NOT_FOUND)) {
    state.SkipWithError("the test does not give the expected answer");
    return;
  }
  for (auto _ : state)
    for (const AxisEntry& axis : axes) benchmark::DoNotOptimize(AxisOnSurfaceTest(surface, &axis));
  TestCounters(state, count);
  if (plugin.host.resources.counts().geometry != 0) state.SkipWithError("geometry-data records left unreleased");
}

void BareArithmetic(benchmark::State& state, AxisCase which) {
  int count = static_cast<int>(state.range(0));
  std::vector<AxisEntry> axes = AxesMake(which, count);
  double e3[3] = {kLineZ[0], kLineZ[1], kLineZ[2]};
  double origin[3] = {kLineOrigin[0], kLineOrigin[1], kLineOrigin[2]};
  if (BareAxisAlongFrame(axes[0].end1, axes[0].end2, e3, origin) != Expected(which)) {
    state.SkipWithError("the arithmetic does not give the expected answer");
    return;
  }
  for (auto _ : state) {
    // The frame is read anew for every surface, as the plug-in reads it.
    benchmark::DoNotOptimize(e3);
    benchmark::DoNotOptimize(origin);
    for (const AxisEntry& axis : axes) benchmark::DoNotOptimize(BareAxisAlongFrame(axis.end1, axis.end2, e3, origin));
  }
  TestCounters(state, count);
}

// Repeated, for a median that other work on the machine moves less.
void AxisListSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK_CAPTURE(AxisOnSurfaceTestCall, parallel, kParallel)->Name("AxisOnSurfaceTest/parallel")->Apply(AxisListSizes);
BENCHMARK_CAPTURE(AxisOnSurfaceTestCall, coaxial, kCoaxial)->Name("AxisOnSurfaceTest/coaxial")->Apply(AxisListSizes);
BENCHMARK_CAPTURE(AxisOnSurfaceTestCall, tilted, kTilted)->Name("AxisOnSurfaceTest/tilted")->Apply(AxisListSizes);
BENCHMARK_CAPTURE(BareArithmetic, parallel, kParallel)->Apply(AxisListSizes);
BENCHMARK_CAPTURE(BareArithmetic, coaxial, kCoaxial)->Apply(AxisListSizes);
BENCHMARK_CAPTURE(BareArithmetic, tilted, kTilted)->Apply(AxisListSizes);

// The machine's price for fresh pages: a geometry-data record taken from a
// pool of the host's kind and given back at once, as every fetch does.
void FreshRecord(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  standin::HandlePool<standin::GeometryBlock> pool{standin::AddressArena::kLargeChunkBytes};
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      standin::GeometryBlock* block = pool.take();
      benchmark::DoNotOptimize(block);
      pool.release(block);
    }
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FreshRecord)->Arg(1000)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- insert by diameter --------------------------------------------------

void RevSurfaceInserts(benchmark::State& state, Order order) {
  int count = static_cast<int>(state.range(0));
  PluginHost plugin;
  Model* part = plugin.host.store.add("part", PRO_MDL_PART);
  CylindersAdd(*part, DiametersMake(count, order, 5));
  std::vector<ProSurface> surfaces(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) ProSurfaceInit(part, part->surfaces[static_cast<size_t>(i)]->id, &surfaces[i]);
  for (auto _ : state) {
    AxisPassContext context = {0, 0, nullptr, 0, nullptr, 0, part};
    ProArrayAlloc(0, sizeof(RevSurfaceEntry), 1, &context.surface_list);
    Clock::time_point start = Clock::now();
    for (ProSurface surface : surfaces) {
      RevSurfaceEntry entry = {surface, REV_SURFACE_UNHANDLED, REV_SURFACE_NO_DIAMETER};
      RevSurfaceInsert(&context, &entry);
    }
    state.SetIterationTime(SecondsSince(start));
    const auto* entries = static_cast<const RevSurfaceEntry*>(context.surface_list);
    bool sorted = context.surfaces_kept == count;
    for (int i = 1; sorted && i < count; ++i) sorted = entries[i - 1].diameter > entries[i].diameter;
    ProArrayFree(&context.surface_list);
    if (!sorted) {
      state.SkipWithError("the list is not in descending order of diameter");
      break;
    }
  }
  state.counters["per_insert"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void InsertSizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(100, 10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(RevSurfaceInserts, ascending, Order::kAscending)
    ->Name("RevSurfaceInsert/ascending")
    ->Apply(InsertSizes);
BENCHMARK_CAPTURE(RevSurfaceInserts, descending, Order::kDescending)
    ->Name("RevSurfaceInsert/descending")
    ->Apply(InsertSizes);
BENCHMARK_CAPTURE(RevSurfaceInserts, random, Order::kRandom)->Name("RevSurfaceInsert/random")->Apply(InsertSizes);

// ---- loading a model file ------------------------------------------------

const std::string& ModelTextFor(int surfaces) {
  static std::map<int, std::string> texts;
  auto found = texts.find(surfaces);
  if (found == texts.end()) found = texts.emplace(surfaces, ModelTextMake(surfaces)).first;
  return found->second;
}

void ModelTextRead(benchmark::State& state) {
  int surfaces = static_cast<int>(state.range(0));
  const std::string& text = ModelTextFor(surfaces);
  for (auto _ : state) {
    auto store = std::make_unique<ModelStore>();
    std::string error;
    Clock::time_point start = Clock::now();
    bool read = standin::ModelTextRead(text, "generated.json", *store, &error);
    state.SetIterationTime(SecondsSince(start));
    if (!read) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
// A few reads each: the first read of a large text runs on a heap the text's
// making has just churned, and alone it would say more about that.
BENCHMARK(ModelTextRead)->Arg(10000)->Arg(100000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
