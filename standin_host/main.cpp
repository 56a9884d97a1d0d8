// standin-host: loads models from a model file, starts the plug-in module as
// the CAD host would, picks its Rotafind push button once, reports on
// standard error what the pick added and what the host refused, and saves
// the models if asked.
//
// Standard output carries what the plug-in prints and nothing else.
//
// Exit status:
//   0  the pick ran (and the models were saved, if asked)
//   1  the module could not be loaded or started, the pick could not run or
//      failed, or the models could not be saved
//   2  bad command line or bad model file; nothing was run
//   3  the pick ran, but the plug-in misused the toolkit or left something
//      it was handed unreleased, in the pick or in its terminator (the report
//      says what); this comes before 1
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "host.h"
#include "host_report.h"
#include "model_file.h"
#include "module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const char kProgram[] = "standin-host";
const char kButton[] = "Rotafind";

enum Exit { kExitRan = 0, kExitFailed = 1, kExitBadInput = 2, kExitMisbehaved = 3 };

void Complain(const std::string& message) { std::cerr << kProgram << ": " << message << std::endl; }

// The program's own file, which the default module stands beside.
std::string ProgramPath(const char* argv0) {
  std::string fallback = argv0 != nullptr ? argv0 : kProgram;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(buffer, length) : fallback;
#else
  std::error_code failed;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? fallback : self.string();
#endif
}

// A file beside the given one, named with the platform's one separator
// throughout (a Windows program path comes with backslashes).
std::string Beside(const std::string& file, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return (folder / name).make_preferred().string();
}

bool ButtonAdded(const standin::Host& host, const std::string& name) {
  for (const standin::PushButton& button : host.buttons)
    if (button.name == name) return true;
  return false;
}

struct Options {
  std::string model_file;
  std::string module;
  std::string save;
  std::string language = "en";
};

int Run(const Options& options, const char* argv0) {
  // The module must outlive the host, whose end calls into it.
  standin::LoadedModule module;
  standin::Host host;

  std::string error;
  if (!standin::ModelFileRead(options.model_file, host.store, &error)) {
    Complain(error);
    return kExitBadInput;
  }

  std::string module_path = options.module;
  if (module_path.empty()) module_path = Beside(ProgramPath(argv0), standin::ModuleFileName());
  if (!module.load(module_path)) {
    Complain(module.error());
    return kExitFailed;
  }
  int started = host.start(module.entries(), Beside(module_path, "text"), options.language);
  if (started != 0) {
    Complain("start-up of " + module_path + " failed with status " + std::to_string(started));
    return kExitFailed;
  }
  if (!ButtonAdded(host, kButton)) {
    Complain(module_path + " added no push button " + kButton);
    return kExitFailed;
  }

  if (host.store.current == nullptr) Complain("no model is current: the pick has nothing to work on");
  int picked = host.pick(kButton);
  // The module ends before the report: what its terminator does with the
  // toolkit, or leaves unreleased, counts as the pick's own does.
  host.stop();
  std::fflush(stdout);
  std::cerr << standin::HostReport(host) << std::flush;

  int status = kExitRan;
  if (picked != 0) {
    Complain(std::string("the pick of ") + kButton + " gave status " + std::to_string(picked));
    status = kExitFailed;
  }
  if (!options.save.empty() && !standin::ModelFileSave(host.store, options.save, &error)) {
    Complain(error);
    status = kExitFailed;
  }
  // Whatever the plug-in was handed during the pick or its end it must have
  // given back, and it may have broken no rule of the toolkit.
  return standin::PluginMisbehaved(host) ? kExitMisbehaved : status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"Runs the Rotafind command of a plug-in module on the models of a model file.", kProgram};
  // On Windows too, an argument that starts with '/' is a path (a model file
  // given as /work/model.json), never an option.
  app.allow_windows_style_options(false);
  app.add_option("model-file", options.model_file, "The models, and which one is current")
      ->required()
      ->type_name("MODEL.json");
  app.add_option("--module", options.module,
                 "The plug-in module (default: " + standin::ModuleFileName() +
                     " beside this program); its texts lie in text/ beside it")
      ->type_name("PATH");
  app.add_option("--save", options.save, "Saves the models after the pick")->type_name("OUT.json");
  app.add_option("--language", options.language, "The language of the plug-in's texts")
      ->type_name("LANG")
      ->capture_default_str()
      ->check([](const std::string& language) {
        return language.empty() || language.find_first_of("/\\") != std::string::npos
                   ? std::string("must name a folder of the module's text folder")
                   : std::string();
      });
  app.footer(
      "Exit status: 0 the pick ran; 1 the module could not be loaded or started, the pick failed or the save failed;"
      " 2 bad command line or bad model file; 3 the pick ran but the plug-in misused the toolkit or left something"
      " unreleased (standard error says what).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    return app.exit(failure) == 0 ? kExitRan : kExitBadInput;
  }
  try {
    return Run(options, argc > 0 ? argv[0] : nullptr);
  } catch (const std::exception& failure) {
    Complain(failure.what());
    return kExitFailed;
  }
}
