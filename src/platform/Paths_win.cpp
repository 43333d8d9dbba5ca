// The file-system side of the paths on Windows. Paths are system texts (the ANSI code
// page), which the system's "A" calls take as they are.
#include <aclapi.h>
#include <lmcons.h>
#include <windows.h>

// <windows.h> names its "A"/"W" pairs through macros that would rename the platform's
// own functions of the same names.
#undef GetTempPath
#undef GetUserName

#include <memory>
#include <string>
#include <vector>

#include "platform/Paths.h"

namespace {

constexpr DWORD InvalidAttributes = INVALID_FILE_ATTRIBUTES;

DWORD AttributesOf(const std::string& path) {
  return path.empty() ? InvalidAttributes : ::GetFileAttributesA(path.c_str());
}

struct THandleCloser {
  void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

THandle Own(HANDLE handle) { return THandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

// One write of the whole line, so that lines of concurrent writers never interleave.
bool WriteLine(HANDLE file, std::string_view line) {
  DWORD written = 0;
  return ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
         written == line.size();
}

// The token's information of the given class, in a buffer of the size it needs.
std::vector<char> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what) {
  DWORD size = 0;
  ::GetTokenInformation(token, what, nullptr, 0, &size);
  std::vector<char> buffer(size);
  if (size == 0 || !::GetTokenInformation(token, what, buffer.data(), size, &size)) buffer.clear();
  return buffer;
}

// True when the object is owned by the process's user, or by the owner the system gives
// the objects this process makes (an administrator's files belong to Administrators).
bool OwnedByThisProcess(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  std::unique_ptr<void, decltype(&::LocalFree)> keep(descriptor, &::LocalFree);
  HANDLE rawToken = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return false;
  THandle token(rawToken);
  const std::vector<char> user = TokenInformation(rawToken, TokenUser);
  const std::vector<char> defaultOwner = TokenInformation(rawToken, TokenOwner);
  const bool isUser = !user.empty() &&
                      ::EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
  const bool isDefaultOwner =
      !defaultOwner.empty() &&
      ::EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.data())->Owner);
  return isUser || isDefaultOwner;
}

bool IsPlain(const BY_HANDLE_FILE_INFORMATION& info, bool folder) {
  const bool isFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return isFolder == folder && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != InvalidAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != InvalidAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ForceDirectories(const std::string& path) {
  const std::string folder = ExcludeTrailingPathDelimiter(path);
  if (folder.empty()) return false;
  if (DirectoryExists(folder)) return true;
  const std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(folder));
  // A drive or share root that is not there cannot be made.
  if (!parent.empty() && parent != folder && !ForceDirectories(parent)) return false;
  ::CreateDirectoryA(folder.c_str(), nullptr);
  return DirectoryExists(folder);
}

bool AppendLineToFile(const std::string& fileName, std::string_view line) {
  THandle file =
      Own(::CreateFileA(fileName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && WriteLine(file.get(), line);
}

bool AppendLineInOwnFolder(const std::string& folder, const std::string& name,
                           std::string_view line) {
  if (folder.empty() || NameLeavesFolder(name) || name.empty()) return false;
  // The folder stays open, and may not be deleted or renamed meanwhile, so nothing can be
  // swapped between the checks and the write. Reparse points (links, junctions) are
  // opened themselves, never followed, and refused.
  THandle dir = Own(::CreateFileA(
      folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!dir || !::GetFileInformationByHandle(dir.get(), &info) || !IsPlain(info, true)) return false;
  if (!OwnedByThisProcess(dir.get())) return false;
  const std::string fileName = IncludeTrailingPathDelimiter(folder) + name;
  THandle file = Own(::CreateFileA(fileName.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  if (!::GetFileInformationByHandle(file.get(), &info) || !IsPlain(info, false)) return false;
  return WriteLine(file.get(), line);
}

std::string GetTempPath() {
  char buffer[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer)
    return IncludeTrailingPathDelimiter("C:\\Windows\\Temp");
  return IncludeTrailingPathDelimiter(std::string(buffer, length));
}

std::string GetUserName() {
  // The platform's own limit: a longer name is unreadable, never cut to another user's.
  char buffer[MaxUserNameLength + 1] = {};
  DWORD size = sizeof buffer;
  if (!::GetUserNameA(buffer, &size) || size == 0) return {};
  return std::string(buffer, size - 1);
}

std::string ExecutableFolder() {
  std::vector<char> name(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return ExtractFilePath(std::string(name.data(), length));
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

// Wine's kernel32 names a Windows path's host path; Windows has no such export, and a
// path there goes to the driver as it is. The answer is UTF-8 on the process heap.
std::string DatabaseDriverPath(const std::string& path) {
  using THostName = char*(__cdecl*)(const wchar_t*);
  static const auto hostName = reinterpret_cast<THostName>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (hostName == nullptr || path.empty()) return path;
  const int length =
      ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  char* host = hostName(wide.c_str());
  if (host == nullptr) return {};
  std::string result = host;
  ::HeapFree(::GetProcessHeap(), 0, host);
  return result;
}
