// Loading a plug-in module from a file and finding its two entry points.
#ifndef STANDIN_HOST_MODULE_LOADER_H
#define STANDIN_HOST_MODULE_LOADER_H

#include <string>

#include "host.h"

namespace standin {

class LoadedModule {
 public:
  LoadedModule() = default;
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // Loads the module at path; false, with error() saying why, when it cannot
  // be loaded or lacks an entry point.
  bool load(const std::string& path);
  const ModuleEntries& entries() const { return entries_; }
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  ModuleEntries entries_;
  std::string error_;
};

// The module's file name on this platform.
std::string ModuleFileName();

}  // namespace standin

#endif
