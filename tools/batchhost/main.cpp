// batchhost: runs a batch module the way the application server's job host does.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "BatchHost.h"
#include "batch/SvrClient.h"
#include "config/BaltroveUtil.h"
#include "config/NewCompany.h"
#include "config/SetupCheck.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

// The job's module by its name on this system (ZENK07S.so, ZENK07S.dll).
std::string DefaultModule() { return MapLibraryName("ZENK07S.dll"); }

constexpr int ExitOk = 0;
constexpr int ExitRaised = 1;
constexpr int ExitUsage = 2;
constexpr int ExitStrict = 3;      // --strict: the run recorded a message or a rollback
constexpr int ExitSetupFault = 4;  // check: a step of the set-up is at fault
constexpr int ExitInitFailed = 5;  // init: the company was not made
// JSON from a file or standard input; parameter arrays are small.
constexpr size_t MaxJsonBytes = 16 << 20;

struct TOptions {
  std::string module;
  std::optional<std::string> progress;
  std::optional<std::string> queue, company, user, database;
  std::string logSuffix;
  std::string jobParams = "[]";
  std::optional<std::string> params;
  bool strict = false;
  bool json = false;
};

struct TInitOptions {
  std::string folder;
  std::string dialect = "MSSQL";
  std::string odbc;
  std::string sqliteOdbcDriver;
};

// The text of a JSON option: as given, from a file (@FILE) or from standard input (-).
std::string JsonArgument(const std::string& value, const char* option) {
  if (value != "-" && (value.empty() || value.front() != '@')) return value;
  std::string text;
  auto readAll = [&](std::istream& in, const std::string& source) {
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      text.append(buffer, static_cast<size_t>(in.gcount()));
      if (text.size() > MaxJsonBytes)
        throw std::invalid_argument(std::string(option) + ": " + source +
                                    " holds more than 16 MB of JSON");
    }
  };
  if (value == "-") {
    readAll(std::cin, "standard input");
    return text;
  }
  const std::string file = value.substr(1);
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::invalid_argument(std::string(option) + ": cannot read the file '" + file + "'");
  readAll(in, "the file '" + file + "'");
  return text;
}

// How the progress window is shown: --progress, else BALTROVE_PROGRESS, else auto.
std::string ProgressMode(const TOptions& options) {
  if (options.progress) return *options.progress;
  const char* fromEnvironment = std::getenv("BALTROVE_PROGRESS");
  if (fromEnvironment == nullptr || *fromEnvironment == '\0') return "auto";
  const std::string mode = fromEnvironment;
  if (mode == "auto" || mode == "bar" || mode == "plain" || mode == "none") return mode;
#ifdef _WIN32
  if (mode == "window") return mode;
#endif
  throw std::invalid_argument("BALTROVE_PROGRESS must be auto, bar, plain or none, not '" + mode +
                              "'");
}

