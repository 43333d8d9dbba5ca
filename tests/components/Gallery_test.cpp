// formtool gallery: the pictures a form developer looks at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Paths.h"
#include "vcl/Graphics.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own, removed with everything in it.
class TTempFolder {
 public:
  TTempFolder() {
    // The process id in the name keeps parallel test processes apart; a folder left by an earlier
    // run with the same id is removed first.
    path_ = fs::temp_directory_path() / ("components-gallery-" + std::to_string(::getpid()));
    fs::remove_all(path_);
  }
  ~TTempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Where a command's output goes unread.
#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

// Tests and tools are built into one folder.
fs::path Tool() {
  const char* bin = std::getenv("BALTROVE_BIN_DIR");
  // The environment variable names the folder when set; otherwise the test executable's own folder
  // is used.
  return fs::path(bin ? std::string(bin) : ExecutableFolder()) / "formtool";
}

TEST(Gallery, MakesAPictureOfEveryPanelStyleAndControlState) {
  TTempFolder folder;
  std::string command =
      Tool().string() + " gallery " + (folder.Path() / "out").string() + " > " + kNullDevice;
  // std::system gives 0 only when the tool ran and exited with 0; its standard output is
  // discarded.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::pair<const char*, TSize> expected[] = {
      {"panel-range", {353 + 16, 45 + 16}},
      {"panel-range-vertical", {200 + 16, 105 + 16}},
      {"panel-discrete", {200 + 16, 105 + 16}},
      {"panel-userchoice-range", {200 + 16, 105 + 16}},
      {"panel-userchoice-list", {200 + 16, 105 + 16}},
  };
  for (const auto& [name, size] : expected) {
    TBitmap picture;
    picture.LoadFromPngFile((folder.Path() / "out" / (std::string(name) + ".png")).string());
    EXPECT_EQ(picture.Width(), size.cx) << name;
    EXPECT_EQ(picture.Height(), size.cy) << name;
  }
  for (const char* name :
       {"checkbox-checked-enabled", "checkbox-grayed-disabled", "checkbox-unchecked-disabled",
        "speedbutton-glyph-4-disabled", "speedbutton-number-150", "glyph-library", "glyph-selector",
        "f2button-beside-edit", "grid-picklist-open", "grid-ellipsis-line-breaks",
        "grid-scrolled-by-keys"}) {
    // These pictures are only checked to exist, not measured.
    EXPECT_TRUE(fs::exists(folder.Path() / "out" / (std::string(name) + ".png"))) << name;
  }
}

TEST(Gallery, AFolderThatCannotBeMadeIsAnError) {
  TTempFolder folder;
  fs::create_directories(folder.Path());
  // A plain file stands where a folder is needed, so the tool cannot create out below it and must
  // exit with a nonzero status; its error output is discarded.
  std::ofstream(folder.Path() / "file") << "not a folder";
  std::string command = Tool().string() + " gallery " + (folder.Path() / "file" / "out").string() +
                        " 2> " + kNullDevice;
  int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
}

}  // namespace
