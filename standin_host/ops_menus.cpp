// Commands and push buttons of the host's menu bar.
#include <cwchar>

#include "message_file.h"
#include "operations.h"

namespace standin::ops {
namespace {

// The fixed set of menu names a push button may be added to; matching is exact and case-sensitive.
const char* const kMenus[] = {"File", "Edit", "View", "Insert", "Analysis", "Applications", "Tools", "Window", "Help"};

bool MenuExists(const char* menu) {
  for (const char* known : kMenus)
    if (std::string(known) == menu) return true;
  return false;
}

// A message file is named, not pathed: it must lie in the text directory.
bool PlainFileName(const std::string& name) {
  // Rejects empty names, the two dot entries and any name with a forward or back slash, so the
  // path built from it stays inside text_dir.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  // Every character outside 1 to 127 becomes '?', so L"menü.txt" narrows to "men?.txt".
  for (; *text != L'\0'; ++text) narrow += *text > 0 && *text < 128 ? static_cast<char>(*text) : '?';
  return narrow;
}

}  // namespace

ProError ProCmdActionAdd(Host& host, const char* name, ProCmdActionFunc action, int priority, ProCmdAccessFunc access,
                         int flag1, int flag2, ProCmdId* command) {
  (void)flag1;
  (void)flag2;
  // flag1 and flag2 are ignored and access may be null; only the name, the action and the output
  // are required.
  if (name == nullptr || name[0] == '\0' || action == nullptr || command == nullptr) return PRO_TK_BAD_INPUTS;
  // Command names are unique: a second action under the same name gets PRO_TK_E_FOUND and no new
  // id.
  for (const Command* existing : host.commands())
    if (existing->name == name) return PRO_TK_E_FOUND;
  *command = host.add_command(Command{{}, name, action, access, priority});
  return PRO_TK_NO_ERROR;
}

ProError ProMenubarmenuPushbuttonAdd(Host& host, const char* menu, const char* button, const char* label_key,
                                     const char* help_key, const char* neighbour, int after, ProCmdId command,
                                     const wchar_t* message_file, const char* text_dir) {
  (void)neighbour;
  (void)after;
  if (menu == nullptr || button == nullptr || button[0] == '\0' || label_key == nullptr || help_key == nullptr ||
      message_file == nullptr || text_dir == nullptr)
    return PRO_TK_BAD_INPUTS;
  // neighbour and after do not affect placement: buttons are kept in the order they were added.
  if (host.command(command) == nullptr) return PRO_TK_BAD_INPUTS;
  if (!MenuExists(menu)) return PRO_TK_E_NOT_FOUND;
  // A button name must be unique only within its menu; the same name may stand in two menus.
  for (const PushButton& existing : host.buttons)
    if (existing.menu == menu && existing.name == button) return PRO_TK_E_FOUND;
  std::string file = Narrow(message_file);
  if (!PlainFileName(file)) return PRO_TK_BAD_INPUTS;
  // Label and help texts are looked up once, here, and stored with the button; a missing file or
  // either missing key gives PRO_TK_E_NOT_FOUND and adds nothing.
  auto entries = MessageFileRead(std::string(text_dir) + "/" + file);
  if (!entries) return PRO_TK_E_NOT_FOUND;
  auto label = entries->find(label_key);
  auto help = entries->find(help_key);
  if (label == entries->end() || help == entries->end()) return PRO_TK_E_NOT_FOUND;
  host.buttons.push_back(PushButton{menu, button, label->second, help->second, command});
  return PRO_TK_NO_ERROR;
}

}  // namespace standin::ops
