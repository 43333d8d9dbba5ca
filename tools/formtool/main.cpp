// formtool: form streams and component pictures for people.
//
// Each subcommand lives in its own source file and adds itself to the program through
// one Register...Command call below. A subcommand's callback reports a failure by
// throwing CLI::RuntimeError with the exit status (the message already written to
// standard error) or any std::exception, whose message is written here.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

void RegisterGalleryCommand(CLI::App& app);
void RegisterConvertCommand(CLI::App& app);
void RegisterDumpCommand(CLI::App& app);
void RegisterRenderCommand(CLI::App& app);
void RegisterRenderConvertOption(CLI::App& app);

int main(int argc, char** argv) {
  CLI::App app{"formtool: form streams and component pictures"};
  app.require_subcommand(1);
  RegisterGalleryCommand(app);
  RegisterConvertCommand(app);
  RegisterDumpCommand(app);
  RegisterRenderCommand(app);
  RegisterRenderConvertOption(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  } catch (const std::exception& error) {
    std::cerr << "formtool: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
