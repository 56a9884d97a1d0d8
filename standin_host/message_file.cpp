/*
 * Reads the file line by line and trims spaces, tabs and carriage returns from each line. Blank
 * lines, '#' lines and lines without " = " are skipped. Each remaining line maps its trimmed key
 * to its trimmed text.
 */
#include "message_file.h"

#include <fstream>

namespace standin {
namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::map<std::string, std::string>> MessageFileRead(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::map<std::string, std::string> entries;
  std::string line;
  while (std::getline(in, line)) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Splits at the first " = ", so the text itself may contain " = ".
    size_t equals = trimmed.find(" = ");
    if (equals == std::string::npos) continue;
    // emplace keeps the first entry when a key repeats.
    entries.emplace(Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 3)));
  }
  return entries;
}

}  // namespace standin
