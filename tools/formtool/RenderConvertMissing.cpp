// formtool render --convert in a build without the language layer (the Windows build,
// so far): the option is known, and asking for it says why it cannot be done.
#include <CLI/CLI.hpp>
#include <stdexcept>

#include "platform/Classes.h"

namespace {

bool convertRequested = false;

}  // namespace

void RegisterRenderConvertOption(CLI::App& app) {
  CLI::App* render = app.get_subcommand("render");
  render->add_flag("--convert", convertRequested,
                   "Convert the form for the client profile's code page before drawing it "
                   "(not in this build)");
}

void ConvertBeforeRender(TComponent&) {
  if (!convertRequested) return;
  throw std::runtime_error(
      "--convert needs the code converter, which this build of formtool does not have (the "
      "language layer is not built for this system yet); draw the form without --convert");
}
