// formtool gallery DIR: pictures of the component library's controls in their states.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct TGalleryOptions {
  std::string folder;
};

void RunGallery(const TGalleryOptions& options) {
  std::filesystem::create_directories(options.folder);
}

}  // namespace

void RegisterGalleryCommand(CLI::App& app) {
  auto options = std::make_shared<TGalleryOptions>();
  CLI::App* command = app.add_subcommand("gallery", "Render the component library's controls as PNG files");
  command->add_option("DIR", options->folder, "Folder for the pictures (created when missing)")->required();
  command->callback([options] { RunGallery(*options); });
}
