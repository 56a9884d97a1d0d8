// One pick of a model file on a fresh stand-in host with the plug-in linked
// in, faults armed from the pick's first call, and the checks that follow:
// nothing left allocated, a summary for every pass that read its model's
// type, printed counts that agree with what the host holds, and models that
// are still consistent.
#ifndef TESTS_FAULT_SWEEP_PICK_RUN_H
#define TESTS_FAULT_SWEEP_PICK_RUN_H

#include <cstdint>
#include <string>
#include <vector>

#include "host_toolkit/toolkit_types.h"

namespace fault_sweep {

// Which of the pick's calls fail, and with what.
struct FaultPlan {
  enum Kind { kNone, kCall, kEvery };
  Kind kind = kNone;
  uint64_t call = 0;        // kCall: counting from 1 at the pick's first call
  bool persistent = false;  // kCall: that call and every later one
  std::string operation;    // kEvery: every call of it
  ProError status = PRO_TK_GENERAL_ERROR;

  std::string describe() const;
};

struct Findings {
  std::vector<std::string> leaks;
  std::vector<std::string> inconsistencies;
  std::vector<std::string> misuse;  // the host's ledger of broken toolkit rules
  std::vector<std::string> calls;   // the operations the pick called, in order
};

// The status an operation most plausibly answers when it fails.
ProError PlausibleStatus(const std::string& operation);
std::string StatusName(ProError status);

// Runs the pick. exact: a run without faults, whose counts must equal what
// the host holds rather than stay within it. Standard output is taken over
// for the pick's duration.
Findings PickRun(const std::string& model_file, const FaultPlan& plan, bool exact);

}  // namespace fault_sweep

#endif
