// What every model file text must meet, fuzzed or not: it loads, and then
// writes back to text that reads to the same models; or it is refused with
// one line that names the file, and the store is left as it was.
#ifndef FUZZ_MODEL_FILE_CHECK_H
#define FUZZ_MODEL_FILE_CHECK_H

#include <string>

#include "standin_host/model_file.h"

namespace model_file_check {

// Empty when the text is handled as it must be, else what went wrong.
inline std::string ModelTextCheck(const std::string& text) {
  const std::string label = "input.json";
  standin::ModelStore store;
  store.add("kept", PRO_MDL_PART);
  std::string error;
  if (!standin::ModelTextRead(text, label, store, &error)) {
    if (error.compare(0, label.size() + 2, label + ": ") != 0) return "refused without naming the file: " + error;
    if (error.find('\n') != std::string::npos) return "refused with more than one line: " + error;
    if (store.models().size() != 1 || store.find("kept") == nullptr) return "a refused read changed the store";
    return std::string();
  }
  if (!error.empty()) return "loaded, yet gave a message: " + error;
  std::string written;
  standin::ModelFileWrite(store, &written);
  standin::ModelStore again;
  if (!standin::ModelTextRead(written, "written.json", again, &error)) return "its own writing is refused: " + error;
  std::string rewritten;
  standin::ModelFileWrite(again, &rewritten);
  if (rewritten != written) return "written text does not read back to the same models:\n" + written + "\n" + rewritten;
  return std::string();
}

}  // namespace model_file_check

#endif
