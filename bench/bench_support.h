// What both benchmark programs share: the plug-in started on a stand-in host
// in process, silenced standard output, and the process's peak memory.
#ifndef BENCH_BENCH_SUPPORT_H
#define BENCH_BENCH_SUPPORT_H

#include <chrono>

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

}  // namespace bench

#endif
