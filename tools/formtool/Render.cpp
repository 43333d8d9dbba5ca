// formtool render FILE OUT.png: the form drawn as a person would see it. A stream whose
// root is a single control (a grid saved on its own) is drawn on a form of its size.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "FormFile.h"
#include "ui/Aligrid.h"
#include "vcl/Forms.h"
#include "vcl/Snapshot.h"

void ConvertBeforeRender(TComponent& root);  // RenderConvert.cpp: --convert

namespace {

struct TRenderOptions {
  std::string input;
  std::string output;
};

void RunRender(const TRenderOptions& options) {
  TMemoryStream stream = BinaryFormStream(options.input);
  std::unique_ptr<TComponent> root = ReadComponentFromStream(stream);
  ConvertBeforeRender(*root);
  if (auto* form = dynamic_cast<TCustomForm*>(root.get())) {
    SaveFormToPng(*form, options.output);
    return;
  }
  auto* control = dynamic_cast<TControl*>(root.get());
  if (!control)
    throw EFilerError(std::string("Nothing to draw: the stream holds a ") + root->ClassName());
  TForm host(nullptr);
  host.SetBorderStyle(TFormBorderStyle::bsNone);
  host.SetBounds(0, 0, control->Left() + control->Width(), control->Top() + control->Height());
  control->SetParent(&host);
  SaveFormToPng(host, options.output);
  control->SetParent(nullptr);
}

}  // namespace

void RegisterRenderCommand(CLI::App& app) {
  auto options = std::make_shared<TRenderOptions>();
  CLI::App* command = app.add_subcommand("render", "Draw a form to a PNG file");
  command->add_option("FILE", options->input, "Form file, binary (TPF0) or text")->required();
  command->add_option("OUT", options->output, "PNG file to write")->required();
  command->callback([options] { RunRender(*options); });
}
