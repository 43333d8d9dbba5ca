// formtool: form streams and component pictures for people.
//
// Each subcommand lives in its own source file and adds itself to the program through
// one Register...Command call below. A subcommand's callback reports a failure by
// throwing CLI::RuntimeError with the exit status (the message already written to
// standard error) or any std::exception, whose message is written here.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

void RegisterGalleryCommand(CLI::App& app);
void RegisterConvertCommand(CLI::App& app);
void RegisterDumpCommand(CLI::App& app);
void RegisterRenderCommand(CLI::App& app);
void RegisterRenderConvertOption(CLI::App& app);

namespace {

// What was wrong with the command line; a first word that names no subcommand is said
// to be one, rather than reported as a missing subcommand.
std::string UsageProblem(CLI::App& app, int argc, char** argv, const CLI::ParseError& error) {
  if (argc < 2 || argv[1][0] == '-') return error.what();
  std::string names;
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    if (command->get_name() == argv[1]) return error.what();
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  return "unknown subcommand '" + std::string(argv[1]) + "'; the subcommands are " + names;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"formtool: form streams and component pictures"};
  app.require_subcommand(1);
  // Options are "--name" on every system: on Windows CLI11 would otherwise take an
  // argument starting with '/' (a path, under Wine) for an option.
  app.allow_windows_style_options(false);
  RegisterGalleryCommand(app);
  RegisterConvertCommand(app);
  RegisterDumpCommand(app);
  RegisterRenderCommand(app);
  RegisterRenderConvertOption(app);
  app.set_version_flag("--version", std::string("formtool ") + BALTROVE_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& error) {
    // A subcommand's failure: its message is written already.
    return error.get_exit_code();
  } catch (const CLI::ParseError& error) {
    // --help and --version end here too, with their own text and exit status 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    std::cerr << "formtool: " << UsageProblem(app, argc, argv, error)
              << "\nRun with --help for the usage.\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "formtool: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
