#include "bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_toolkit/toolkit_module.h"

namespace bench {

PluginHost::PluginHost() {
  standin::ModuleEntries linked{&user_initialize_plus, &user_terminate_plus};
  // started stays false when the host refuses to start; the plug-in's message files are looked up
  // under the source tree's axis_plugin/text.
  started = host.start(linked, std::string(ROTAFIND_SOURCE_DIR) + "/axis_plugin/text") == PRO_TK_NO_ERROR;
}

int PluginHost::pick() { return host.pick("Rotafind"); }

StdoutSilenced::StdoutSilenced() {
  std::fflush(stdout);
  // If /dev/null cannot be opened, saved_ stays -1, so the destructor restores nothing.
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) return;
  saved_ = dup(STDOUT_FILENO);
  // The flush above comes first, so text buffered before the redirect still reaches the real
  // output.
  dup2(null, STDOUT_FILENO);
  close(null);
}

StdoutSilenced::~StdoutSilenced() {
  if (saved_ < 0) return;
  std::fflush(stdout);
  dup2(saved_, STDOUT_FILENO);
  close(saved_);
}

namespace {

// A "Vm...:" line of /proc/self/status, in MiB; -1 when it cannot be read.
double StatusMiB(const char* key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1.0;
  char line[256];
  double kib = -1.0;
  size_t length = std::strlen(key);
  // The whole file is read and the last matching line wins; the value after the key is taken in
  // KiB.
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, key, length) == 0) kib = std::strtod(line + length, nullptr);
  std::fclose(status);
  return kib / 1024.0;
}

}  // namespace

double PeakResidentMiB() { return StatusMiB("VmHWM:"); }
double ResidentMiB() { return StatusMiB("VmRSS:"); }

}  // namespace bench
