#include "test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host_toolkit/toolkit_module.h"

namespace testing_support {

// Flushing first keeps anything already buffered out of the capture. The original descriptor is
// duplicated before stdout is pointed at the temporary file, so text() can put it back.
StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  // mkstemp replaces the X's in place and opens the file, so the path is read from name only after
  // the call.
  char name[] = "/tmp/rotafind-stdout-XXXXXX";
  file_ = mkstemp(name);
  path_ = name;
  saved_ = dup(STDOUT_FILENO);
  dup2(file_, STDOUT_FILENO);
}

// Ending in the destructor restores stdout even when a test never asks for the text.
StdoutCapture::~StdoutCapture() { text(); }

std::string StdoutCapture::text() {
  // Only the first call ends the capture; later calls return the cached text.
  if (done_) return text_;
  done_ = true;
  // Flushing before restoring stdout sends the last buffered output into the file and not to the
  // terminal.
  std::fflush(stdout);
  dup2(saved_, STDOUT_FILENO);
  close(saved_);
  close(file_);
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  text_ = content.str();
  std::remove(path_.c_str());
  return text_;
}

std::string PluginTextDir() { return std::string(ROTAFIND_SOURCE_DIR) + "/axis_plugin/text"; }

PluginHarness::PluginHarness() {
  // The plug-in is linked in rather than loaded, so its two exports are handed to the host
  // directly; start_status keeps the result for tests to check.
  standin::ModuleEntries linked{&user_initialize_plus, &user_terminate_plus};
  start_status = host.start(linked, PluginTextDir());
}

AxisPassContext PluginHarness::context(Model* model) {
  AxisPassContext context = {0, 0, nullptr, 0, nullptr, 0, model};
  // Both lists start with no elements, so a test sees only what it inserts.
  ProArrayAlloc(0, sizeof(AxisEntry), 1, &context.axis_list);
  ProArrayAlloc(0, sizeof(RevSurfaceEntry), 1, &context.surface_list);
  return context;
}

void PluginHarness::release(AxisPassContext& context) {
  // Null checks let a context whose lists were never allocated be released without a toolkit call.
  if (context.axis_list != nullptr) ProArrayFree(&context.axis_list);
  if (context.surface_list != nullptr) ProArrayFree(&context.surface_list);
}

std::string PluginHarness::pick() {
  StdoutCapture capture;
  host.pick("Rotafind");
  return capture.text();
}

std::string PluginHarness::pass(Model* model, ProError* result) {
  StdoutCapture capture;
  ProError status = AxisPassRun(model);
  if (result != nullptr) *result = status;
  return capture.text();
}

std::vector<std::string> MisuseTake(standin::Host& host) {
  std::vector<std::string> lines;
  // Each entry becomes one line, for example "ProSurfaceInit: reason". The ledger is then emptied,
  // so the test's end finds no misuse.
  for (const standin::LedgerEntry& entry : host.ledger.misuse) lines.push_back(entry.operation + ": " + entry.reason);
  host.ledger.misuse.clear();
  return lines;
}

std::string Summary(int seen, int kept, int found, int created) {
  const std::string row(58, '*');
  std::ostringstream out;
  out << "\n\n"
      << row << "\n******************* Rotafind Summary *********************\n"
      << row << "\nTotal Surfaces found = " << seen << "\nRev Surfaces found = " << kept << "\nAxes found = " << found
      << "\nAxes Created = " << created << "\n"
      << row << "\n"
      << row << "\n";
  return out.str();
}

// Summary(3, 1, 1, 0) printed once reads back as one record {3, 1, 1, 0}.
std::vector<SummaryCounts> SummariesRead(const std::string& printed) {
  std::vector<SummaryCounts> summaries;
  size_t at = 0;
  const std::string first = "\nTotal Surfaces found = ";
  while ((at = printed.find(first, at)) != std::string::npos) {
    SummaryCounts counts{};
    // A block whose four numbers do not all parse is skipped, not recorded as zeros.
    if (std::sscanf(printed.c_str() + at,
                    "\nTotal Surfaces found = %d\nRev Surfaces found = %d\nAxes found = %d\nAxes Created = %d",
                    &counts.seen, &counts.kept, &counts.found, &counts.created) == 4)
      summaries.push_back(counts);
    // Stepping past the matched first line stops the same block from being found again.
    at += first.size();
  }
  return summaries;
}

Model* AddModel(standin::Host& host, const std::string& name, int type) { return host.store.add(name, type); }

standin::Feature* AddComponent(Model& owner, int id, Model& placed) {
  standin::Feature* feature = owner.add_feature(id, PRO_FEAT_COMPONENT);
  feature->component_name = placed.name;
  feature->component = &placed;
  return feature;
}

standin::Feature* AddAxisFeature(Model& model, int feature_id, int axis_id, const Vec3& from, const Vec3& to) {
  standin::Feature* feature = model.add_feature(feature_id, PRO_FEAT_DATUM_AXIS);
  model.add_axis(*feature, axis_id, from, to);
  return feature;
}

Surface* AddSurface(Model& model, int id, int type, const Vec3& origin, const Vec3& z, double radius,
                    const std::string& shared, standin::Quilt* quilt) {
  auto surface = std::make_unique<Surface>();
  surface->id = id;
  surface->type = type;
  surface->origin = origin;
  // Any frame with z as its third vector serves: the test reads only z.
  surface->x = Vec3{1, 0, 0};
  surface->y = Vec3{0, 1, 0};
  // When z lies along x, the default x would equal z, so x is moved onto the z axis instead.
  if (z[0] != 0.0 && z[1] == 0.0 && z[2] == 0.0) surface->x = Vec3{0, 0, 1};
  surface->z = z;
  // Only cylinders and tori take the radius; cones get a fixed angle and tori a fixed tube radius.
  if (type == PRO_SRF_CYLINDER || type == PRO_SRF_TORUS) surface->radius = radius;
  if (type == PRO_SRF_TORUS) surface->tube = 1.0;
  if (type == PRO_SRF_CONE) surface->angle = 0.5;
  surface->shared = shared;
  return quilt == nullptr ? model.add_surface(std::move(surface)) : model.add_quilt_surface(*quilt, std::move(surface));
}

void AddSplitCylinder(Model& model, int first_id, const Vec3& origin, const Vec3& z, double radius, double v0,
                      double v1) {
  // first_id 7 gives surfaces 7 and 8, both sharing "cylinder-7".
  std::string shared = "cylinder-" + std::to_string(first_id);
  for (int half = 0; half < 2; ++half) {
    Surface* surface = AddSurface(model, first_id + half, PRO_SRF_CYLINDER, origin, z, radius, shared);
    // Half 0 spans u from 0 to pi and half 1 from pi to 2pi; both span v from v0 to v1.
    surface->range = std::array<double, 4>{half * 3.14159265358979, v0, (half + 1) * 3.14159265358979, v1};
  }
}

}  // namespace testing_support
