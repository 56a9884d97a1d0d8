// What both benchmark programs share: the plug-in started on a stand-in host
// in process, silenced standard output, and the process's peak memory.
#ifndef BENCH_BENCH_SUPPORT_H
#define BENCH_BENCH_SUPPORT_H

#include <chrono>
#include <cmath>

#include "standin_host/host.h"

namespace bench {

// A fresh stand-in host with the linked-in plug-in started on it through
// user_initialize_plus, as a loaded module is.
class PluginHost {
 public:
  PluginHost();
  standin::Host host;
  bool started = false;

  // Picks the plug-in's command on the current model; gives the host's
  // answer.
  int pick();
  // Datum axis features the picks so far made.
  size_t axes_created() const { return host.added_features.size(); }
};

// Sends standard output to /dev/null while it lives. The plug-in prints its
// summary on every pass; written to a terminal or a pipe, that would be
// timed with the pick.
class StdoutSilenced {
 public:
  StdoutSilenced();
  ~StdoutSilenced();
  StdoutSilenced(const StdoutSilenced&) = delete;
  StdoutSilenced& operator=(const StdoutSilenced&) = delete;

 private:
  int saved_ = -1;
};

using Clock = std::chrono::steady_clock;
inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peak resident set of this process so far (VmHWM), in MiB.
double PeakResidentMiB();
// The resident set of this process now (VmRSS), in MiB.
double ResidentMiB();

// The plug-in's axis-on-surface test, arithmetic only: the same operations
// in the same order on plain arrays, for the references the benchmarks
// measure the toolkit's test against.
inline bool BareAxisAlongFrame(const double p1[3], const double p2[3], const double e3[3], const double origin[3]) {
  const double kTolerance = 1e-8;
  double d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double u[3] = {d[0] / length, d[1] / length, d[2] / length};
  double c[3] = {u[1] * e3[2] - u[2] * e3[1], u[2] * e3[0] - u[0] * e3[2], u[0] * e3[1] - u[1] * e3[0]};
  double s = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  if (!(kTolerance >= s)) return false;
  double w[3] = {origin[0] - p1[0], origin[1] - p1[1], origin[2] - p1[2]};
  double k[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
  double q = k[0] * k[0] + k[1] * k[1] + k[2] * k[2];
  return kTolerance >= q;
}

}  // namespace bench

#endif
