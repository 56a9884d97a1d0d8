// libFuzzer target: the model-file reader on arbitrary text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model_file_check.h"

// Copies the fuzzer's bytes with their size into a string, so embedded null bytes reach the reader
// too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = model_file_check::ModelTextCheck(std::string(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "model_file_fuzz: %s\n", problem.c_str());
    // Aborting makes libFuzzer treat this input as a crash and save it.
    std::abort();
  }
  return 0;
}
