/*
 * Opens a plug-in module with the platform's loader (LoadLibraryA on Windows, dlopen elsewhere)
 * and looks up its two entry points by name. LoadedModule::load opens the file first and only then
 * seeks the symbols, leaving a message in error_ on any failure; the destructor closes whatever
 * handle was opened.
 */
#include "module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace standin {
namespace {

#if defined(_WIN32)
void* LibraryOpen(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(module);
}
void* SymbolFind(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void LibraryClose(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* LibraryOpen(const std::string& path, std::string* error) {
  // A bare file name would be searched for on the library path: name the
  // module by its path alone.
  std::string pathed = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves every undefined symbol at once, so a module with unresolved references fails
  // here rather than at its first call; RTLD_LOCAL keeps its symbols out of the resolution of
  // modules loaded later.
  void* handle = dlopen(pathed.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror may return null, and the message is then only "cannot load" and the path.
    const char* why = dlerror();
    *error = "cannot load " + path + (why != nullptr ? std::string(": ") + why : std::string());
  }
  return handle;
}
void* SymbolFind(void* handle, const char* name) { return dlsym(handle, name); }
void LibraryClose(void* handle) { dlclose(handle); }
#endif

}  // namespace

LoadedModule::~LoadedModule() {
  // This also runs when load failed for a missing entry point, since handle_ stays set in that
  // case.
  if (handle_ != nullptr) LibraryClose(handle_);
}

bool LoadedModule::load(const std::string& path) {
  handle_ = LibraryOpen(path, &error_);
  if (handle_ == nullptr) return false;
  entries_.initialize = reinterpret_cast<ProUserInitializePlus>(SymbolFind(handle_, PRO_USER_INITIALIZE_PLUS));
  entries_.terminate = reinterpret_cast<ProUserTerminatePlus>(SymbolFind(handle_, PRO_USER_TERMINATE_PLUS));
  if (entries_.initialize == nullptr || entries_.terminate == nullptr) {
    error_ = path + " does not export " PRO_USER_INITIALIZE_PLUS " and " PRO_USER_TERMINATE_PLUS;
    return false;
  }
  return true;
}

// Given to load on a non-Windows platform, this bare name is opened as ./axis_plugin.so.
std::string ModuleFileName() {
#if defined(_WIN32)
  return "axis_plugin.dll";
#else
  return "axis_plugin.so";
#endif
}

}  // namespace standin
