// The drawing stack stays out of batch runs: the module and its host need no drawing
// library, a run that shows its progress on a terminal (or not at all) loads none, and
// only a run asked for a picture of its progress window loads the drawing back-end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "fixtures/BatchCompany.h"
#include "platform/Paths.h"
#include "vcl/Graphics.h"

namespace {

std::string BinDir() {
  const char* dir = std::getenv("BALTROVE_BIN_DIR");
  return dir ? std::string(dir) + "/" : ExecutableFolder();
}

struct TRun {
  int Status = -1;
  std::string Output;  // standard output and standard error
};

TRun Shell(const std::string& command) {
  TRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The libraries of the drawing stack, as the dynamic linker names them.
const std::regex DrawingLibrary(
    R"((libcairo|libpango|libfontconfig|libX11|libxcb|libfreetype|libharfbuzz|BaltroveCairo)[^ /\n]*\.so)");

// The shared libraries that the file needs, recursively, as ldd lists them.
std::string NeededLibraries(const std::string& file) {
  TRun run = Shell("ldd " + file);
  EXPECT_EQ(run.Status, 0) << run.Output;
  return run.Output;
}

TEST(DrawingBoundary, ModuleAndHostNeedNoDrawingLibrary) {
  for (const char* artifact : {"ZENK07S.so", "batchhost"}) {
    std::string needed = NeededLibraries(BinDir() + artifact);
    std::smatch found;
    EXPECT_FALSE(std::regex_search(needed, found, DrawingLibrary))
        << artifact << " needs " << found.str();
  }
  // The check sees the stack where it is: in the back-end.
  EXPECT_TRUE(std::regex_search(NeededLibraries(BinDir() + "BaltroveCairo.so"), DrawingLibrary));
}

const char* const Job =
    R"(--queue P1 --company C1 --user U1 --database CO1 --job-params '["","W","Y","1","P","Y",""]')";

// The demo job through batchhost, with the dynamic linker saying which libraries it loads.
TRun HostRun(const std::string& environment, const std::string& progress) {
  return Shell("LD_DEBUG=libs " + environment + " " + BinDir() + "batchhost --module " + BinDir() +
               "ZENK07S.so --progress " + progress + " " + Job);
}

TEST(DrawingBoundary, TerminalRunsLoadNoDrawingLibrary) {
  TBatchCompany company;
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  for (const char* progress : {"plain", "bar", "none"}) {
    TRun run = HostRun("", progress);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("Commits: "), std::string::npos) << run.Output;
    std::smatch found;
    EXPECT_FALSE(std::regex_search(run.Output, found, DrawingLibrary))
        << progress << " loaded " << found.str();
  }
}

TEST(DrawingBoundary, APictureOfTheProgressWindowLoadsTheBackEnd) {
  TBatchCompany company;
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  const std::string picture = company.Folder() + "progress.png";
  TRun run = HostRun("BALTROVE_PROGRESS_PNG=" + picture, "plain");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_NE(run.Output.find("BaltroveCairo.so"), std::string::npos);
  EXPECT_NE(run.Output.find("1/1"), std::string::npos)
      << "the terminal line goes on beside the picture";
  TBitmap window;
  window.LoadFromPngFile(picture);
  EXPECT_EQ(window.Width(), 430);  // the client width of 424 and the frame
  // The gauge's middle (frame 3, title bar 18, gauge at 17, 22 in the client area) is
  // blue: the job's one row is done.
  EXPECT_EQ(window.Pixel(3 + 17 + 10, 21 + 22 + 9), ColorToRGB(clBlue));
}

TEST(DrawingBoundary, AMissingBackEndIsNamedWithTheFix) {
  TBatchCompany company;
  company.AddPalts({"W", "Y", "1", "D1", "o1", "X", "10", "1", "A", "1", ""});
  TRun run = Shell(
      "BALTROVE_DRAWING_BACKEND=NoSuchDrawing.so BALTROVE_PROGRESS_PNG=" + company.Folder() +
      "p.png " + BinDir() + "batchhost --module " + BinDir() + "ZENK07S.so --progress none " + Job);
  EXPECT_EQ(run.Status, 0) << "a picture that cannot be drawn does not stop the run: "
                           << run.Output;
  EXPECT_NE(run.Output.find("the drawing library NoSuchDrawing.so cannot be loaded"),
            std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("Install it beside the program"), std::string::npos) << run.Output;
}

}  // namespace
