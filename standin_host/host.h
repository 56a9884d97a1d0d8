// The stand-in host: what the CAD host does for a plug-in, in memory. One
// Host is active at a time; the toolkit entries reach it through
// Host::active().
#ifndef STANDIN_HOST_HOST_H
#define STANDIN_HOST_HOST_H

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "call_log.h"
#include "host_toolkit/toolkit_module.h"
#include "misuse_ledger.h"
#include "model_store.h"
#include "resources.h"

struct ProCommandObject {};

namespace standin {

struct Command : ProCommandObject {
  std::string name;
  ProCmdActionFunc action = nullptr;
  ProCmdAccessFunc access = nullptr;
  int priority = 0;
};

struct PushButton {
  std::string menu;
  std::string name;
  std::string label;
  std::string help;
  ProCmdId command = nullptr;
};

// What a pick added, for the host's report.
struct AddedFeature {
  Model* model;
  int feature;
};
struct AddedGroup {
  Model* model;
  std::string name;
};

// The elements of the tree being built whose own building an injected fault
// struck, since the last ProFeatureCreate or the pick's start: a part of the
// tree missing for one of them is the fault's doing, not the plug-in's.
struct TreeFaults {
  int latest_element = 0;   // the id of the element allocated last
  std::vector<int> struck;  // element ids

  void strike(int element) {
    if (!excuses(element)) struck.push_back(element);
  }
  bool excuses(int element) const {
    for (int id : struck)
      if (id == element) return true;
    return false;
  }
  void clear() { *this = TreeFaults{}; }
};

// A plug-in module's two entry points, from a loaded library or linked in.
struct ModuleEntries {
  ProUserInitializePlus initialize = nullptr;
  ProUserTerminatePlus terminate = nullptr;
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* active();

  ModelStore store;
  Resources resources;
  CallLog log;
  Faults faults;
  Ledger ledger;

  // The toolkit call being served, for the ledger; calls made from inside a
  // visit nest within the visit's own.
  uint64_t calls = 0;
  const char* operation = nullptr;
  uint64_t call = 0;
  // The plug-in broke a rule in the call being served.
  void misused(std::string reason) { ledger.misuse.push_back(ledger_entry(std::move(reason))); }
  // The call being served made nothing, for a reason the report must tell.
  void refused(std::string reason) { ledger.refusals.push_back(ledger_entry(std::move(reason))); }

  // Tracing costs nothing until a log or a fault asks for it.
  bool tracing() const { return log.enabled || faults.armed(); }

  // The table the host hands to user_initialize_plus.
  const ProHostTable* table() const;
  // Takes an operation out of the table, as an older host would lack it.
  void remove_operation(const std::string& name) { removed_.insert(name); }
  bool operation_removed(const char* entry_name) const;
  // Puts a test's own entry in place of an operation's, for results the
  // host never gives by itself. It is called with the application id first.
  void replace_operation(const std::string& name, ProHostFunction entry) { replaced_[name] = entry; }
  ProHostFunction replacement(const char* name) const;

  // Starts a module: calls its user_initialize_plus with this host's table;
  // gives its result. The language picks the subfolder of text_dir.
  int start(const ModuleEntries& module, const std::string& text_dir, const std::string& language = "en",
            int toolkit_version = PRO_TOOLKIT_VERSION);
  void stop();
  ProAppId app_id() const { return app_id_; }

  // A pick of a push button: asks the access function, then runs the action.
  // Gives the action's result, PRO_TK_E_NOT_FOUND when there is no such
  // button, PRO_TK_GENERAL_ERROR when the command is not available.
  int pick(const std::string& button);

  std::vector<Command*> commands() const;
  std::vector<PushButton> buttons;
  Command* command(ProCmdId id) const;
  ProCmdId add_command(Command command);

  TreeFaults tree_faults;

  std::vector<AddedFeature> added_features;
  std::vector<AddedGroup> added_groups;

 private:
  LedgerEntry ledger_entry(std::string reason) const;
  static Host* active_;
  std::unordered_set<std::string> removed_;
  std::unordered_map<std::string, ProHostFunction> replaced_;
  std::vector<std::unique_ptr<Command>> commands_;
  ModuleEntries module_;
  bool started_ = false;
  ProAppId app_id_ = 0;
  ProHostTable table_{};
};

}  // namespace standin

#endif
