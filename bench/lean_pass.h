// The reference a pick is judged against: the plug-in's pass done on the
// store's own structs, with no toolkit in between. It walks the models as
// the pass does (components first, depth first), keeps the same surfaces,
// inserts them into a plain list by diameter with the same scan and shift,
// and makes the same axis-on-surface tests up to the first match with the
// same arithmetic. Each geometry fetch takes and gives back a record from a
// pool of the host's fresh-address kind, and each axis made takes the
// handles its feature's making takes, so that the reference pays the
// machine's price for fresh pages as the pick does. Timed in the same
// process as the pick, it moves with the machine's speed and the pick's
// work, and the pick's time over it moves only with the code.
#ifndef BENCH_LEAN_PASS_H
#define BENCH_LEAN_PASS_H

#include <cstdint>
#include <unordered_map>

#include "standin_host/model_store.h"

namespace bench {

struct LeanResult {
  double seconds = 0.0;
  uint64_t tests = 0;      // axis-on-surface tests made
  uint64_t axes_made = 0;  // axes the lean pass would create
};

// The features each model held before a pick, so that the lean pass run
// after the pick sees the models as the pick found them.
using FeatureCounts = std::unordered_map<const standin::Model*, size_t>;
FeatureCounts FeatureCountsTake(const standin::ModelStore& store);

// One lean pass over the store's current model, timed.
LeanResult LeanPassRun(const standin::ModelStore& store, const FeatureCounts& before);

}  // namespace bench

#endif
