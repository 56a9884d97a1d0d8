// fault_sweep: makes the toolkit calls of a pick fail one at a time, on every
// shipped example model, and checks what each failure leaves behind. Every
// run is a child process of its own, so that a crash is counted rather than
// ending the sweep.
//
//   fault_sweep [-j JOBS] [PATH...]
//
// PATH is a model file, or a folder whose *.json files are taken; by default
// the examples/ folder of the source tree. Exit status: 0 when every run was
// clean, 1 when any crashed, leaked, misused the toolkit or left the models
// inconsistent, 2 on bad usage or when there is nothing to sweep.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pick_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define FAULT_SWEEP_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAULT_SWEEP_LEAK_CHECK 1
#endif
#endif
#ifdef FAULT_SWEEP_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using fault_sweep::FaultPlan;
using fault_sweep::Findings;

// A run that takes longer than this is taken for a hang.
const unsigned kRunSeconds = 60;
// Findings printed in full; the rest are counted only.
const size_t kFindingsShown = 40;
// Runs whose standard error (a sanitizer's report, say) is shown, and how
// much of its end.
const size_t kErrorsShown = 5;
const size_t kErrorBytes = 8000;

struct Case {
  size_t example = 0;
  FaultPlan plan;
  bool exact = false;
};

struct Outcome {
  std::string crash;  // empty when the run ended normally
  Findings findings;
  std::string errors;  // what the run wrote to standard error
};

// The child's report, one item a line: "C" and an operation the pick
// called, "L" and a leak, "I" and an inconsistency, "M" and a misuse of the
// toolkit; "E" ends it.
std::string ReportWrite(const Findings& findings) {
  std::string report;
  for (const std::string& call : findings.calls) report += "C " + call + "\n";
  for (const std::string& leak : findings.leaks) report += "L " + leak + "\n";
  for (const std::string& problem : findings.inconsistencies) report += "I " + problem + "\n";
  for (const std::string& misuse : findings.misuse) report += "M " + misuse + "\n";
  return report + "E\n";
}

bool ReportRead(const std::string& report, Findings* findings) {
  size_t at = 0;
  while (at < report.size()) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) return false;
    std::string line = report.substr(at, end - at);
    at = end + 1;
    if (line == "E") return true;
    std::string text = line.size() > 2 ? line.substr(2) : std::string();
    if (line.compare(0, 2, "C ") == 0)
      findings->calls.push_back(text);
    else if (line.compare(0, 2, "L ") == 0)
      findings->leaks.push_back(text);
    else if (line.compare(0, 2, "I ") == 0)
      findings->inconsistencies.push_back(text);
    else if (line.compare(0, 2, "M ") == 0)
      findings->misuse.push_back(text);
  }
  return false;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

[[noreturn]] void ChildRun(int fd, const std::string& file, const Case& run) {
  alarm(kRunSeconds);
  Findings findings = fault_sweep::PickRun(file, run.plan, run.exact);
  if (run.plan.kind != FaultPlan::kNone) findings.calls.clear();
#ifdef FAULT_SWEEP_LEAK_CHECK
  // The host and the plug-in are gone by now: whatever the heap still holds
  // unreachable is a leak of one of them.
  if (__lsan_do_recoverable_leak_check() != 0) findings.leaks.push_back("heap: LeakSanitizer found a leak");
#endif
  // Skip exit handlers: they belong to the parent.
  _exit(WriteAll(fd, ReportWrite(findings)) ? 0 : 3);
}

Outcome OutcomeOf(int status, const std::string& report) {
  Outcome outcome;
  if (WIFSIGNALED(status)) {
    int signal = WTERMSIG(status);
    outcome.crash = signal == SIGALRM ? "still running after " + std::to_string(kRunSeconds) + " s"
                                      : "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    outcome.crash = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (!ReportRead(report, &outcome.findings)) {
    outcome.crash = "ended without a full report";
  }
  return outcome;
}

