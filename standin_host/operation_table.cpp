// The host's table: one entry per toolkit operation, named with the suffix
// "_v", generated from the one list. An entry finds the active host, checks
// the application id, and, only when tracing is on, logs the call and lets
// a fault rule answer in its place.
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>

#include "host.h"
#include "operations.h"

namespace standin {
namespace {

void ArgumentWrite(std::ostringstream& out, const char* text) {
  if (text == nullptr)
    out << "null";
  else
    out << '"' << text << '"';
}

void ArgumentWrite(std::ostringstream& out, const wchar_t* text) {
  if (text == nullptr) {
    out << "null";
    return;
  }
  out << "L\"";
  for (; *text != L'\0'; ++text) out << (*text < 128 ? static_cast<char>(*text) : '?');
  out << '"';
}

template <class T>
void ArgumentWrite(std::ostringstream& out, T value) {
  if constexpr (std::is_arithmetic_v<T>) {
    out << value;
  } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
    out << (value == nullptr ? "null" : "fn");
  } else if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr)
      out << "null";
    else
      out << static_cast<const void*>(value);
  } else {
    out << "?";
  }
}

template <class... A>
std::string ArgumentsText(A... args) {
  std::ostringstream out;
  const char* separator = "";
  ((out << separator, ArgumentWrite(out, args), separator = ", "), ...);
  return out.str();
}

// A release the host always carries out: when a fault makes one fail, the
// plug-in is told so, but what it handed back is taken all the same, as no
// plug-in could release it otherwise.
bool AlwaysReleases(const char* name) {
  static const char* const kReleases[] = {"ProArrayFree", "ProGeomitemdataFree", "ProSelectionFree", "ProElementFree",
                                          "ProValueFree"};
  for (const char* release : kReleases)
    if (std::strcmp(name, release) == 0) return true;
  return false;
}

// Names the call being served for the ledger, and the outer one again
// when it returns.
class CallScope {
 public:
  CallScope(Host& host, const char* name) : host_(host), operation_(host.operation), call_(host.call) {
    host.operation = name;
    host.call = ++host.calls;
  }
  ~CallScope() {
    host_.operation = operation_;
    host_.call = call_;
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Host& host_;
  const char* operation_;
  uint64_t call_;
};

template <class Call, class Struck, class... A>
ProError Dispatch(const char* name, ProAppId app, Call call, Struck struck, A... args) {
  Host* host = Host::active();
  if (host == nullptr) return PRO_TK_GENERAL_ERROR;
  CallScope scope(*host, name);
  if (!host->tracing()) return app == host->app_id() ? call(*host) : PRO_TK_BAD_INPUTS;
  // Calls are logged in the order they are made; a call made from inside a
  // visit stands after the visit's own record.
  size_t index = host->log.records.size();
  if (host->log.enabled) host->log.records.push_back(CallRecord{name, ArgumentsText(args...), 0, false});
  ProError status;
  bool injected = false;
  if (host->faults.armed() && host->faults.next_call_fails(name, &status)) {
    injected = true;
    if (AlwaysReleases(name) && app == host->app_id()) call(*host);
    struck(*host);
  } else {
    status = app == host->app_id() ? call(*host) : PRO_TK_BAD_INPUTS;
  }
  if (host->log.enabled && index < host->log.records.size()) {
    host->log.records[index].result = status;
    host->log.records[index].injected = injected;
  }
  return status;
}

// A test's replacement, where there is one, stands in for the host's own.
#define STANDIN_ENTRY(name, params, args)                                                                     \
  static ProError name##_v(ProAppId app, PRO_UNPAREN params) {                                                \
    auto call = [&](Host& host) {                                                                             \
      if (ProHostFunction replaced = host.replacement(#name))                                                 \
        return reinterpret_cast<ProError (*)(ProAppId, PRO_UNPAREN params)>(replaced)(app, PRO_UNPAREN args); \
      return ops::name(host, PRO_UNPAREN args);                                                               \
    };                                                                                                        \
    auto struck = [&](Host& host) { ops::FaultStruck(host, ops::fault_in::name{}, PRO_UNPAREN args); };       \
    return Dispatch(#name, app, call, struck, PRO_UNPAREN args);                                              \
  }
#define STANDIN_ENTRY_TEXT_DIR(name, params, args)                                       \
  static ProError name##_v(ProAppId app, PRO_UNPAREN params, const char* text_dir) {     \
    auto call = [&](Host& host) { return ops::name(host, PRO_UNPAREN args, text_dir); }; \
    auto struck = [](Host&) {};                                                          \
    return Dispatch(#name, app, call, struck, PRO_UNPAREN args);                         \
  }
PRO_OPERATION_LIST(STANDIN_ENTRY, STANDIN_ENTRY_TEXT_DIR)
#undef STANDIN_ENTRY
#undef STANDIN_ENTRY_TEXT_DIR

struct TableEntry {
  const char* name;
  ProHostFunction function;
};

#define STANDIN_TABLE_ROW(name, params, args) {#name "_v", reinterpret_cast<ProHostFunction>(&name##_v)},
const TableEntry kTable[] = {PRO_OPERATION_LIST(STANDIN_TABLE_ROW, STANDIN_TABLE_ROW)};
#undef STANDIN_TABLE_ROW

}  // namespace

ProHostFunction OperationLookup(const char* name) {
  if (name == nullptr) return nullptr;
  Host* host = Host::active();
  if (host != nullptr && host->operation_removed(name)) return nullptr;

  for (const TableEntry& entry : kTable)
    if (std::strcmp(entry.name, name) == 0) return entry.function;
  return nullptr;
}

}  // namespace standin
