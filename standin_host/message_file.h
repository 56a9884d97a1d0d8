// A plug-in's message file: texts looked up under keys. Each entry is a line
// "key = text"; blank lines and lines beginning with '#' are passed over.
#ifndef STANDIN_HOST_MESSAGE_FILE_H
#define STANDIN_HOST_MESSAGE_FILE_H

#include <map>
#include <optional>
#include <string>

namespace standin {

// The entries of the file at path, or nothing when it cannot be read.
std::optional<std::map<std::string, std::string>> MessageFileRead(const std::string& path);

}  // namespace standin

#endif
