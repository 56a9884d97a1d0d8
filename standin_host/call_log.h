// The host's call log and fault injection.
#ifndef STANDIN_HOST_CALL_LOG_H
#define STANDIN_HOST_CALL_LOG_H

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host_toolkit/toolkit_types.h"

namespace standin {

struct CallRecord {
  std::string operation;
  std::string arguments;
  ProError result = PRO_TK_NO_ERROR;
  bool injected = false;  // the result came from a fault, not from the host
};

class CallLog {
 public:
  bool enabled = false;
  std::vector<CallRecord> records;

  void clear() { records.clear(); }
  // The operations called, in order.
  std::vector<std::string> operations() const;
  // How many calls of one operation the log holds.
  size_t count(const std::string& operation) const;
};

// A rule that makes calls fail: the calls first..last (counting from 1) of
// one operation, or of all operations when it names none, answer status.
struct FaultRule {
  std::string operation;
  uint64_t first = 1;
  uint64_t last = std::numeric_limits<uint64_t>::max();
  ProError status = PRO_TK_GENERAL_ERROR;
};

class Faults {
 public:
  static constexpr uint64_t kEvery = std::numeric_limits<uint64_t>::max();

  // Fails the n-th call of operation, or every call from the n-th on.
  void fail_nth(const std::string& operation, uint64_t n, ProError status);
  void fail_every(const std::string& operation, ProError status);
  // Fails the k-th call of any operation, alone (transient) or with every
  // later one (persistent).
  void fail_call(uint64_t k, bool persistent, ProError status);
  void add(const FaultRule& rule);
  void clear();
  bool armed() const { return !rules_.empty(); }

  // Counts one call of operation; gives true with the status when a rule
  // makes it fail.
  bool next_call_fails(const char* operation, ProError* status);
  uint64_t calls() const { return calls_; }
  // How many calls a rule has made fail so far.
  uint64_t injected() const { return injected_; }

 private:
  std::vector<FaultRule> rules_;
  std::vector<std::pair<std::string, uint64_t>> per_operation_;
  uint64_t calls_ = 0;
  uint64_t injected_ = 0;
};

}  // namespace standin

#endif
