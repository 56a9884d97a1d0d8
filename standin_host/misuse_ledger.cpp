/*
 * Formats ledger entries one to a line, joining call number, operation and reason; MisuseText
 * joins only misuse, never refusals.
 */
#include "misuse_ledger.h"

namespace standin {

std::string LedgerLine(const LedgerEntry& entry) {
  return "call " + std::to_string(entry.call) + ", " + entry.operation + ": " + entry.reason;
}

std::string MisuseText(const Ledger& ledger) {
  std::string text;
  for (const LedgerEntry& entry : ledger.misuse) text += LedgerLine(entry) + "\n";
  return text;
}

}  // namespace standin
