// One-shot timings and peak memory, each scenario in a fresh process, and the
// table of targets.
//
//   rotafind_targets run lines N       a pick on N surfaces on N/2 axis lines
//   rotafind_targets run stacks N      a pick on N surfaces in 20 coaxial stacks
//   rotafind_targets run assembly K    a pick on an assembly of K parts of 100
//   rotafind_targets run load N FILE   a read of FILE, a model file of N surfaces
//   rotafind_targets count SCENARIO N  the axis-on-surface tests of one pick
//   rotafind_targets write N FILE      writes a model file of N surfaces
//   rotafind_targets table WORK_DIR BENCH_JSON [CALL_JSON...]
//       runs every scenario at N and N/10 in fresh processes, reads the
//       figures of rotafind_bench's JSON output (BENCH_JSON: every family;
//       CALL_JSON: more processes' runs of the per-call families) and prints
//       the table; exits 1 when a target is missed.
//
// "run" prints one line: seconds=S reference=R peak_mb=M ok=0|1 note=TEXT,
// where R is the time of the same work done lean in the same process (see
// lean_pass.h; for a load, the same text parsed by the JSON library alone),
// taken before and after the measured run, and M is the process's peak
// resident set (VmHWM) in MB of 10^6 bytes, taken after the measured run.
// Timed picks run with standard output sent to /dev/null.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "lean_pass.h"
#include "model_gen.h"
#include "standin_host/model_file.h"
#include "standin_host/operations.h"

