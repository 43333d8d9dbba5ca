// batchhost: runs a batch module the way the application server's job host does.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "BatchHost.h"
#include "entry/DLLBaseSvrCtrller.h"
#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitRaised = 1;
constexpr int ExitUsage = 2;

struct TOptions {
  std::string module;
  std::string progress = "auto";
  std::optional<std::string> queue, company, user, database;
  std::string logSuffix;
  std::string jobParams = "[]";
  std::optional<std::string> params;
};

std::string ForTerminal(const std::wstring& text) { return WideToAnsi(text, TerminalCodePage()); }
std::string ForTerminal(const std::string& systemText) {
  return ConvertCodePage(systemText, GetACP(), TerminalCodePage());
}

// The parameter array: the whole of --params, or built from the named options.
TVariant BuildParams(const TOptions& options) {
  const unsigned codePage = GetACP();
  if (options.params) {
    TVariant params = JsonToVariant(*options.params, codePage);
    if (!params.IsArray() || params.HighBound(1) < 5)
      throw std::invalid_argument("--params must be an array of at least six elements");
    return params;
  }
  if (!options.queue || !options.company || !options.user || !options.database)
    throw std::invalid_argument("give --queue, --company, --user and --database, or --params");
  const TVariant jobParams = JsonToVariant(options.jobParams, codePage);
  auto text = [codePage](const std::string& utf8) {
    return TVariant(ConvertCodePage(utf8, 65001, codePage));
  };
  return TVariant::ArrayOf({text(*options.queue), text(*options.company), text(*options.user),
                            jobParams, text(*options.database), text(options.logSuffix)});
}

int RunModule(const std::string& moduleFile, const TVariant& params) {
  const HMODULE module = LoadLibrary(moduleFile);
  if (module == 0) {
    std::cerr << "batchhost: cannot load module " << moduleFile << ": " << LastLibraryError() << "\n";
    return ExitRaised;
  }
  auto getController = reinterpret_cast<TGetSvrController>(GetProcAddress(module, "GetSvrController"));
  if (getController == nullptr) {
    std::cerr << "batchhost: " << moduleFile << " exports no GetSvrController\n";
    FreeLibrary(module);
    return ExitRaised;
  }
  int status = ExitOk;
  try {
    std::unique_ptr<TDLLBaseSvrController> controller(getController());
    controller->Initialize();
    try {
      controller->Execute(params);
    } catch (const std::exception& e) {
      std::cerr << "batchhost: the job raised: " << ForTerminal(std::string(e.what())) << "\n";
      status = ExitRaised;
    }
    std::cout << "ResultCode: " << ForTerminal(controller->GetResultCode()) << "\n"
              << "ResultMessage: " << ForTerminal(controller->GetResultMessage()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "batchhost: " << ForTerminal(std::string(e.what())) << "\n";
    status = ExitRaised;
  }
  FreeLibrary(module);
  return status;
}

}  // namespace

// Under the leak checker: the font library that the progress window loads keeps its
// caches until the process ends; they are not the job's leaks. Visible, so that the
// checker's library finds it although symbols are hidden by default.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  TOptions options;
  CLI::App app{"Runs a batch module: loads it, hands it the parameter array, prints its result."};
  app.add_option("--module", options.module, "the batch module (default: ZENK07S.so beside batchhost)");
  app.add_option("--progress", options.progress, "how the progress window is shown")
      ->check(CLI::IsMember({"auto", "bar", "plain", "none"}));
  app.add_option("--queue", options.queue, "queue identifier (element 0)");
  app.add_option("--company", options.company, "company identifier (element 1)");
  app.add_option("--user", options.user, "user identifier (element 2)");
  app.add_option("--database", options.database, "company database name (element 4)");
  app.add_option("--log-suffix", options.logSuffix, "log file name suffix (element 5)");
  app.add_option("--job-params", options.jobParams, "the job's parameters as a JSON array (element 3)");
  app.add_option("--params", options.params, "the whole parameter array as JSON (elements 0 to 5)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? ExitOk : ExitUsage;
  }

  TVariant params;
  try {
    params = BuildParams(options);
  } catch (const std::exception& e) {
    std::cerr << "batchhost: " << e.what() << "\n" << "Run with --help for the usage.\n";
    return ExitUsage;
  }
  setenv("BALTROVE_PROGRESS", options.progress.c_str(), 1);
  const std::string moduleFile = options.module.empty() ? ExecutableFolder() + "ZENK07S.so" : options.module;
  return RunModule(moduleFile, params);
}
