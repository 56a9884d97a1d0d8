/*
 * Keeps the host's call records and decides which calls fail. Faults counts every call both
 * overall and per operation, then checks its rules in the order they were added; the first whose
 * range holds the count supplies the status. clear() also resets the counters, so call numbering
 * starts again from 1.
 */
#include "call_log.h"

#include <algorithm>
#include <cstring>

namespace standin {

std::vector<std::string> CallLog::operations() const {
  std::vector<std::string> names;
  names.reserve(records.size());
  for (const CallRecord& record : records) names.push_back(record.operation);
  return names;
}

size_t CallLog::count(const std::string& operation) const {
  return static_cast<size_t>(
      std::count_if(records.begin(), records.end(), [&](const CallRecord& r) { return r.operation == operation; }));
}

// first and last are both n, so only the n-th call of operation matches.
void Faults::fail_nth(const std::string& operation, uint64_t n, ProError status) {
  add(FaultRule{operation, n, n, status});
}

void Faults::fail_every(const std::string& operation, ProError status) { add(FaultRule{operation, 1, kEvery, status}); }

void Faults::fail_call(uint64_t k, bool persistent, ProError status) {
  add(FaultRule{"", k, persistent ? kEvery : k, status});
}

void Faults::add(const FaultRule& rule) { rules_.push_back(rule); }

void Faults::clear() {
  rules_.clear();
  per_operation_.clear();
  calls_ = 0;
  injected_ = 0;
}

// Calls that fail still advance both counters, so rules added later see the same numbering.
bool Faults::next_call_fails(const char* operation, ProError* status) {
  ++calls_;
  auto counter = std::find_if(per_operation_.begin(), per_operation_.end(),
                              [&](const auto& entry) { return entry.first == operation; });
  if (counter == per_operation_.end()) {
    per_operation_.emplace_back(operation, 0);
    counter = per_operation_.end() - 1;
  }
  uint64_t nth = ++counter->second;
  for (const FaultRule& rule : rules_) {
    // A rule naming no operation counts all calls: with k = 3, the third call of any operation
    // fails.
    uint64_t index = rule.operation.empty() ? calls_ : nth;
    if (!rule.operation.empty() && rule.operation != operation) continue;
    if (index >= rule.first && index <= rule.last) {
      *status = rule.status;
      ++injected_;
      return true;
    }
  }
  return false;
}

}  // namespace standin
