// formtool convert FILE --to text|binary [--output OUT]: a form stream in the other form.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "FormFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

struct TConvertOptions {
  std::string input;
  std::string to;
  std::string output;
};

void RunConvert(const TConvertOptions& options) {
  TFormObject form = ReadFormFile(options.input);
  TMemoryStream result;
  if (options.to == "text") {
    result.WriteText(FormObjectToText(form));
  } else {
    WriteFormObject(result, form);
  }
  if (options.output.empty()) {
#ifdef _WIN32
    // The stream's bytes as they are: the runtime's text mode would put a CR before every
    // LF, in a binary stream too.
    std::cout.flush();
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::cout.write(reinterpret_cast<const char*>(result.Bytes().data()),
                    static_cast<std::streamsize>(result.Size()));
    std::cout.flush();
  } else {
    result.SaveToFile(options.output);
  }
}

}  // namespace

void RegisterConvertCommand(CLI::App& app) {
  auto options = std::make_shared<TConvertOptions>();
  CLI::App* command =
      app.add_subcommand("convert", "Convert a form stream between its binary and text forms");
  command->add_option("FILE", options->input, "Form file, binary (TPF0) or text")->required();
  command->add_option("--to", options->to, "The form to write")
      ->required()
      ->check(CLI::IsMember({"text", "binary"}));
  command->add_option("-o,--output", options->output,
                      "Write to this file instead of standard output");
  command->callback([options] { RunConvert(*options); });
}
