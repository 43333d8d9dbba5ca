// formtool on a form with a configured grid: convert both ways, dump, render.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures/TempFolder.h"
#include "platform/Paths.h"
#include "vcl/FormStream.h"
#include "vcl/Graphics.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own, removed with everything in it.
struct TToolFolder {
  TTempFolder Folder{"formtool"};
  const fs::path Path{Folder.Path()};
};

// Tests and tools are built into one folder; the sources are where CMake found them.
std::string Tool() {
  const char* bin = std::getenv("BALTROVE_BIN_DIR");
  return (bin ? std::string(bin) + "/" : ExecutableFolder()) + "formtool";
}
std::string Sample() { return std::string(BALTROVE_SOURCE_PATH) + "/tests/grid/data/Orders.txt"; }

// Runs the command; its standard output, and its exit status in status.
std::string RunCommand(const std::string& command, int& status) {
  std::string output;
#ifdef _WIN32
  // The runtime's pipe to a command (through cmd.exe); the status is the exit code.
  FILE* pipe = _popen((command + " 2>&1").c_str(), "rb");
#else
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
#endif
  if (!pipe) return output;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
#ifdef _WIN32
  status = _pclose(pipe);
#else
  status = pclose(pipe);
#endif
  return output;
}

std::string FileBytes(const fs::path& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path.string());
  return stream.AsString();
}

TEST(Formtool, ConvertsTextToBinaryAndBackToTheSameText) {
  TToolFolder folder;
  int status = -1;
  RunCommand(
      Tool() + " convert " + Sample() + " --to binary -o " + (folder.Path / "a.dfm").string(),
      status);
  ASSERT_EQ(status, 0);
  std::string binary = FileBytes(folder.Path / "a.dfm");
  EXPECT_TRUE(IsBinaryFormStream(binary));
  std::string text =
      RunCommand(Tool() + " convert " + (folder.Path / "a.dfm").string() + " --to text", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(text, FormObjectToText(ParseFormText(FileBytes(Sample()))));
  TMemoryStream back;
  ObjectTextToBinary(text, back);
  EXPECT_EQ(back.AsString(), binary);
}

TEST(Formtool, DumpsComponentsAndPropertiesAsJson) {
  int status = -1;
  std::string output = RunCommand(Tool() + " dump " + Sample(), status);
  ASSERT_EQ(status, 0) << output;
  auto json = nlohmann::json::parse(output);
  EXPECT_EQ(json["class"], "TForm");
  EXPECT_EQ(json["properties"]["Caption"], "Orders");
  const auto& grid = json["children"][0];
  EXPECT_EQ(grid["class"], "TStringAlignGrid");
  EXPECT_EQ(grid["properties"]["ColCount"], 4);
  EXPECT_EQ(grid["properties"]["SelectedCellColor"], "clNavy");
  EXPECT_EQ(grid["properties"]["PropRow"][0], 4);
}

TEST(Formtool, RendersTheFormToAPicture) {
  TToolFolder folder;
  int status = -1;
  fs::path picture = folder.Path / "orders.png";
  RunCommand(Tool() + " render " + Sample() + " " + picture.string(), status);
  ASSERT_EQ(status, 0);
  TBitmap bitmap;
  bitmap.LoadFromPngFile(picture.string());
  EXPECT_EQ(bitmap.Width(), 430);
  EXPECT_EQ(bitmap.Height(), 220);
}

TEST(Formtool, ReportsADamagedStream) {
  TToolFolder folder;
  fs::path bad = folder.Path / "bad.dfm";
  TMemoryStream stream(std::string("TPF0\x05TForm\x02", 11));
  stream.SaveToFile(bad.string());
  int status = 0;
  std::string output = RunCommand(Tool() + " dump " + bad.string(), status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("Stream read error"), std::string::npos) << output;
}

}  // namespace
