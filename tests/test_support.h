// What the tests share: the plug-in linked into the test program and bound to
// a fresh stand-in host through user_initialize_plus, as a loaded module is;
// capture of what it prints; and small builders of models.
#ifndef TESTS_TEST_SUPPORT_H
#define TESTS_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "axis_plugin/axis_plugin.h"
#include "standin_host/host.h"

namespace testing_support {

using standin::Model;
using standin::Surface;
using standin::Vec3;

// Captures what is written to standard output between construction and
// text().
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  std::string text();  // ends the capture

 private:
  int saved_ = -1;
  int file_ = -1;
  std::string path_;
  bool done_ = false;
  std::string text_;
};

// A stand-in host with the linked-in plug-in started on it.
class PluginHarness {
 public:
  PluginHarness();
  standin::Host host;
  int start_status = 0;

  // Picks the command with the current model; gives what the plug-in printed.
  std::string pick();
  // Runs one pass on a model directly; gives what it printed.
  std::string pass(Model* model, ProError* result = nullptr);
  // A pass's context with both lists allocated empty, as the pass sets it up.
  AxisPassContext context(Model* model);
  void release(AxisPassContext& context);
  // Starts logging calls from now on.
  void trace() {
    host.log.enabled = true;
    host.log.clear();
  }
};

// The same for a test: its end fails the test when the host's ledger holds
// any misuse of the toolkit or when anything the host handed out is still
// allocated. A test that misuses the toolkit on purpose checks the ledger
// and clears it.
class Harness : public PluginHarness {
 public:
  Harness() = default;
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
};

// The misuse the host's ledger holds, as "Operation: reason" lines; the
// ledger's misuse is emptied, so that a test that misuses the toolkit on purpose
// checks what was caught and ends clean.
std::vector<std::string> MisuseTake(standin::Host& host);

// The text directory of the plug-in in the source tree.
std::string PluginTextDir();

// One printed summary block.
std::string Summary(int seen, int kept, int found, int created);

// The four counts of each summary in printed text, in order.
struct SummaryCounts {
  int seen, kept, found, created;
};
std::vector<SummaryCounts> SummariesRead(const std::string& printed);

// Model builders. Ids are the caller's.
Model* AddModel(standin::Host& host, const std::string& name, int type);
standin::Feature* AddComponent(Model& owner, int id, Model& placed);
standin::Feature* AddAxisFeature(Model& model, int feature_id, int axis_id, const Vec3& from, const Vec3& to);
Surface* AddSurface(Model& model, int id, int type, const Vec3& origin, const Vec3& z, double radius = 5.0,
                    const std::string& shared = "", standin::Quilt* quilt = nullptr);
// A full cylinder stored as two halves that share one underlying surface.
void AddSplitCylinder(Model& model, int first_id, const Vec3& origin, const Vec3& z, double radius, double v0 = 0.0,
                      double v1 = 20.0);

}  // namespace testing_support

#endif