namespace bench {
namespace {

const int kStacks = 20;
const int kSurfacesPerPart = 100;
// The limits, each on a ratio to a reference the same run measures (see
// bench/README.md for the spread they were set from and the margin).
const double kCallLimit = 13.0;  // a test through the toolkit over its bare arithmetic
const double kLinesLimit = 2.3;  // picks over their lean pass
const double kStacksLimit = 2.5;
const double kAssemblyLimit = 4.0;
const double kLoadLimit = 3.5;  // the load over a plain parse of the same text
const int kRepeats = 3;         // fresh processes per scenario; the median ratio counts

struct Measure {
  double seconds = 0.0;
  double reference = 0.0;  // the lean run of the same work, same process
  double peak_mb = 0.0;
  bool ok = false;
  std::string note;
};

double PeakMb() { return PeakResidentMiB() * 1024.0 * 1024.0 / 1e6; }
double ResidentMb() { return ResidentMiB() * 1024.0 * 1024.0 / 1e6; }

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void MeasurePrint(const Measure& measure) {
  std::printf("seconds=%.6f reference=%.6f peak_mb=%.2f ok=%d note=%s\n", measure.seconds, measure.reference,
              measure.peak_mb, measure.ok ? 1 : 0, measure.note.c_str());
}

double Ratio(const Measure& measure) {
  return measure.reference > 0.0 ? measure.seconds / measure.reference : std::nan("");
}

// Starts the peak resident set afresh from what is resident now, so that a
// reference run before the measured one leaves no mark on its peak; false
// where the kernel does not offer it.
bool PeakRestart() {
  malloc_trim(0);
  std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
  if (file == nullptr) return false;
  bool written = std::fputs("5", file) >= 0;
  return std::fclose(file) == 0 && written;
}

// ---- one scenario in this process ----------------------------------------

// Builds a pick scenario's model as the store's current one; false for an
// unknown scenario. *expected: the axes the pick must create, 0 for any.
bool ScenarioBuild(standin::Host& host, const std::string& scenario, int n, size_t* expected) {
  *expected = 0;
  if (scenario == "assembly") {
    AssemblyAdd(host.store, n, kSurfacesPerPart, 11);
    return true;
  }
  Model* part = host.store.add("part", PRO_MDL_PART);
  host.store.current = part;
  if (scenario == "lines") {
    PlateAdd(*part, n / 2, false);
    *expected = static_cast<size_t>(n / 2);
    return true;
  }
  if (scenario == "stacks") {
    ShaftStacksAdd(*part, kStacks, n);
    *expected = kStacks;
    return true;
  }
  std::fprintf(stderr, "rotafind_targets: unknown scenario %s\n", scenario.c_str());
  return false;
}

int PickRun(const std::string& scenario, int n) {
  PluginHost plugin;
  size_t expected = 0;
  if (!ScenarioBuild(plugin.host, scenario, n, &expected)) return 2;
  double model_mb = ResidentMb();
  FeatureCounts before = FeatureCountsTake(plugin.host.store);
  // The reference runs on either side of the pick, so that a slow moment of
  // the machine weighs on both.
  LeanResult lean_before = LeanPassRun(plugin.host.store, before);
  bool peak_fresh = PeakRestart();
  Measure measure;
  int status = 0;
  {
    StdoutSilenced quiet;
    Clock::time_point start = Clock::now();
    status = plugin.pick();
    measure.seconds = SecondsSince(start);
  }
  measure.peak_mb = PeakMb();
  LeanResult lean_after = LeanPassRun(plugin.host.store, before);
  measure.reference = (lean_before.seconds + lean_after.seconds) / 2.0;
  size_t created = plugin.axes_created();
  measure.ok = plugin.started && status == 0 && created > 0 && (expected == 0 || created == expected) &&
               lean_before.axes_made == created && lean_after.tests == lean_before.tests;
  measure.note = "axes_created=" + std::to_string(created) + ",model_mb=" + Format("%.1f", model_mb) +
                 ",lean_tests=" + std::to_string(lean_before.tests) +
                 ",lean_axes=" + std::to_string(lean_before.axes_made) + (peak_fresh ? "" : ",peak_with_lean");
  MeasurePrint(measure);
  return measure.ok ? 0 : 1;
}

// Every axis-on-surface test fetches the surface's geometry once, and
// nothing else in a pick does: counting the fetches counts the tests.
uint64_t surface_fetches = 0;
ProError CountedSurfaceDataGet(ProAppId app, ProSurface surface, ProGeomitemdata** data) {
  (void)app;
  ++surface_fetches;
  return standin::ops::ProSurfaceDataGet(*standin::Host::active(), surface, data);
}

// A pick, untimed, that counts its axis-on-surface tests.
int TestsCount(const std::string& scenario, int n) {
  PluginHost plugin;
  size_t expected = 0;
  if (!ScenarioBuild(plugin.host, scenario, n, &expected)) return 2;
  plugin.host.replace_operation("ProSurfaceDataGet", reinterpret_cast<ProHostFunction>(&CountedSurfaceDataGet));
  int status = 0;
  {
    StdoutSilenced quiet;
    status = plugin.pick();
  }
  std::printf("tests=%llu\n", static_cast<unsigned long long>(surface_fetches));
  return status == 0 ? 0 : 1;
}

// The reference: the same text parsed into the JSON library's document
// and dropped, as the reader's own parse does before it builds the models.
double PlainParseSeconds(const std::string& text) {
  Clock::time_point start = Clock::now();
  {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return std::nan("");
  }
  return SecondsSince(start);
}

int LoadRun(int n, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  std::string error;
  Measure measure;
  bool read = true;
  size_t surfaces = 0;
  // Read, parse, read, parse: the peak is the first read's, in a process
  // that has done nothing else yet.
  for (int round = 0; round < 2; ++round) {
    {
      ModelStore store;
      Clock::time_point start = Clock::now();
      read = standin::ModelTextRead(text, path, store, &error) && read;
      measure.seconds += SecondsSince(start) / 2.0;
      if (round == 0) {
        measure.peak_mb = PeakMb();
        surfaces = SurfaceCount(store);
      }
    }
    measure.reference += PlainParseSeconds(text) / 2.0;
  }
  measure.ok = read && surfaces == static_cast<size_t>(n) && !std::isnan(measure.reference);
  measure.note = read ? "surfaces=" + std::to_string(surfaces) + ",bytes=" + std::to_string(text.size()) : error;
  MeasurePrint(measure);
  return measure.ok ? 0 : 1;
}

int WriteRun(int n, const std::string& path) {
  std::string text = ModelTextMake(n);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    std::fprintf(stderr, "rotafind_targets: cannot write %s\n", path.c_str());
    if (file != nullptr) std::fclose(file);
    return 1;
  }
  return std::fclose(file) == 0 ? 0 : 1;
}

// ---- the table -------------------------------------------------------------

std::string SelfPath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "rotafind_targets";
  path[length] = '\0';
  return path;
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// What a fresh process of this program printed; *ok when it exited 0.
std::string ChildOutput(const std::string& arguments, bool* ok) {
  *ok = false;
  std::string command = Quote(SelfPath()) + " " + arguments;
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return "";
  std::string output;
  char buffer[1024];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, child)) > 0) output.append(buffer, count);
  *ok = pclose(child) == 0;
  return output;
}

