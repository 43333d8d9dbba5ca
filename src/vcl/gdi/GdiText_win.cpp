// Text conversions, error texts and the font list of the GDI back-end.
// clang-format off
#include "vcl/gdi/Win32Names.h"  // first: before the layer's headers
// clang-format on

#include <string>

#include "vcl/gdi/GdiBackend.h"

std::wstring GdiUtf8ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string GdiWideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

std::string GdiError(const std::string& what) {
  DWORD code = GetLastError();
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0 && text != nullptr) {
    std::wstring message(text, length);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
      message.pop_back();
    }
    reason = GdiWideToUtf8(message);
  }
  if (text != nullptr) LocalFree(text);
  if (reason.empty()) reason = "system error " + std::to_string(code);
  return what + ": " + reason;
}

namespace {

// The value of the first entry of the key whose name starts with the family's name
// ("SimSun & NSimSun (TrueType)" for SimSun); empty when none does.
std::wstring ListedFile(HKEY root, const wchar_t* path, const std::wstring& family) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::wstring found;
  for (DWORD index = 0; found.empty(); ++index) {
    wchar_t name[512];
    wchar_t value[MAX_PATH * 2];
    DWORD nameLength = 512;
    DWORD valueBytes = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    LONG status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                reinterpret_cast<BYTE*>(value), &valueBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    value[valueBytes / sizeof(wchar_t)] = L'\0';
    std::wstring entry(name, nameLength);
    if (entry.size() >= family.size() &&
        _wcsnicmp(entry.c_str(), family.c_str(), family.size()) == 0 &&
        (entry.size() == family.size() || entry[family.size()] == L' ')) {
      found = value;
    }
  }
  RegCloseKey(key);
  return found;
}

}  // namespace

std::string GdiFontFile(const std::string& familyUtf8) {
  if (familyUtf8.empty()) return {};
  std::wstring family = GdiUtf8ToWide(familyUtf8);
  std::wstring file = ListedFile(HKEY_LOCAL_MACHINE,
                                 L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", family);
  if (!file.empty() && file.find(L'\\') == std::wstring::npos) {
    // A bare name lies in the system's font folder.
    wchar_t windows[MAX_PATH];
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH) file = std::wstring(windows, length) + L"\\Fonts\\" + file;
  }
  // Wine lists the host's fonts that it uses separately, with their full paths.
  if (file.empty())
    file = ListedFile(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\External Fonts", family);
  return GdiWideToUtf8(file);
}
