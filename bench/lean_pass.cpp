#include "lean_pass.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "standin_host/resources.h"

namespace bench {
namespace {

using standin::Feature;
using standin::GeometryBlock;
using standin::Model;
using standin::Surface;
using standin::Vec3;

// The plug-in's list entries, with the same sizes, so that the shifts move
// the same bytes.
struct LeanAxis {
  double end1[3];
  double end2[3];
};
struct LeanEntry {
  const Surface* surface;
  int state;
  double diameter;
};
const int kUnhandled = -1;
const int kFound = 1;
const int kMade = 2;
const double kNoDiameter = -1.0;
// A same-surfaces array of two handles, with the guard before its elements
// and the room after them, as the host lays it.
const size_t kSameArrayBytes = 48;

bool Revolved(int type) { return type == PRO_SRF_CYLINDER || type == PRO_SRF_CONE || type == PRO_SRF_REVOLVED; }

class LeanPass {
 public:
  explicit LeanPass(const FeatureCounts& before) : before_(before) {}

  void Run(const Model& model) {
    size_t features = FeaturesBefore(model);
    // Components first, as the pass recurses.
    if (model.type != PRO_MDL_PART) {
      for (size_t i = 0; i < features; ++i) {
        const Feature& feature = *model.features[i];
        const Model* component = feature.component;
        if (feature.type != PRO_FEAT_COMPONENT || component == nullptr) continue;
        if (component->type == PRO_MDL_PART || component->type == PRO_MDL_ASSEMBLY) Run(*component);
      }
    }
    std::vector<LeanAxis> axes;
    for (size_t i = 0; i < features; ++i)
      for (const auto& axis : model.features[i]->axes) axes.push_back(AxisFetch(axis->from, axis->to));
    std::vector<LeanEntry> entries;
    for (const auto& surface : model.surfaces) Collect(model, *surface, &entries);
    for (const auto& quilt : model.quilts)
      for (const auto& surface : quilt->surfaces) Collect(model, *surface, &entries);
    for (LeanEntry& entry : entries) {
      if (entry.state != kUnhandled) continue;
      if (AxisFind(*entry.surface, axes)) {
        entry.state = kFound;
        continue;
      }
      AxisMake(*entry.surface, &axes);
      entry.state = kMade;
    }
  }

  uint64_t tests = 0;
  uint64_t axes_made = 0;

 private:
  size_t FeaturesBefore(const Model& model) const {
    auto found = before_.find(&model);
    return found == before_.end() ? model.features.size() : found->second;
  }

  // A fetch of an axis's line: a record taken, filled, read and given back.
  LeanAxis AxisFetch(const Vec3& from, const Vec3& to) {
    GeometryBlock* block = geometry_.take();
    std::memcpy(block->line.end1, from.data(), sizeof block->line.end1);
    std::memcpy(block->line.end2, to.data(), sizeof block->line.end2);
    block->record.line = &block->line;
    LeanAxis axis;
    std::memcpy(axis.end1, block->record.line->end1, sizeof axis.end1);
    std::memcpy(axis.end2, block->record.line->end2, sizeof axis.end2);
    geometry_.release(block);
    return axis;
  }

  void Collect(const Model& model, const Surface& surface, std::vector<LeanEntry>* entries) {
    if (!Revolved(surface.type)) return;
    // The same-surfaces search hands its answer over in an array.
    void* same = arrays_.take(kSameArrayBytes);
    const std::vector<Surface*>* shared = surface.shared.empty() ? nullptr : model.shared_surfaces(surface.shared);
    size_t count = shared == nullptr ? 1 : shared->size();
    std::memset(same, 0, kSameArrayBytes);
    arrays_.give_back(same, kSameArrayBytes);
    if (count < 2) return;
    LeanEntry entry{&surface, kUnhandled, kNoDiameter};
    if (surface.type == PRO_SRF_CYLINDER && surface.radius) entry.diameter = 2.0 * *surface.radius;
    size_t index = entries->size();
    for (size_t i = 0; i < entries->size(); ++i) {
      if (entry.diameter > (*entries)[i].diameter) {
        index = i;
        break;
      }
    }
    entries->insert(entries->begin() + static_cast<std::ptrdiff_t>(index), entry);
  }

  bool AxisFind(const Surface& surface, const std::vector<LeanAxis>& axes) {
    for (const LeanAxis& axis : axes) {
      ++tests;
      if (AxisOnSurface(surface, axis)) return true;
    }
    return false;
  }

  // One test: the surface's record fetched as the host fills it, then the
  // plug-in's arithmetic on its frame.
  bool AxisOnSurface(const Surface& surface, const LeanAxis& axis) {
    GeometryBlock* block = geometry_.take();
    ProSurfaceData& data = block->surface;
    data.type = surface.type;
    if (surface.range) {
      data.uv_min[0] = (*surface.range)[0];
      data.uv_min[1] = (*surface.range)[1];
      data.uv_max[0] = (*surface.range)[2];
      data.uv_max[1] = (*surface.range)[3];
    }
    data.orientation = surface.orientation;
    if (surface.has_frame()) {
      std::memcpy(data.shape.e1, surface.x->data(), sizeof data.shape.e1);
      std::memcpy(data.shape.e2, surface.y->data(), sizeof data.shape.e2);
      std::memcpy(data.shape.e3, surface.z->data(), sizeof data.shape.e3);
      std::memcpy(data.shape.origin, surface.origin->data(), sizeof data.shape.origin);
    }
    data.id = surface.id;
    block->record.surface = &data;
    bool along =
        BareAxisAlongFrame(axis.end1, axis.end2, block->record.surface->shape.e3, block->record.surface->shape.origin);
    geometry_.release(block);
    return along;
  }

  // An axis made through the surface: the handles a feature's making takes
  // (two selections, the tree's six elements and three values), and the new
  // axis's line fetched into the list, along the surface's frame over its
  // extent as the host lays it.
  void AxisMake(const Surface& surface, std::vector<LeanAxis>* axes) {
    ProSelectionObject* selections[2] = {selections_.take(), selections_.take()};
    ProElementObject* elements[6];
    for (ProElementObject*& element : elements) element = elements_.take();
    ProValueObject* values[3];
    for (ProValueObject*& value : values) value = values_.take();
    for (ProValueObject* value : values) values_.release(value);
    for (ProElementObject* element : elements) elements_.release(element);
    for (ProSelectionObject* selection : selections) selections_.release(selection);

    Vec3 from{}, to{};
    if (surface.has_frame()) SurfaceAxisLine(surface, &from, &to);
    axes->push_back(AxisFetch(from, to));
    ++axes_made;
  }

  const FeatureCounts& before_;
  standin::HandlePool<GeometryBlock> geometry_{standin::AddressArena::kLargeChunkBytes};
  standin::HandlePool<ProSelectionObject> selections_;
  standin::HandlePool<ProElementObject> elements_;
  standin::HandlePool<ProValueObject> values_;
  standin::AddressArena arrays_{0};
};

}  // namespace

FeatureCounts FeatureCountsTake(const standin::ModelStore& store) {
  FeatureCounts counts;
  for (const auto& model : store.models()) counts[model.get()] = model->features.size();
  return counts;
}

LeanResult LeanPassRun(const standin::ModelStore& store, const FeatureCounts& before) {
  LeanResult result;
  if (store.current == nullptr) return result;
  LeanPass pass(before);
  Clock::time_point start = Clock::now();
  pass.Run(*store.current);
  result.seconds = SecondsSince(start);
  result.tests = pass.tests;
  result.axes_made = pass.axes_made;
  return result;
}

}  // namespace bench