Measure ChildRun(const std::string& arguments) {
  Measure measure;
  bool exited_ok = false;
  std::string output = ChildOutput(arguments, &exited_ok);
  char note[512] = "";
  int ok = 0;
  if (std::sscanf(output.c_str(), "seconds=%lf reference=%lf peak_mb=%lf ok=%d note=%511s", &measure.seconds,
                  &measure.reference, &measure.peak_mb, &ok, note) >= 4) {
    measure.ok = ok == 1 && exited_ok;
    measure.note = note;
  }
  return measure;
}

// The axis-on-surface tests of one pick, as text.
std::string TestsCounted(const std::string& scenario, int n) {
  bool ok = false;
  std::string output = ChildOutput("count " + scenario + " " + std::to_string(n), &ok);
  unsigned long long tests = 0;
  if (!ok || std::sscanf(output.c_str(), "tests=%llu", &tests) != 1) return "tests=?";
  return "tests=" + std::to_string(tests);
}

// kRepeats fresh processes: the run of the median ratio to its reference,
// the highest peak, and every run's ratio.
struct Repeats {
  Measure median;
  std::vector<double> ratios;
};

Repeats Repeated(const std::string& arguments) {
  std::vector<Measure> runs;
  for (int i = 0; i < kRepeats; ++i) runs.push_back(ChildRun(arguments));
  std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return Ratio(a) < Ratio(b); });
  Repeats repeats;
  repeats.median = runs[runs.size() / 2];
  for (const Measure& run : runs) {
    repeats.median.peak_mb = std::max(repeats.median.peak_mb, run.peak_mb);
    repeats.median.ok = repeats.median.ok && run.ok;
    repeats.ratios.push_back(Ratio(run));
  }
  return repeats;
}

struct Row {
  std::string figure;
  std::string value;
  std::string limit;  // empty for a figure shown for information only
  bool pass;
  std::string seconds;    // this run's own figure, for a ratio
  std::string reference;  // what it is a ratio to
  std::string growth;
  std::string owner;  // whose growth it is
};

std::string Growth(double small, double large) {
  if (!(small > 0.0)) return "-";
  return Format("x%.1f", large / small);
}

// The benchmark library's JSON output: one figure of a named run.
class BenchRuns {
 public:
  explicit BenchRuns(const std::string& path) {
    std::ifstream in(path);
    if (!in) return;
    try {
      root_ = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
      root_ = nlohmann::json();
    }
  }
  // A figure of a run named as FAMILY/CASE/ARG, without the library's
  // option segments: the median of a repeated run, else the one run; NaN
  // when the run is missing or failed.
  double Get(const std::string& name, const std::string& key) const {
    if (!root_.is_object() || !root_.contains("benchmarks")) return std::nan("");
    const nlohmann::json* found = nullptr;
    for (const auto& run : root_["benchmarks"]) {
      if (run.value("error_occurred", false) || Plain(run.value("run_name", "")) != name) continue;
      bool median = run.value("run_type", "") == "aggregate";
      if (median && run.value("aggregate_name", "") != "median") continue;
      if (found == nullptr || median) found = &run;
    }
    if (found == nullptr || !found->contains(key)) return std::nan("");
    double value = (*found)[key].get<double>();
    if (key == "real_time") value *= UnitSeconds(found->value("time_unit", "ns"));
    return value;
  }

 private:
  // The name without segments such as min_time:2.000, repeats:5 and
  // manual_time.
  static std::string Plain(const std::string& name) {
    std::string plain;
    std::istringstream segments(name);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
      if (segment.find(':') != std::string::npos || segment == "manual_time") continue;
      plain += (plain.empty() ? "" : "/") + segment;
    }
    return plain;
  }
  static double UnitSeconds(const std::string& unit) {
    if (unit == "s") return 1.0;
    if (unit == "ms") return 1e-3;
    if (unit == "us") return 1e-6;
    return 1e-9;
  }
  nlohmann::json root_;
};

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

