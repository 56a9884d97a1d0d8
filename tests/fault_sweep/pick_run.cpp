/*
 * Runs one pick of a model file on a freshly started host with a fault plan armed, then checks
 * what the pick left behind. PickRun loads the model and replaces ProSolidFeatVisit with
 * MarkedFeatVisit, so that each action call of a feature visit opens a Span. A Span records how
 * far the call log and the printed output had got. OutputTaken sends standard output to a
 * temporary file, so printed bytes can be measured as they grow. Afterwards PickCheck gives each
 * logged call to its innermost span and finds one pass per span. It then compares each pass's
 * printed summary with the model's surfaces and axes, and checks the added features, groups, leaks
 * and ledger misuse, writing all results into Findings. The global recorder is shared by all of
 * this and is reset at the start of each run.
 */
#include "pick_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "standin_host/model_file.h"
#include "standin_host/operations.h"
#include "test_support.h"

namespace fault_sweep {
namespace {

using standin::CallRecord;
using standin::Host;
using standin::Model;
using testing_support::SummaryCounts;

// The pick's passes are told apart by where they run: every component pass
// runs inside one call of the component visit's action, so the feature visit
// is wrapped to open a span of the log and of the printed text around each
// action call. Span 0 is the pick itself. A pass belongs to the innermost
// span around its first call, and prints inside that span.
struct Span {
  // Log offsets are indexes into the host's call records, from begin up to but not including end;
  // text offsets are byte positions in the captured output.
  size_t log_begin = 0, log_end = 0;
  size_t text_begin = 0, text_end = 0;
  // Index of the enclosing span in SpanRecorder::spans, or -1 for span 0.
  int parent = -1;
};

// Spans are appended in the order they open, so a parent's index is always lower than its
// children's; open is the stack of indexes of spans not yet closed.
struct SpanRecorder {
  std::vector<Span> spans;
  std::vector<int> open;
  std::vector<ProFeatureAction> actions;  // of the visits under way, innermost last
};

// A single global is used because MarkedAction is a plain function pointer and its data argument
// belongs to the caller's action, so the recorder cannot travel with the call.
SpanRecorder recorder;

// Flushing first makes buffered text count; the size of the file behind standard output is then
// the number of bytes printed so far, or 0 if fstat fails.
size_t PrintedSoFar() {
  std::fflush(stdout);
  struct stat info {};
  return fstat(STDOUT_FILENO, &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

// The new span's parent is the innermost span still open, which is none only for span 0.
void SpanOpen() {
  Span span;
  span.log_begin = Host::active()->log.records.size();
  span.text_begin = PrintedSoFar();
  span.parent = recorder.open.empty() ? -1 : recorder.open.back();
  recorder.spans.push_back(span);
  recorder.open.push_back(static_cast<int>(recorder.spans.size()) - 1);
}

// Closes the innermost open span; each SpanOpen must be matched by exactly one SpanClose, in
// reverse order.
void SpanClose() {
  Span& span = recorder.spans[recorder.open.back()];
  span.log_end = Host::active()->log.records.size();
  span.text_end = PrintedSoFar();
  recorder.open.pop_back();
}

// The caller's action is taken from the top of the actions stack, because this wrapper replaced it
// in the visit call; a visit started inside the action pushes its own action, which is popped
// before control returns here.
ProError MarkedAction(ProFeature* feature, ProError status, void* data) {
  ProFeatureAction action = recorder.actions.back();
  SpanOpen();
  ProError result = action(feature, status, data);
  SpanClose();
  return result;
}

// A null action stays null, so the host's visit sees the same arguments it would have seen without
// the wrapper.
ProError MarkedFeatVisit(ProAppId app, ProMdl model, ProFeatureAction action, ProFeatureFilter filter, void* data) {
  (void)app;
  recorder.actions.push_back(action);
  ProError status =
      standin::ops::ProSolidFeatVisit(*Host::active(), model, action != nullptr ? MarkedAction : nullptr, filter, data);
  recorder.actions.pop_back();
  return status;
}

// Standard output goes to a file of its own while the pick runs, so that the
// spans can note how far the printing had got.
class OutputTaken {
 public:
  // Flushing before dup2 keeps earlier buffered text going to the real output rather than into the
  // temporary file.
  OutputTaken() {
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = dup(STDOUT_FILENO);
    if (file_ != nullptr) dup2(fileno(file_), STDOUT_FILENO);
  }
  // Restores the original output if text() was never called; text() does nothing more once it has
  // run.
  ~OutputTaken() { text(); }
  OutputTaken(const OutputTaken&) = delete;
  OutputTaken& operator=(const OutputTaken&) = delete;

  // The first call reads the whole temporary file, closes it, and restores the saved descriptor;
  // after that saved_ is -1, so later calls just return the cached text.
  std::string text() {
    if (saved_ < 0) return text_;
    std::fflush(stdout);
    if (file_ != nullptr) {
      // Writing left the position at the end of the file, so it must be rewound before reading.
      std::rewind(file_);
      char buffer[4096];
      size_t count = 0;
      while ((count = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, count);
      std::fclose(file_);
    }
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
    return text_;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

// Uses ostream's pointer formatting, which FirstArgumentModel compares with the argument text of
// logged calls.
std::string PointerText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

// The model a logged call was handed first, as the log prints it.
const Model* FirstArgumentModel(const standin::ModelStore& store, const CallRecord& record) {
  // Takes the text up to the first comma, or the whole argument string when there is none, since
  // substr with npos runs to the end.
  std::string first = record.arguments.substr(0, record.arguments.find(','));
  for (const auto& model : store.models())
    if (PointerText(static_cast<ProMdl>(model.get())) == first) return model.get();
  return nullptr;
}

// A call counts only if it returned PRO_TK_NO_ERROR and was not injected by the fault plan.
bool Succeeded(const CallRecord& record) { return record.result == PRO_TK_NO_ERROR && !record.injected; }

size_t SurfaceCount(const Model& model) {
  size_t count = model.surfaces.size();
  // Quilt surfaces are counted along with the solid's own, so a surface held in a quilt adds one.
  for (const auto& quilt : model.quilts) count += quilt->surfaces.size();
  return count;
}

size_t AxisCount(const Model& model) {
  size_t count = 0;
  for (const auto& feature : model.features) count += feature->axes.size();
  return count;
}

// A null model prints as ? so failure messages can still be built.
std::string Named(const Model* model) { return model == nullptr ? "?" : "\"" + model->name + "\""; }

// One pass: its span, its first call and its model.
struct Pass {
  int span = -1;
  size_t first_call = 0;
  const Model* model = nullptr;
  // Set only when the pass's type query succeeded on a model of a type that prints a summary.
  bool summary_due = false;
  std::vector<size_t> features;  // indexes into Host::added_features
};

// run() depends on its order: SpansOwn fills owner_, PassesFind reads it, FeaturesAssign needs
// pass_of_span_ and fills created_at_, and SummariesCheck needs all three.
class PickCheck {
 public:
  PickCheck(const Host& host, const std::string& printed, bool exact, Findings* findings)
      : host_(host), records_(host.log.records), printed_(printed), exact_(exact), findings_(findings) {}

  void run() {
    SpansOwn();
    PassesFind();
    FeaturesAssign();
    for (size_t s = 0; s < recorder.spans.size(); ++s) SummariesCheck(static_cast<int>(s));
    // A summary that straddles a span boundary is in neither span's own text, so the whole output
    // then shows more summaries than the spans do.
    size_t total = testing_support::SummariesRead(printed_).size();
    if (total != summaries_seen_)
      Fail(std::to_string(total) + " summaries printed, but only " + std::to_string(summaries_seen_) +
           " within one pass each");
    AddedFeaturesCheck();
    GroupsCheck();
    standin::ResourceCounts left = host_.resources.counts();
    if (left.total() != 0) findings_->leaks.push_back("left allocated: " + standin::Describe(left));
    for (const standin::LedgerEntry& entry : host_.ledger.misuse)
      findings_->misuse.push_back(standin::LedgerLine(entry));
  }

 private:
  void Fail(const std::string& text) { findings_->inconsistencies.push_back(text); }

  // The innermost span of each call; spans are recorded parents first.
  void SpansOwn() {
    // Every call starts in span 0; later spans overwrite earlier ones, and since children are
    // recorded after their parents, the innermost span wins.
    owner_.assign(records_.size(), 0);
    for (size_t s = 1; s < recorder.spans.size(); ++s) {
      const Span& span = recorder.spans[s];
      for (size_t i = span.log_begin; i < span.log_end && i < owner_.size(); ++i) owner_[i] = static_cast<int>(s);
    }
  }

  // A pass starts with ProMdlTypeGet on its model, its span's first: the
  // component filter's own type queries run outside the action's span.
  void PassesFind() {
    // Only the first ProMdlTypeGet in a span starts a pass; later ones in the same span are
    // skipped. A failed type query still makes a pass, but with no summary due.
    pass_of_span_.assign(recorder.spans.size(), -1);
    for (size_t i = 0; i < records_.size(); ++i) {
      int span = owner_[i];
      if (records_[i].operation != "ProMdlTypeGet" || pass_of_span_[span] >= 0) continue;
      Pass pass;
      pass.span = span;
      pass.first_call = i;
      pass.model = FirstArgumentModel(host_.store, records_[i]);
      if (Succeeded(records_[i])) {
        if (pass.model == nullptr) Fail("call " + std::to_string(i + 1) + ": ProMdlTypeGet succeeded on no model");
        int type = pass.model == nullptr ? 0 : pass.model->type;
        pass.summary_due = type == PRO_MDL_ASSEMBLY || type == PRO_MDL_PART || type == 37;
      }
      pass_of_span_[span] = static_cast<int>(passes_.size());
      passes_.push_back(pass);
    }
  }

  // The host adds one feature for each ProFeatureCreate it carried out.
  void FeaturesAssign() {
    // made indexes host_.added_features in creation order; created_at_ is filled even for
    // creations outside any pass, so its indexes stay aligned with that list.
    size_t made = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
      if (records_[i].operation != "ProFeatureCreate" || !Succeeded(records_[i])) continue;
      int pass = pass_of_span_[owner_[i]];
      if (pass < 0)
        Fail("call " + std::to_string(i + 1) + ": a feature was created outside any pass");
      else if (made < host_.added_features.size())
        passes_[pass].features.push_back(made);
      created_at_.push_back(i);
      ++made;
    }
    if (made != host_.added_features.size())
      Fail(std::to_string(made) + " successful ProFeatureCreate calls, but the host added " +
           std::to_string(host_.added_features.size()) + " features");
  }

  // What a span printed itself, without what its nested spans printed.
  std::string OwnText(int s) const {
    const Span& span = recorder.spans[s];
    // Walks the direct children in recording order and copies the gaps between them; for a span
    // covering bytes 2 to 10 with one child covering 4 to 6, the result is bytes 2 to 4 plus 6 to
    // 10.
    size_t at = span.text_begin;
    std::string text;
    for (size_t c = s + 1; c < recorder.spans.size(); ++c) {
      const Span& child = recorder.spans[c];
      if (child.parent != s) continue;
      if (child.text_begin > at) text += printed_.substr(at, child.text_begin - at);
      at = std::max(at, child.text_end);
    }
    if (span.text_end > at) text += printed_.substr(at, span.text_end - at);
    return text;
  }

  // Axes the added feature holds now, or 0 if the model no longer has it.
  size_t FeatureAxes(size_t added) const {
    const standin::AddedFeature& feature = host_.added_features[added];
    const standin::Feature* found = feature.model->feature(feature.feature);
    return found == nullptr ? 0 : found->axes.size();
  }

  void SummariesCheck(int s) {
    std::vector<SummaryCounts> summaries = testing_support::SummariesRead(OwnText(s));
    summaries_seen_ += summaries.size();
    int index = pass_of_span_[s];
    if (index < 0) {
      // Spans with no pass, such as span 0 or a component action that never queried a type, must
      // print nothing.
      if (!summaries.empty()) Fail("a summary was printed where no pass ran");
      return;
    }
    const Pass& pass = passes_[index];
    std::string where = "pass on " + Named(pass.model) + " (from call " + std::to_string(pass.first_call + 1) + ")";
    // Each pass owes exactly one summary or none; any other count fails and skips the count
    // checks.
    size_t due = pass.summary_due ? 1 : 0;
    if (summaries.size() != due) {
      Fail(where + ": " + std::to_string(summaries.size()) + " summaries printed, " + std::to_string(due) + " due");
      return;
    }
    if (!pass.summary_due) return;
    const SummaryCounts& printed = summaries[0];
    const Model& model = *pass.model;

    size_t added_axes = 0;
    for (size_t added : pass.features) {
      if (host_.added_features[added].model != &model)
        Fail(where + ": added a feature to " + Named(host_.added_features[added].model));
      added_axes += FeatureAxes(added);
    }
    // The axes the model held when the pass began: all but those added from
    // then on.
    size_t axes_before = AxisCount(model);
    // Removes axes of every feature created after the pass's first call on this model, including
    // those made by nested or later passes; with 5 axes now and 2 added since, 3 were held before.
    for (size_t added = 0; added < created_at_.size() && added < host_.added_features.size(); ++added)
      if (created_at_[added] > pass.first_call && host_.added_features[added].model == &model)
        axes_before -= FeatureAxes(added);
    size_t surfaces = SurfaceCount(model);

    auto counts_agree = [&](const char* what, int count, size_t held, bool exact) {
      // A negative printed count always fails; otherwise exact needs equality, and the non-exact
      // check only needs the count not to exceed what is held.
      bool agree = count >= 0 && (exact ? static_cast<size_t>(count) == held : static_cast<size_t>(count) <= held);
      if (!agree)
        Fail(where + ": printed " + what + " = " + std::to_string(count) + ", the host holds " + std::to_string(held));
    };
    counts_agree("surfaces", printed.seen, surfaces, exact_);
    // The kept count is compared with the printed seen count, never exactly, with a negative seen
    // count treated as 0.
    counts_agree("rev surfaces", printed.kept, static_cast<size_t>(std::max(printed.seen, 0)), false);
    counts_agree("axes found", printed.found, axes_before, exact_);
    counts_agree("axes created", printed.created, added_axes, exact_);
  }

  void AddedFeaturesCheck() {
    for (const standin::AddedFeature& added : host_.added_features) {
      // A model missing from the store is reported as not holding the feature, without being
      // dereferenced.
      const standin::Feature* feature = host_.store.holds(added.model) ? added.model->feature(added.feature) : nullptr;
      std::string where = "feature " + std::to_string(added.feature) + " added to " + Named(added.model);
      if (feature == nullptr)
        Fail(where + ": not in the model");
      else if (feature->type != PRO_FEAT_DATUM_AXIS)
        Fail(where + ": not a datum axis feature");
      else if (feature->axes.empty())
        Fail(where + ": holds no axis");
    }
  }

  void GroupsCheck() {
    // Collects, per model, the feature ids the pick added, and the groups it created as model and
    // name pairs.
    std::map<const Model*, std::set<int>> added;
    for (const standin::AddedFeature& feature : host_.added_features) added[feature.model].insert(feature.feature);
    std::set<std::pair<const Model*, std::string>> new_groups;
    for (const standin::AddedGroup& group : host_.added_groups) new_groups.insert({group.model, group.name});

    for (const auto& model : host_.store.models()) {
      std::map<int, int> memberships;
      for (const standin::Group& group : model->groups) {
        std::string where = "group \"" + group.name + "\" of " + Named(model.get());
        bool made_now = new_groups.count({model.get(), group.name}) != 0;
        for (int id : group.features) {
          if (model->feature(id) == nullptr)
            Fail(where + ": names feature " + std::to_string(id) + ", not in the model");
          // Counts are per model, so the failure is reported once, when a feature joins its second
          // group.
          if (++memberships[id] == 2) Fail(where + ": feature " + std::to_string(id) + " is in two groups");
          if (made_now && added[model.get()].count(id) == 0)
            Fail(where + ": made by the pick, holds feature " + std::to_string(id) + ", which the pick did not add");
        }
      }
    }
  }

  const Host& host_;
  const std::vector<CallRecord>& records_;
  const std::string& printed_;
  bool exact_;
  Findings* findings_;
  std::vector<int> owner_;
  std::vector<int> pass_of_span_;
  std::vector<Pass> passes_;
  std::vector<size_t> created_at_;  // the call that made each added feature
  size_t summaries_seen_ = 0;
};

// kNone arms nothing, so the pick runs clean.
void PlanArm(standin::Faults& faults, const FaultPlan& plan) {
  switch (plan.kind) {
    case FaultPlan::kNone:
      break;
    case FaultPlan::kCall:
      faults.fail_call(plan.call, plan.persistent, plan.status);
      break;
    case FaultPlan::kEvery:
      faults.fail_every(plan.operation, plan.status);
      break;
  }
}

}  // namespace

std::string StatusName(ProError status) {
  switch (status) {
    case PRO_TK_GENERAL_ERROR:
      return "PRO_TK_GENERAL_ERROR";
    case PRO_TK_BAD_INPUTS:
      return "PRO_TK_BAD_INPUTS";
    case PRO_TK_E_NOT_FOUND:
      return "PRO_TK_E_NOT_FOUND";
    case PRO_TK_E_FOUND:
      return "PRO_TK_E_FOUND";
    case PRO_TK_OUT_OF_MEMORY:
      return "PRO_TK_OUT_OF_MEMORY";
    case PRO_TK_INVALID_TYPE:
      return "PRO_TK_INVALID_TYPE";
    default:
      // Any other status is shown by its number.
      return "status " + std::to_string(status);
  }
}

ProError PlausibleStatus(const std::string& operation) {
  // Whatever hands out memory runs out of it; whatever finds an item by
  // handle or id may not find it; a visit over nothing finds nothing; a group
  // may clash with one of the same name; the rest refuse their inputs.
  static const std::map<std::string, ProError> kStatuses = {
      {"ProArrayAlloc", PRO_TK_OUT_OF_MEMORY},         {"ProArrayObjectAdd", PRO_TK_OUT_OF_MEMORY},
      {"ProSelectionAlloc", PRO_TK_OUT_OF_MEMORY},     {"ProElementAlloc", PRO_TK_OUT_OF_MEMORY},
      {"ProValueAlloc", PRO_TK_OUT_OF_MEMORY},         {"ProSurfaceDataGet", PRO_TK_OUT_OF_MEMORY},
      {"ProAxisDataGet", PRO_TK_OUT_OF_MEMORY},        {"ProMdlCurrentGet", PRO_TK_E_NOT_FOUND},
      {"ProSurfaceInit", PRO_TK_E_NOT_FOUND},          {"ProGeomitemToAxis", PRO_TK_E_NOT_FOUND},
      {"ProAsmcompMdlGet", PRO_TK_E_NOT_FOUND},        {"ProSurfaceSameSrfsFind", PRO_TK_E_NOT_FOUND},
      {"ProSolidFeatVisit", PRO_TK_E_NOT_FOUND},       {"ProSolidAxisVisit", PRO_TK_E_NOT_FOUND},
      {"ProSolidSurfaceVisit", PRO_TK_E_NOT_FOUND},    {"ProSolidQuiltVisit", PRO_TK_E_NOT_FOUND},
      {"ProQuiltSurfaceVisit", PRO_TK_E_NOT_FOUND},    {"ProFeatureGeomitemVisit", PRO_TK_E_NOT_FOUND},
      {"ProSurfaceDiameterEval", PRO_TK_INVALID_TYPE}, {"ProLocalGroupCreate", PRO_TK_E_FOUND},
  };
  auto found = kStatuses.find(operation);
  // Operations not in the table refuse their inputs.
  return found == kStatuses.end() ? PRO_TK_BAD_INPUTS : found->second;
}

std::string FaultPlan::describe() const {
  switch (kind) {
    case kNone:
      return "no faults";
    case kCall:
      // A persistent plan for call 7 with PRO_TK_GENERAL_ERROR reads as calls 7.. fail with
      // PRO_TK_GENERAL_ERROR.
      return std::string(persistent ? "calls " + std::to_string(call) + ".. fail"
                                    : "call " + std::to_string(call) + " fails") +
             " with " + StatusName(status);
    case kEvery:
      return "every " + operation + " fails with " + StatusName(status);
  }
  // Reached only for a kind value outside the enumeration.
  return "?";
}

Findings PickRun(const std::string& model_file, const FaultPlan& plan, bool exact) {
  Findings findings;
  testing_support::PluginHarness harness;
  Host& host = harness.host;
  std::string error;
  // No checks run if the plug-in failed to start or the model file could not be read; the findings
  // then hold only that reason.
  if (harness.start_status != PRO_TK_NO_ERROR) {
    findings.inconsistencies.push_back("the plug-in did not start: status " + std::to_string(harness.start_status));
    return findings;
  }
  if (!standin::ModelFileRead(model_file, host.store, &error)) {
    findings.inconsistencies.push_back("cannot load: " + error);
    return findings;
  }
  // Must be in place before the pick so that every feature visit goes through the span wrapper.
  host.replace_operation("ProSolidFeatVisit", reinterpret_cast<ProHostFunction>(&MarkedFeatVisit));
  // Clears spans left over from an earlier run, so span indexes start again at 0.
  recorder = SpanRecorder{};

  std::string printed;
  {
    OutputTaken output;
    harness.trace();
    PlanArm(host.faults, plan);
    // Span 0 covers the whole pick, so every call and every printed byte falls inside some span.
    SpanOpen();
    host.pick("Rotafind");
    SpanClose();
    // Faults are cleared and logging stopped before the output is restored, so later host calls
    // are neither faulted nor counted.
    host.faults.clear();
    host.log.enabled = false;
    printed = output.text();
  }
  PickCheck(host, printed, exact, &findings).run();
  // Records the pick's calls by name, in log order.
  for (const CallRecord& record : host.log.records) findings.calls.push_back(record.operation);
  return findings;
}

}  // namespace fault_sweep
