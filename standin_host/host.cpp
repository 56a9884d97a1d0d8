/*
 * Keeps one process-wide pointer to the most recent Host, which the constructor and start set and
 * which only that host's destructor clears. start hands the module's initializer a table whose
 * lookup goes through OperationLookup. Removed and replaced operations are kept by name, and a
 * trailing "_v" is ignored when checking for removal. Commands are owned through unique_ptr, so
 * each ProCmdId handed out is a Command's own address and stays valid as the list grows. pick
 * resolves a button's command by that address, asks its access function, then runs its action.
 */
#include "host.h"

#include <cstring>

namespace standin {

ProHostFunction OperationLookup(const char* name);

Host* Host::active_ = nullptr;

Host::Host() { active_ = this; }

Host::~Host() {
  stop();
  // Cleared only while this host is still the active one, so destroying an older host leaves a
  // newer one reachable.
  if (active_ == this) active_ = nullptr;
}

Host* Host::active() { return active_; }

LedgerEntry Host::ledger_entry(std::string reason) const {
  // Entries made outside any toolkit call get a placeholder in place of an operation name.
  return LedgerEntry{operation != nullptr ? operation : "(no toolkit call)", call, std::move(reason)};
}

const ProHostTable* Host::table() const { return &table_; }

namespace {

std::string OperationName(const char* entry_name) {
  std::string name = entry_name;
  // For example "ProFeatureCreate_v" becomes "ProFeatureCreate"; "_v" alone is kept as it is,
  // since the name must be longer than two characters.
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_v") == 0) name.resize(name.size() - 2);
  return name;
}

}  // namespace

bool Host::operation_removed(const char* entry_name) const {
  // Checking for emptiness first skips building the name when nothing was removed.
  return !removed_.empty() && removed_.count(OperationName(entry_name)) != 0;
}

ProHostFunction Host::replacement(const char* name) const {
  if (replaced_.empty()) return nullptr;
  auto found = replaced_.find(name);
  return found == replaced_.end() ? nullptr : found->second;
}

int Host::start(const ModuleEntries& module, const std::string& text_dir, const std::string& language,
                int toolkit_version) {
  // Refuses before any state of the host changes.
  if (module.initialize == nullptr) return PRO_TK_BAD_INPUTS;
  active_ = this;
  module_ = module;
  app_id_ = 1;
  table_.toolkit_version = toolkit_version;
  table_.lookup = &OperationLookup;
  // Static, so the pointers handed to the initializer stay valid after start returns.
  static char program[] = "standin-host";
  static char* argv[] = {program, nullptr};
  int status = module.initialize(1, argv, &table_, app_id_, text_dir.c_str(), language.c_str(), "standin 1.0",
                                 "standin-build-1");
  // stop calls the terminator only when this start succeeded.
  started_ = status == PRO_TK_NO_ERROR;
  return status;
}

void Host::stop() {
  if (started_ && module_.terminate != nullptr) module_.terminate();
  started_ = false;
}

std::vector<Command*> Host::commands() const {
  std::vector<Command*> list;
  for (const auto& command : commands_) list.push_back(command.get());
  return list;
}

Command* Host::command(ProCmdId id) const {
  for (const auto& command : commands_)
    if (static_cast<ProCommandObject*>(command.get()) == id) return command.get();
  return nullptr;
}

ProCmdId Host::add_command(Command command) {
  commands_.push_back(std::make_unique<Command>(std::move(command)));
  return commands_.back().get();
}

int Host::pick(const std::string& button) {
  // Excuses from injected faults start over with each pick.
  tree_faults.clear();
  for (const PushButton& candidate : buttons) {
    if (candidate.name != button) continue;
    Command* command = this->command(candidate.command);
    if (command == nullptr) return PRO_TK_E_NOT_FOUND;
    // An access function is asked with 0, and any answer but available refuses the pick.
    if (command->access != nullptr && command->access(0) != PRO_ACCESS_AVAILABLE) return PRO_TK_GENERAL_ERROR;
    return command->action();
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // namespace standin