// A result that says only how many rows were committed, none rolled back.
bool CleanResult(const std::string& message) {
  const std::string head = "Commits: ";
  const std::string tail = " Records, RollBacks: 0 Records; ";
  if (message.rfind(head, 0) != 0 || message.size() <= head.size() + tail.size()) return false;
  if (message.compare(message.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string count = message.substr(head.size(), message.size() - head.size() - tail.size());
  return std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The count after "<label>: " in a result, or -1.
long CountIn(const std::string& message, const std::string& label) {
  const size_t at = message.rfind(label + ": ");
  if (at == std::string::npos) return -1;
  return std::strtol(message.c_str() + at + label.size() + 2, nullptr, 10);
}

std::string ForTerminal(const std::wstring& text) { return WideToAnsi(text, TerminalCodePage()); }
std::string ForTerminal(const std::string& systemText) {
  return ConvertCodePage(systemText, GetACP(), TerminalCodePage());
}

// The parameter array: the whole of --params, or built from the named options.
TVariant BuildParams(const TOptions& options) {
  const unsigned codePage = GetACP();
  if (options.params) {
    TVariant params = JsonToVariant(JsonArgument(*options.params, "--params"), codePage);
    if (!params.IsArray() || params.HighBound(1) < 5)
      throw std::invalid_argument("--params must be an array of at least six elements");
    return params;
  }
  if (!options.queue || !options.company || !options.user || !options.database)
    throw std::invalid_argument("give --queue, --company, --user and --database, or --params");
  const TVariant jobParams =
      JsonToVariant(JsonArgument(options.jobParams, "--job-params"), codePage);
  auto text = [codePage](const std::string& utf8) {
    return TVariant(ConvertCodePage(utf8, 65001, codePage));
  };
  return TVariant::ArrayOf({text(*options.queue), text(*options.company), text(*options.user),
                            jobParams, text(*options.database), text(options.logSuffix)});
}

// Rows a run rolled back are easy to miss in a result line: say how many, and where the
// database's reasons for them went.
void ReportRollBacks(const std::string& resultMessage) {
  const long rows = CountIn(resultMessage, "RollBacks");
  if (rows <= 0) return;
  std::cerr
      << "batchhost: " << rows
      << (rows == 1 ? " row was rolled back and keeps its old value"
                    : " rows were rolled back and keep their old values")
      << "; the log says which, and the database's reasons for refusing rows are in the alert file "
      << AlertFileName() << "\n";
}

// A run that fails before it changes anything usually fails on its set-up, whose
// errors can name only their last link ("Unknown alias: Nexlor"); the check walks the
// whole chain.
void PointToCheck(bool raised) {
  std::cerr << (raised ? "batchhost: the run failed at its start"
                       : "batchhost: the run changed no row and its result holds a message")
            << "; `batchhost check` with the same options walks the set-up (registry file, "
               "profiles, alias file, "
               "database, tables) and names the cause and the fix\n";
}

void PrintResult(const TOptions& options, const std::wstring& code, const std::wstring& message,
                 const std::string& raised) {
  if (!options.json) {
    std::cout << "ResultCode: " << ForTerminal(code) << "\n"
              << "ResultMessage: " << ForTerminal(message) << "\n";
    return;
  }
  const std::string text = WideToAnsi(message, 65001);
  nlohmann::json result = {{"resultCode", WideToAnsi(code, 65001)}, {"resultMessage", text}};
  const long commits = CountIn(text, "Commits");
  const long rollBacks = CountIn(text, "RollBacks");
  result["commits"] = commits < 0 ? nlohmann::json() : nlohmann::json(commits);
  result["rollBacks"] = rollBacks < 0 ? nlohmann::json() : nlohmann::json(rollBacks);
  result["raised"] = raised.empty() ? nlohmann::json() : nlohmann::json(raised);
  std::cout << result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

int RunModule(const TOptions& options, const std::string& moduleFile, const TVariant& params) {
  const TLibrary module(LoadLibrary(moduleFile));
  if (!module) {
    std::cerr << "batchhost: cannot load module " << moduleFile << ": " << LastLibraryError()
              << "\n";
    PointToCheck(true);
    return ExitRaised;
  }
  auto getController = reinterpret_cast<TGetSvrController>(module.Symbol("GetSvrController"));
  if (getController == nullptr) {
    std::cerr << "batchhost: " << moduleFile << " exports no GetSvrController\n";
    return ExitRaised;
  }
  int status = ExitOk;
  try {
    TSvrControllerClient controller = TSvrControllerClient::Create(getController);
    controller.Initialize();
    std::string raised;
    try {
      controller.Execute(params);
    } catch (const std::exception& e) {
      raised = ConvertCodePage(e.what(), GetACP(), 65001);
      std::cerr << "batchhost: the job raised: " << ForTerminal(std::string(e.what())) << "\n";
      status = ExitRaised;
    }
    const std::wstring message = controller.ResultMessage();
    PrintResult(options, controller.ResultCode(), message, raised);
    ReportRollBacks(ForTerminal(message));
    const std::string utf8Message = WideToAnsi(message, 65001);
    if (CountIn(utf8Message, "Commits") <= 0 && (status == ExitRaised || !CleanResult(utf8Message)))
      PointToCheck(status == ExitRaised);
    if (status == ExitOk && options.strict && !CleanResult(WideToAnsi(message, 65001))) {
      std::cerr
          << "batchhost: --strict: the run recorded a message or a rollback (see ResultMessage)\n";
      status = ExitStrict;
    }
  } catch (const std::exception& e) {
    std::cerr << "batchhost: " << ForTerminal(std::string(e.what())) << "\n";
    PointToCheck(true);
    status = ExitRaised;
  }
  return status;
}

void PrintStep(const TCheckStep& step) {
  const char* tag = step.Status == TCheckStatus::Ok     ? "ok   "
                    : step.Status == TCheckStatus::Note ? "note "
                                                        : "FAULT";
  std::cout << tag << " " << ForTerminal(step.Subject) << ": " << ForTerminal(step.Finding) << "\n";
  if (step.Fix.empty()) return;
  const std::string fix = ForTerminal(step.Fix);
  size_t start = 0;
  for (bool first = true; start <= fix.size(); first = false) {
    const size_t end = std::min(fix.find('\n', start), fix.size());
    std::cout << (first ? "      fix: " : "           ") << fix.substr(start, end - start) << "\n";
    start = end + 1;
  }
}

// The host's own link of the chain: the module loads and is a batch module.
// The folder of the sample back-ends as the library search finds them: beside batchhost in
// the build tree, lib/baltrove when installed; empty when they are not there.
std::string SampleBackEndFolder() {
  const TLibrary plugin(LoadLibrary("SampleBackends.so"));
  if (!plugin) return "";
  void* factory = plugin.Symbol("CreateAutomationObject");
  return factory == nullptr ? "" : ModuleFolderOf(factory);
}

bool CheckModule(const std::string& moduleFile) {
  const TLibrary module(LoadLibrary(moduleFile));
  if (!module) {
    PrintStep({TCheckStatus::Fault, "module " + moduleFile,
               "cannot be loaded: " + LastLibraryError(),
               "name the batch module with --module (default: " + DefaultModule() +
                   ", beside batchhost or in its lib/baltrove)"});
    return false;
  }
  if (module.Symbol("GetSvrController") == nullptr) {
    PrintStep({TCheckStatus::Fault, "module " + moduleFile,
               "exports no GetSvrController: it is no batch module",
               "name the batch module with --module"});
    return false;
  }
  // A bare name is found by the library search; say where it came from.
  const std::string folder = ModuleFolderOf(module.Symbol("GetSvrController"));
  PrintStep({TCheckStatus::Ok, "module " + moduleFile,
             "loads from " + folder + " and exports GetSvrController", ""});
  return true;
}

// batchhost check: the set-up a run with these options would read, step by step.
int RunCheck(const std::string& moduleFile, const TVariant& params) {
  if (!CheckModule(moduleFile)) {
    std::cout << "verdict: NOT READY: the module cannot be loaded\n";
    return ExitSetupFault;
  }
  TCheckRequest request;
  try {
    request.UserID = params.At({2}).AsString();
    request.DatabaseName = params.At({4}).AsString();
  } catch (const std::exception& e) {
    std::cerr << "batchhost: the user (element 2) and the database (element 4) must be texts: "
              << e.what() << "\n";
    return ExitUsage;
  }
  // The TS005 job starts the counter back-end; other modules bring their own needs.
  request.BackEnds = {"CounterS.Class1"};
  TSetupCheck check(request, PrintStep);
  if (!check.Run()) {
    std::cout << "verdict: NOT READY: " << ForTerminal(check.Fault().Subject) << ": "
              << ForTerminal(check.Fault().Finding) << "\n";
    return ExitSetupFault;
  }
  std::cout << "verdict: READY: every step passed"
            << (check.NoteCount() > 0 ? " (read the notes above)" : "")
            << "; run the same command without `check`\n";
  return ExitOk;
}

// batchhost init DIR: a new company, and how to use it.
int RunInit(const TInitOptions& init) {
  TNewCompanyOptions options;
  options.Folder = init.folder;
  options.Dialect = UpperCase(init.dialect);
  options.OdbcConnection = init.odbc;
  options.PluginFolder = SampleBackEndFolder();
  options.SqliteOdbcDriver = init.sqliteOdbcDriver;
  TNewCompany made;
  try {
    made = MakeNewCompany(options);
  } catch (const std::exception& e) {
    std::cerr << "batchhost init: " << e.what() << "\n";
    return ExitInitFailed;
  }
  std::cout << "A new company (" << options.Dialect << " dialect) in " << made.Folder << ":\n"
            << "  registry file   " << made.RegistryFile << "\n"
            << "  client profile  " << made.ClientProfile << "\n"
            << "  server profile  " << made.ServerProfile << "\n"
            << "  alias file      " << made.AliasFile << " (alias " << options.AliasName << ")\n"
            << "  run logs        " << made.LogFolder << "\n";
  for (const std::string& file : made.DatabaseFiles)
    std::cout << "  database        " << file << "\n";
  if (SystemRegistry) {
    std::cout << "Import the registry file into the registry (as an administrator; /reg:32 for "
                 "the 32-bit view):\n  reg import "
              << made.RegistryFile << " /reg:32\n"
              << "Register the back-ends the job starts (COM servers):\n  regsvr32 "
              << ExecutableFolder() << "SampleBackends.dll\n";
  } else if (!made.BackEndsRegistered) {
    std::cout << "The back-end plugin SampleBackends.so was not found (beside batchhost or in its "
                 "lib/baltrove): register yours in "
              << made.RegistryFile << " (CounterS.Class1).\n";
  }
  if (!made.SchemaScript.empty()) {
    std::cout << "Create the tables on the server with " << made.SchemaScript
              << ", and put the database password into XXXXXX of " << made.ServerProfile
              << " (printf '%s\\n' \"$PASSWORD\" | baltrove-password).\n";
  }
  const std::string bin = ExecutableFolder() + "batchhost";
  const std::string run = " --queue Q1 --company C01 --user " + options.RunUser + " --database " +
                          options.CompanyDatabase;
  if (!SystemRegistry)
    std::cout << "Use it with:\n  export BALTROVE_REGISTRY=" << made.RegistryFile << "\n";
  std::cout << "Next:\n  " << bin << " check" << run << "\n"
            << "  " << bin << run
            << " --job-params '[\"\",\"TS001\",\"TS002\",\"TS003\",\"PREFIX-\",\"Y\",\"\"]'\n";
  return ExitOk;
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
  app.add_option("--module", options.module,
                 "the batch module (default: " + DefaultModule() +
                     " beside batchhost, else in ../lib/baltrove)");
  app.set_version_flag("--version", std::string("batchhost ") + BALTROVE_VERSION);
  app.add_option("--progress", options.progress,
                 "how the progress window is shown (default: BALTROVE_PROGRESS, else auto)")
#ifdef _WIN32
      ->check(CLI::IsMember({"auto", "bar", "plain", "none", "window"}));
#else
      ->check(CLI::IsMember({"auto", "bar", "plain", "none"}));
#endif
  std::vector<CLI::Option*> separate = {
      app.add_option("--queue", options.queue, "queue identifier (element 0)"),
      app.add_option("--company", options.company, "company identifier (element 1)"),
      app.add_option("--user", options.user, "user identifier (element 2)"),
      app.add_option("--database", options.database, "company database name (element 4)"),
      app.add_option("--log-suffix", options.logSuffix, "log file name suffix (element 5)"),
      app.add_option(
          "--job-params", options.jobParams,
          "the job's parameters as a JSON array (element 3); @FILE reads it from a file, - from "
          "standard input"),
  };
  CLI::Option* whole = app.add_option("--params", options.params,
                                      "the whole parameter array as JSON (elements 0 to 5), "
                                      "instead of the options above; @FILE or -");
  for (CLI::Option* option : separate) whole->excludes(option);
  app.add_flag("--strict", options.strict,
               "exit with 3 when the run recorded any message or rollback besides its counts");
  app.add_flag("--json", options.json,
               "print the result as one JSON object (UTF-8) instead of two lines");

  CLI::App* check = app.add_subcommand("check",
                                       "walk the set-up a run with the same options would read and "
                                       "name what is wrong; runs nothing");
  // The run's options count after "check" as well.
  check->fallthrough();
  TInitOptions init;
  CLI::App* initCommand = app.add_subcommand(
      "init", "make a new company in a new folder: registry file, profiles, alias file, databases");
  initCommand
      ->add_option("DIR", init.folder,
                   "the folder of the new company (must not exist, or be empty)")
      ->required();
  initCommand->add_option("--dialect", init.dialect, "MSSQL (default) or ORACLE")
      ->transform(CLI::IsMember({"MSSQL", "ORACLE"}, CLI::ignore_case));
  initCommand->add_option(
      "--odbc", init.odbc,
      "an ODBC alias with this connection string instead of SQLite files; the tables go into "
      "DIR/schema.sql");
  if (SystemRegistry) {
    initCommand->add_option("--sqlite-odbc-driver", init.sqliteOdbcDriver,
                            "the name the SQLite ODBC driver is installed under (default: "
                            "SQLite3 ODBC Driver); written into the alias as ODBC DRIVER");
  }
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with their own text and exit status 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "batchhost: " << e.what() << "\nRun with --help for the usage.\n";
    return ExitUsage;
  }

  if (initCommand->parsed()) {
    for (const CLI::Option* option : app.get_options()) {
      if (option->count() > 0 && option->get_name() != "--help" &&
          option->get_name() != "--module") {
        std::cerr << "batchhost: init takes no run options (" << option->get_name() << ")\n";
        return ExitUsage;
      }
    }
    return RunInit(init);
  }

  TVariant params;
  std::string progress;
  try {
    progress = ProgressMode(options);
    params = BuildParams(options);
  } catch (const std::exception& e) {
    std::cerr << "batchhost: " << e.what() << "\n"
              << "Run with --help for the usage.\n";
    return ExitUsage;
  }
  SetEnvironmentValue("BALTROVE_PROGRESS", progress);
  // A bare name: beside batchhost in the build tree, else through batchhost's RUNPATH in the
  // installed lib/baltrove.
  const std::string moduleFile = options.module.empty() ? DefaultModule() : options.module;
  // The host sets up automation for its thread (COM on Windows); the module and the
  // framework only create objects in it.
  std::optional<TAutomationThread> automation;
  try {
    automation.emplace();
  } catch (const std::exception& e) {
    std::cerr << "batchhost: " << e.what() << "\n";
    return ExitRaised;
  }
  if (check->parsed()) return RunCheck(moduleFile, params);
  return RunModule(options, moduleFile, params);
}
