// Windows: the client profile through the system's registry (`reg import`), formtool.exe
// beside the test program, run through cmd.exe.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "convert/ConvertPlatform.h"
#include "fixtures/TempFolder.h"
#include "platform/Paths.h"

namespace {

// A text as a .reg file's quoted value: backslashes and quotes escaped.
std::string RegText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

void DeleteBaltroveKey() { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\ZVK\\Baltrove"); }

}  // namespace

struct TConvertProfile::TState {
  TTempFolder Folder{"convert-profile"};
  std::string Unmet;
};

TConvertProfile::TConvertProfile(const std::string& uiCodePage, const std::string& systemCodePage,
                                 const std::string& dbCodePage)
    : state_(new TState) {
  const std::string system = std::to_string(::GetACP());
  if (system != systemCodePage) {
    state_->Unmet = "the case needs the system code page " + systemCodePage + ", the system's is " +
                    system + " (run it with BALTROVE_WINE_LOCALE=" +
                    (systemCodePage == "950" ? "zh_TW.UTF-8" : "zh_CN.UTF-8") + ")";
    return;
  }
  const TTempFolder& folder = state_->Folder;
  folder.Write("BaltroveC.ini", "[CodePage]\r\nUICodePage=" + uiCodePage +
                                    "\r\nDBCodePage=" + dbCodePage +
                                    "\r\n[Server Information]\r\nComputerName=127.0.0.1\r\n");
  // The shared profile (ProfileType 0): no folder of the login's own is looked for.
  const std::string file =
      folder.Write("registry.reg",
                   "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]\r\n\"ClientPath\"=\"" +
                       RegText(folder.Path()) + "\"\r\n\"ProfileType\"=\"0\"\r\n");
  // Whatever an earlier case left must not shadow this one's values.
  DeleteBaltroveKey();
  if (std::system(("reg import \"" + file + "\" >NUL 2>&1").c_str()) != 0)
    throw std::runtime_error("reg import " + file + " failed");
}

TConvertProfile::~TConvertProfile() {
  if (state_->Unmet.empty()) DeleteBaltroveKey();
}

std::string TConvertProfile::Unmet() const { return state_->Unmet; }

std::string RunFormtool(const std::string& arguments, int& status) {
  const std::string command = "\"" + ExecutableFolder() + "formtool.exe\" " + arguments + " 2>&1";
  // cmd.exe drops the first and the last quote of a line with more than two: a pair
  // around the whole line keeps the program's own.
  std::string output;
  FILE* pipe = _popen(("\"" + command + "\"").c_str(), "rb");
  if (!pipe) return output;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  status = _pclose(pipe);
  return output;
}