std::string FileText(int fd) {
  std::string text;
  char buffer[1 << 16];
  off_t at = 0;
  ssize_t count = 0;
  while ((count = pread(fd, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<size_t>(count));
    at += count;
  }
  return text;
}

// Runs every case in a child of its own, at most jobs at a time; hands each
// outcome to done in the parent.
void RunAll(const std::vector<Case>& cases, const std::vector<std::string>& files, size_t jobs,
            const std::function<void(const Case&, const Outcome&)>& done) {
  struct Running {
    pid_t pid;
    int fd;
    int errors;  // a file, unlinked, that takes the child's standard error
    size_t index;
    std::string report;
  };
  std::vector<Running> running;
  size_t next = 0;
  while (next < cases.size() || !running.empty()) {
    while (next < cases.size() && running.size() < jobs) {
      int ends[2];
      if (pipe(ends) != 0) {
        std::perror("fault_sweep: pipe");
        std::exit(2);
      }
      char error_path[] = "/tmp/fault_sweep-XXXXXX";
      int errors = mkstemp(error_path);
      if (errors < 0) {
        std::perror("fault_sweep: mkstemp");
        std::exit(2);
      }
      unlink(error_path);
      std::fflush(stdout);
      std::fflush(stderr);
      pid_t pid = fork();
      if (pid < 0) {
        std::perror("fault_sweep: fork");
        std::exit(2);
      }
      if (pid == 0) {
        close(ends[0]);
        for (const Running& other : running) {
          close(other.fd);
          close(other.errors);
        }
        dup2(errors, STDERR_FILENO);
        close(errors);
        ChildRun(ends[1], files[cases[next].example], cases[next]);
      }
      close(ends[1]);
      running.push_back(Running{pid, ends[0], errors, next++, std::string()});
    }
    std::vector<pollfd> polls;
    for (const Running& run : running) polls.push_back(pollfd{run.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
      std::perror("fault_sweep: poll");
      std::exit(2);
    }
    for (size_t i = running.size(); i-- > 0;) {
      if (polls[i].revents == 0) continue;
      char buffer[1 << 16];
      ssize_t count = read(running[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        running[i].report.append(buffer, static_cast<size_t>(count));
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      close(running[i].fd);
      int status = 0;
      while (waitpid(running[i].pid, &status, 0) < 0 && errno == EINTR) {
      }
      Outcome outcome = OutcomeOf(status, running[i].report);
      outcome.errors = FileText(running[i].errors);
      close(running[i].errors);
      done(cases[running[i].index], outcome);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

struct Tally {
  size_t runs = 0, crashes = 0, leaks = 0, misuse = 0, inconsistencies = 0, shown = 0, errors_shown = 0;

  void add(const std::string& file, const Case& run, const Outcome& outcome) {
    ++runs;
    std::vector<std::string> lines;
    if (!outcome.crash.empty()) {
      ++crashes;
      lines.push_back("crash: " + outcome.crash);
    }
    if (!outcome.findings.leaks.empty()) ++leaks;
    if (!outcome.findings.misuse.empty()) ++misuse;
    if (!outcome.findings.inconsistencies.empty()) ++inconsistencies;
    for (const std::string& leak : outcome.findings.leaks) lines.push_back("leak: " + leak);
    for (const std::string& problem : outcome.findings.inconsistencies) lines.push_back("inconsistent: " + problem);
    for (const std::string& entry : outcome.findings.misuse) lines.push_back("misuse: " + entry);
    for (const std::string& line : lines) {
      if (shown++ < kFindingsShown)
        std::printf("FAIL %s, %s: %s\n", file.c_str(), run.plan.describe().c_str(), line.c_str());
      else if (shown == kFindingsShown + 1)
        std::printf("(further findings are counted only)\n");
    }
    if (!lines.empty() && !outcome.errors.empty() && errors_shown++ < kErrorsShown) {
      size_t from = outcome.errors.size() > kErrorBytes ? outcome.errors.size() - kErrorBytes : 0;
      std::printf("---- its standard error%s:\n%s---- end\n", from > 0 ? " (the end)" : "",
                  outcome.errors.substr(from).c_str());
    }
  }
  bool clean() const { return crashes == 0 && leaks == 0 && misuse == 0 && inconsistencies == 0; }
};

std::vector<std::string> ModelFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code failed;
    if (!std::filesystem::is_directory(path, failed)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path, failed))
      if (entry.path().extension() == ".json") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

std::vector<Case> FaultCases(size_t example, const std::vector<std::string>& calls) {
  std::vector<Case> cases;
  auto add = [&](FaultPlan plan) { cases.push_back(Case{example, std::move(plan), false}); };
  for (size_t k = 1; k <= calls.size(); ++k) {
    for (bool persistent : {false, true}) {
      for (ProError status : {ProError{PRO_TK_GENERAL_ERROR}, fault_sweep::PlausibleStatus(calls[k - 1])}) {
        FaultPlan plan;
        plan.kind = FaultPlan::kCall;
        plan.call = k;
        plan.persistent = persistent;
        plan.status = status;
        add(plan);
      }
    }
  }
  std::set<std::string> operations(calls.begin(), calls.end());
  for (const std::string& operation : operations) {
    for (ProError status : {ProError{PRO_TK_GENERAL_ERROR}, fault_sweep::PlausibleStatus(operation)}) {
      FaultPlan plan;
      plan.kind = FaultPlan::kEvery;
      plan.operation = operation;
      plan.status = status;
      add(plan);
    }
  }
  return cases;
}

int Usage() {
  std::fprintf(stderr, "usage: fault_sweep [-j JOBS] [MODEL.json | FOLDER]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  size_t jobs = online > 0 ? static_cast<size_t>(online) : 1;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-j" && i + 1 < argc) {
      jobs = static_cast<size_t>(std::max(1L, std::strtol(argv[++i], nullptr, 10)));
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) paths.push_back(ROTAFIND_SOURCE_DIR "/examples");
  std::vector<std::string> files = ModelFiles(paths);
  if (files.empty()) {
    std::fprintf(stderr, "fault_sweep: no model files in the paths given\n");
    return Usage();
  }
  auto began = std::chrono::steady_clock::now();
  Tally tally;

  // The clean pick of each file gives its calls, the sweep's plan.
  std::vector<Case> clean;
  for (size_t i = 0; i < files.size(); ++i) clean.push_back(Case{i, FaultPlan{}, true});
  std::vector<std::vector<std::string>> calls(files.size());
  RunAll(clean, files, jobs, [&](const Case& run, const Outcome& outcome) {
    tally.add(files[run.example], run, outcome);
    calls[run.example] = outcome.findings.calls;
  });

  std::vector<Case> cases;
  size_t failed_calls = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    std::vector<Case> more = FaultCases(i, calls[i]);
    std::printf("%s: %zu calls, %zu runs\n", files[i].c_str(), calls[i].size(), more.size() + 1);
    failed_calls += calls[i].size();
    cases.insert(cases.end(), more.begin(), more.end());
  }
  RunAll(cases, files, jobs,
         [&](const Case& run, const Outcome& outcome) { tally.add(files[run.example], run, outcome); });

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("%zu jobs at a time, %.1f s\n", jobs, seconds);
  std::printf("fault sweep: %zu calls failed, %zu runs, %zu crashes, %zu leaks, %zu misuse, %zu inconsistencies\n",
              failed_calls, tally.runs, tally.crashes, tally.leaks, tally.misuse, tally.inconsistencies);
  return tally.clean() ? 0 : 1;
}
