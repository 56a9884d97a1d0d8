// What the host refused, and why: the calls in which the plug-in broke a
// rule of the toolkit (misuse: a stale or foreign handle, a double release,
// a bad element tree, ...), and the refusals that changed what a pick made
// (a feature or a group not created). Refusals that an injected fault made
// are neither: the host never saw those calls.
#ifndef STANDIN_HOST_MISUSE_LEDGER_H
#define STANDIN_HOST_MISUSE_LEDGER_H

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct LedgerEntry {
  std::string operation;
  uint64_t call = 0;  // counting every toolkit call of the host's life from 1
  std::string reason;
};

struct Ledger {
  std::vector<LedgerEntry> misuse;
  std::vector<LedgerEntry> refusals;
  void clear() {
    misuse.clear();
    refusals.clear();
  }
};

// One line, e.g. "call 57, ProSelectionFree: selection released twice".
std::string LedgerLine(const LedgerEntry& entry);
// Every misuse, one line each, for a test's failure message.
std::string MisuseText(const Ledger& ledger);

}  // namespace standin

#endif