// Other work on the machine slows every figure: the table says how much
// there was.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double MemoryGiB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  double kib = 0.0;
  while (in >> key >> kib)
    if (key == "MemTotal:") return kib / 1024.0 / 1024.0;
  return 0.0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One figure of a family at an axis list of 1,000, from every process that
// has it.
std::vector<double> FigureOverRuns(const std::vector<BenchRuns>& runs, const std::string& name,
                                   const std::string& key) {
  std::vector<double> values;
  for (const BenchRuns& run : runs) {
    double value = run.Get(name + "/1000", key);
    if (!std::isnan(value)) values.push_back(value);
  }
  return values;
}

int TableRun(const std::string& work_dir, const std::vector<std::string>& bench_jsons) {
  std::vector<Row> rows;
  std::string details;
  bool all_ok = true;

  // One axis-on-surface test against its bare arithmetic, for each way the
  // axis can stand; the worst case is the figure. The per-call cost moves
  // with where the address layout (ASLR) puts the stack against the host's
  // records: some layouts cost half as much again, whatever the code. Load
  // and a bad layout only ever add time, so each ratio is the lowest over
  // the benchmark processes, the cost of the host's own work.
  std::vector<BenchRuns> runs;
  for (const std::string& path : bench_jsons) runs.emplace_back(path);
  const BenchRuns& bench = runs.front();
  const char* const kCases[] = {"parallel", "coaxial", "tilted"};
  double worst = 0.0;
  std::string worst_case = "-";
  std::string detail;
  double call_small = 0.0, call_large = 0.0, worst_call = 0.0, worst_bare = 0.0;
  for (const char* name : kCases) {
    std::vector<double> calls, bares, ratios;
    for (const BenchRuns& run : runs) {
      double call = run.Get(std::string("AxisOnSurfaceTest/") + name + "/1000", "per_test");
      double bare = run.Get(std::string("BareArithmetic/") + name + "/1000", "per_test");
      if (std::isnan(call) || std::isnan(bare)) continue;
      calls.push_back(call);
      bares.push_back(bare);
      ratios.push_back(call / bare);
    }
    if (ratios.empty()) {
      worst = std::nan("");
      break;
    }
    size_t best = static_cast<size_t>(std::min_element(ratios.begin(), ratios.end()) - ratios.begin());
    double ratio = ratios[best];
    if (ratio > worst) {
      worst = ratio;
      worst_case = name;
      worst_call = calls[best];
      worst_bare = bares[best];
      call_small = bench.Get(std::string("AxisOnSurfaceTest/") + name + "/1000", "per_test");
      call_large = bench.Get(std::string("AxisOnSurfaceTest/") + name + "/10000", "per_test");
    }
    auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    detail += std::string("  ") + name + ": " + Format("%.1f ns", calls[best] * 1e9) + " through the toolkit, " +
              Format("%.1f ns", bares[best] * 1e9) + " bare, " + Format("x%.1f", ratio) + " (" +
              std::to_string(ratios.size()) + " processes: " + Format("x%.1f", *low) + " to " + Format("x%.1f", *high) +
              ")\n";
  }
  bool ratio_pass = !std::isnan(worst) && worst <= kCallLimit;
  rows.push_back(Row{"AxisOnSurfaceTest / bare arithmetic (" + worst_case + ")",
                     std::isnan(worst) ? "missing" : Format("x%.1f", worst), Format("x%.0f", kCallLimit), ratio_pass,
                     Format("%.1f ns", worst_call * 1e9), Format("%.1f ns", worst_bare * 1e9),
                     Growth(call_small, call_large) + " a call", "host: O(1) a call"});
  double fresh = Median(FigureOverRuns(runs, "FreshRecord", "per_record"));
  detail += "  a geometry-data record taken and given back at a fresh address, nothing else: " +
            Format("%.1f ns", fresh * 1e9) + " (the machine's price for fresh pages, shared by every fetch)\n";

  // Each time against the same work done lean in the same process: the
  // limits are ratios, set from runs on a shared machine with a margin for
  // its noise (bench/README.md gives both).
  struct Scenario {
    const char* label;
    const char* name;
    int n;
    double limit;  // on the ratio to the reference
    const char* reference;
    const char* owner;
    bool memory_limited;  // whether its peak memory has a limit
  };
  const Scenario kScenarios[] = {
      {"pick, 10,000 surfaces on 5,000 lines", "lines", 10000, kLinesLimit, "lean pass", "plug-in: search, quadratic",
       true},
      {"pick, 20,000 surfaces in 20 stacks", "stacks", 20000, kStacksLimit, "lean pass", "plug-in: insert, quadratic",
       true},
      {"pick, assembly of 1,000 parts x 100", "assembly", 1000, kAssemblyLimit, "lean pass", "linear in parts", true},
      {"load, model file of 100,000 surfaces", "load", 100000, kLoadLimit, "JSON parse", "host: linear", false},
  };
  for (const Scenario& scenario : kScenarios) {
    std::string small_arguments, large_arguments;
    int small_n = scenario.n / 10;
    if (std::string(scenario.name) == "load") {
      std::string small_file = work_dir + "/bench-model-" + std::to_string(small_n) + ".json";
      std::string large_file = work_dir + "/bench-model-" + std::to_string(scenario.n) + ".json";
      bool written = false, small_written = false;
      ChildOutput("write " + std::to_string(small_n) + " " + Quote(small_file), &small_written);
      ChildOutput("write " + std::to_string(scenario.n) + " " + Quote(large_file), &written);
      written = written && small_written;
      if (!written) all_ok = false;
      small_arguments = "run load " + std::to_string(small_n) + " " + Quote(small_file);
      large_arguments = "run load " + std::to_string(scenario.n) + " " + Quote(large_file);
    } else {
      small_arguments = std::string("run ") + scenario.name + " " + std::to_string(small_n);
      large_arguments = std::string("run ") + scenario.name + " " + std::to_string(scenario.n);
    }
    Repeats small_runs = Repeated(small_arguments);
    Repeats large_runs = Repeated(large_arguments);
    const Measure& small = small_runs.median;
    const Measure& large = large_runs.median;
    if (!small.ok || !large.ok) {
      all_ok = false;
      std::fprintf(stderr, "rotafind_targets: scenario %s did not run as it should (%s / %s)\n", scenario.name,
                   small.note.c_str(), large.note.c_str());
    }
    double ratio = Ratio(large);
    rows.push_back(Row{std::string(scenario.label) + ": time / " + scenario.reference,
                       std::isnan(ratio) ? "missing" : Format("x%.2f", ratio), Format("x%.2f", scenario.limit),
                       large.ok && ratio <= scenario.limit, Format("%.3f s", large.seconds),
                       Format("%.3f s", large.reference), Growth(small.seconds, large.seconds), scenario.owner});
    rows.push_back(Row{std::string(scenario.label) + ": peak memory", Format("%.1f MB", large.peak_mb),
                       scenario.memory_limited ? "100 MB" : "", large.ok && large.peak_mb < 100.0, "", "",
                       Growth(small.peak_mb, large.peak_mb), "host: linear"});
    std::string small_tests, large_tests;
    if (std::string(scenario.name) != "load") {
      small_tests = "," + TestsCounted(scenario.name, small_n);
      large_tests = "," + TestsCounted(scenario.name, scenario.n);
    }
    auto ratios_text = [](const std::vector<double>& ratios) {
      std::string text = ",ratios=";
      for (size_t i = 0; i < ratios.size(); ++i) text += (i == 0 ? "" : "/") + Format("x%.2f", ratios[i]);
      return text;
    };
    details += std::string("  ") + scenario.name + " " + std::to_string(small_n) + ": " + small.note + small_tests +
               ratios_text(small_runs.ratios) + "\n  " + scenario.name + " " + std::to_string(scenario.n) + ": " +
               large.note + large_tests + ratios_text(large_runs.ratios) + "\n";
  }

  std::printf("\nMachine: %u CPUs, %s, %.1f GiB RAM; load average now %s\n", std::thread::hardware_concurrency(),
              CpuModel().c_str(), MemoryGiB(), LoadAverage().c_str());
  std::printf(
      "Time targets are ratios: the figure over a reference taken on the same machine in the same run (the\n"
      "per-call row: the bare arithmetic; picks: the lean pass, the same work without the toolkit, on either\n"
      "side of the pick in its process; the load: the same text parsed by the JSON library alone, alternated\n"
      "with the reads). Picks and loads: the median ratio of %d fresh processes, its run's seconds beside it.\n"
      "Peak memory: the highest VmHWM of them (whole process, model building included). Growth: the seconds\n"
      "at N/10 -> N. Picks run with stdout on /dev/null.\n\n",
      kRepeats);
  const char* const kRowFormat = "%-56s %9s %7s %6s %10s %10s %14s  %s\n";
  std::printf(kRowFormat, "figure", "measured", "limit", "result", "this run", "reference", "growth", "whose growth");
  for (const Row& row : rows) {
    bool target = !row.limit.empty();
    std::printf(kRowFormat, row.figure.c_str(), row.value.c_str(), target ? row.limit.c_str() : "-",
                target ? (row.pass ? "pass" : "FAIL") : "info", row.seconds.empty() ? "-" : row.seconds.c_str(),
                row.reference.empty() ? "-" : row.reference.c_str(), row.growth.c_str(), row.owner.c_str());
    all_ok = all_ok && (row.pass || !target);
  }
  std::printf(
      "\nScenario checks (N/10, then N; model_mb: resident memory once the model was built; lean_tests and\n"
      "lean_axes: the reference's work; tests: the axis-on-surface tests of the pick, counted in a separate\n"
      "untimed run; ratios: each process's):\n%s",
      details.c_str());
  std::printf(
      "\nOne axis-on-surface test, per way the axis stands (axis list of 1,000; in each process the median\n"
      "of 5 runs, then the lowest over the processes):\n%s",
      detail.c_str());

  // Growth of the benchmark families, from the same run.
  std::printf("\nBenchmark families, time at N = 100 / 1,000 / 10,000 (growth 1,000 -> 10,000):\n");
  struct Family {
    const char* name;
    const char* owner;
  };
  const Family kFamilies[] = {
      {"Pick/plate", "plug-in: search, quadratic"},
      {"Pick/stacks20", "plug-in: insert, quadratic"},
      {"Pick/mix", "plug-in: search and insert, quadratic"},
      {"Pick/assembly", "linear in parts"},
      {"RevSurfaceInsert/ascending", "plug-in: array shift, quadratic"},
      {"RevSurfaceInsert/descending", "plug-in: linear scan, quadratic"},
      {"RevSurfaceInsert/random", "plug-in: scan and shift, quadratic"},
  };
  for (const Family& family : kFamilies) {
    double t[3];
    for (int i = 0; i < 3; ++i)
      t[i] = bench.Get(std::string(family.name) + "/" + std::to_string(static_cast<int>(std::pow(10, i + 2))),
                       "real_time");
    std::printf("  %-30s %11.3f ms %11.3f ms %11.3f ms %8s  %s\n", family.name, t[0] * 1e3, t[1] * 1e3, t[2] * 1e3,
                Growth(t[1], t[2]).c_str(), family.owner);
  }
  double load_small = bench.Get("ModelTextRead/10000", "real_time");
  double load_large = bench.Get("ModelTextRead/100000", "real_time");
  std::printf("  %-30s %14s %11.3f ms %11.3f ms %8s  %s\n", "ModelTextRead (x10 surfaces)", "", load_small * 1e3,
              load_large * 1e3, Growth(load_small, load_large).c_str(), "host: linear");

  std::printf("\n%s\n", all_ok ? "rotafind_targets: every target met" : "rotafind_targets: some target MISSED");
  return all_ok ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: rotafind_targets run lines|stacks|assembly N\n"
               "       rotafind_targets run load N FILE\n"
               "       rotafind_targets count lines|stacks|assembly N\n"
               "       rotafind_targets write N FILE\n"
               "       rotafind_targets table WORK_DIR BENCH_JSON [CALL_JSON...]\n");
  return 2;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "run" && args[1] != "load")
    return bench::PickRun(args[1], std::atoi(args[2].c_str()));
  if (args.size() == 4 && args[0] == "run" && args[1] == "load")
    return bench::LoadRun(std::atoi(args[2].c_str()), args[3]);
  if (args.size() == 3 && args[0] == "count") return bench::TestsCount(args[1], std::atoi(args[2].c_str()));
  if (args.size() == 3 && args[0] == "write") return bench::WriteRun(std::atoi(args[1].c_str()), args[2]);
  if (args.size() >= 3 && args[0] == "table")
    return bench::TableRun(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  return bench::Usage();
}
