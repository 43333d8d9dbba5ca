#include "config/BaltroveUtil.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "db/DBTables.h"
#include "platform/CodePage.h"
#include "platform/DateUtils.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* BaltroveKey = "Software\\ZVK\\Baltrove";
constexpr const char* FallbackFolder = "/tmp";
constexpr std::string_view Dashes = "----------------------------------";

std::string RegisteredBaseFolder() {
  TRegistry registry;
  registry.RootKey = TRootKey::HKEY_LOCAL_MACHINE;
  std::string path;
  if (registry.OpenKeyReadOnly(BaltroveKey)) path = registry.ReadString("ClientPath");
  if (path.empty()) path = registry.ReadString("ServerPath");
  registry.CloseKey();
  return path;
}

std::string LogFolder() {
  std::string base;
  GetBaltrovePath(base);
  if (base.empty()) base = ExecutableFolder();
  // Appended as it stands: a doubled delimiter is harmless to the file system.
  return base + "/Log";
}

uint8_t RotateRight(uint8_t value, unsigned places) {
  places %= 8;
  if (places == 0) return value;
  return static_cast<uint8_t>((value >> places) | (value << (8 - places)));
}

uint8_t RotateLeft(uint8_t value, unsigned places) {
  return RotateRight(value, (8 - places % 8) % 8);
}

int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes pair after pair; returns the offset of the first pair that is not two
// hexadecimal digits. Only plain digits count: the platform reads "$" + pair as a
// whole hexadecimal number, which allows neither a sign nor a blank after the '$'.
std::optional<size_t> DecodePairs(const std::string& encoded, std::string& result) {
  result.clear();
  result.reserve(encoded.size() / 2);
  for (size_t i = 1; 2 * i <= encoded.size(); ++i) {
    const size_t offset = 2 * i - 2;
    const int high = HexDigitValue(encoded[offset]);
    const int low = HexDigitValue(encoded[offset + 1]);
    if (high < 0 || low < 0) return offset;
    result.push_back(static_cast<char>(RotateLeft(static_cast<uint8_t>(high * 16 + low), i % 8)));
  }
  return std::nullopt;
}

std::string PlainFromDecoded(std::string decoded) {
  if (decoded == EmptyPasswordSentinel) return {};
  return decoded;
}

void ReportUndecodablePair(std::string_view pair) {
  // The message the platform's integer conversion gives for "$" + the pair.
  EConvertError error(fmt::format("'${}' is not a valid integer value", pair));
  std::string where;
  EncodePassword("DecodeSQLSa", where);
  WriteErrorReport(&error, where, GB(u8"解析 Sa 时发生错误!"));
}

void WriteErrorLines(const std::exception& E) {
  int count = 1;
  if (const auto* engine = dynamic_cast<const EDBEngineError*>(&E)) {
    count = 0;
    for (const TDBError& error : engine->Errors) {
      ++count;
      WriteAlert(fmt::format("EDBEngineError Error {:02d}: Code: {}, Message: {}", count,
                             static_cast<unsigned>(error.ErrorCode), error.Message));
    }
  } else if (const auto* os = dynamic_cast<const EOSError*>(&E)) {
    WriteAlert(fmt::format("EWin32Error Error {:02d}: Code: {}, Message: {}", 1, os->ErrorCode,
                           os->Message()));
  } else if (const auto* io = dynamic_cast<const EInOutError*>(&E)) {
    WriteAlert(fmt::format("EInOutError Error {:02d}: Code: {}, Message: {}", 1, io->ErrorCode,
                           io->Message()));
  } else {
    const auto* own = dynamic_cast<const Exception*>(&E);
    const char* className = own ? own->ClassName() : "Exception";
    WriteAlert(fmt::format("Exception is {}\r\nMessage {:02d}: ", className, 1) + E.what());
  }
  WriteAlert(fmt::format("ErrorMessage Count: {}", count));
}

}  // namespace

void GetBaltrovePath(std::string& path) noexcept {
  try {
    path = RegisteredBaseFolder();
    if (path.empty()) path = GetTempPath();
    if (path.empty()) path = FallbackFolder;
  } catch (...) {
    path = FallbackFolder;
  }
}

std::string AlertFileName() {
  return LogFolder() + "/Alert_TORVAGenerator_" + FormatDateTime("YYYYMMDD", Now()) + ".log";
}

bool WriteAlert(const std::string& text) noexcept {
  try {
    const std::string folder = LogFolder();
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) return false;
    const std::string name = "Alert_TORVAGenerator_" + FormatDateTime("YYYYMMDD", Now()) + ".log";
    // The folder may lie under a shared one (the temporary folder, when no base folder is
    // registered): the line goes only into a folder of our own and never through a
    // symbolic link, so that another user cannot point the write at a file of theirs or
    // ours. A refused line is dropped like any other that cannot be written.
    return AppendLineInOwnFolder(folder, name, "[" + DateTimeToStr(Now()) + "] " + text + "\r\n");
  } catch (...) {
    return false;
  }
}

void WriteErrorReport(const std::exception* E, const std::string& where,
                      const std::string& programmerMessage) noexcept {
  try {
    const std::string place = Trim(where).empty() ? std::string() : " on " + where + " ";
    WriteAlert(std::string(Dashes) + place + std::string(Dashes));
    if (E) {
      WriteAlert(GB(u8"讯息信息:"));
      WriteErrorLines(*E);
    }
    if (!Trim(programmerMessage).empty()) WriteAlert("Programer Message: " + programmerMessage);
  } catch (...) {
    // Best effort: a report that cannot be written is dropped.
  }
}

void EncodePassword(const std::string& plain, std::string& encoded) {
  const std::string& text = plain.empty() ? std::string(EmptyPasswordSentinel) : plain;
  std::string result;
  result.reserve(text.size() * 2);
  for (size_t i = 1; i <= text.size(); ++i) {
    fmt::format_to(std::back_inserter(result), "{:02X}",
                   RotateRight(static_cast<uint8_t>(text[i - 1]), i % 8));
  }
  encoded = std::move(result);
}

bool TryDecodePassword(const std::string& encoded, std::string& plain) noexcept {
  plain.clear();
  try {
    std::string decoded;
    if (DecodePairs(encoded, decoded)) return false;
    plain = PlainFromDecoded(std::move(decoded));
    return true;
  } catch (...) {
    plain.clear();
    return false;
  }
}

void DecodePassword(const std::string& encoded, std::string& plain) noexcept {
  plain.clear();
  try {
    std::string decoded;
    if (auto failed = DecodePairs(encoded, decoded)) {
      plain = PasswordErrorText;
      ReportUndecodablePair(std::string_view(encoded).substr(*failed, 2));
      return;
    }
    plain = PlainFromDecoded(std::move(decoded));
  } catch (...) {
    plain = PasswordErrorText;
  }
}
