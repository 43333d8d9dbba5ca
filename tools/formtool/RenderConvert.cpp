// formtool render FILE OUT.png --convert: the form drawn as a user of the client
// profile sees it, converted by the code converter as a form of the system converts
// itself when shown (texts, fonts, and the component library's panels and grids).
// The profile is found as the system finds it, through the registry file named by
// BALTROVE_REGISTRY; the conversion library is looked up beside formtool.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "lang/CodeConverter.h"
#include "vcl/FormStream.h"
#include "vcl/Forms.h"

namespace {

bool convertRequested = false;

}  // namespace

void RegisterRenderConvertOption(CLI::App& app) {
  CLI::App* render = app.get_subcommand("render");
  render->add_flag("--convert", convertRequested,
                   "Convert the form for the client profile's code page before drawing it");
}

// Called by the render command with what it read, before drawing.
void ConvertBeforeRender(TComponent& root) {
  if (!convertRequested) return;
  auto* form = dynamic_cast<TCustomForm*>(&root);
  if (!form)
    throw EFilerError(std::string("--convert needs a form: the stream holds a ") +
                      root.ClassName());
  TCodeConverter converter(nullptr);
  if (converter.FormKind() == 0) {
    std::cerr << "formtool: the client profile asks for no conversion (UICodePage "
              << converter.UICodePage() << " on code page " << converter.SysCodePage()
              << "); the form is drawn as designed\n";
  }
  converter.ConvertComponents(*form, "", true);
}
