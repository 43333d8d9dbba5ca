/*
 * Reads a registry kept as a .reg text file and answers key and value lookups from it, read-only.
 * Parse decodes the text (UTF-16LE or UTF-8 with its mark, or plain), checks the header, and
 * builds a tree of upper-cased key parts whose nodes map upper-cased value names to parsed values.
 * Any bad line becomes an ERegistryException naming the file and line. LoadRegistry finds the file
 * and parses it again only when its stat stamp changes, handing callers a shared snapshot.
 * TRegistry opens one key of a snapshot and holds the snapshot so the key's value map stays valid
 * until CloseKey.
 */
#include "platform/Registry.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/FileContent.h"

namespace {

constexpr std::string_view DefaultRegistryFile = "/etc/baltrove/registry.reg";
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";

// Thrown only by the parsing helpers and caught inside Parse's line loop, which adds the file name
// and line number and rethrows it as ERegistryException.
class TParseError {
 public:
  explicit TParseError(std::string what) : What(std::move(what)) {}
  std::string What;
};

// Picks one to four bytes by the code point's range; for example 0xE9 becomes 0xC3 (0xC0 | 0xE9 >>
// 6) then 0xA9 (0x80 | 0xE9 & 0x3F).
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The registry editor saves its exports as UTF-16; such a file is read as UTF-8 text.
std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  auto unit = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    uint32_t code = unit(i);
    // A high surrogate with a whole unit after it pairs with that unit: 0xD83D then 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i also skips the low unit.
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // The unit after the unpaired high surrogate is not consumed, so the next pass decodes it
        // on its own.
        code = 0xFFFD;
      }
    } else if (code >= 0xD800 && code < 0xE000) {
      // A lone low surrogate, or a high one with no whole unit after it, becomes U+FFFD.
      code = 0xFFFD;
    }
    AppendUtf8(out, code);
  }
  // An odd trailing byte, half a unit, also yields U+FFFD.
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

// Only the four full root names are known, so an abbreviation such as HKLM is refused as an
// unknown root.
std::optional<std::string> RootName(std::string_view upperRoot) {
  for (std::string_view root :
       {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS"}) {
    if (upperRoot == root) return std::string(root);
  }
  return std::nullopt;
}

// The upper-cased parts of a key path; empty parts are dropped, so "A\\B\\" and
// "A\\\\B" name the same key as "A\\B". Stops, returning false, at the first part past
// maxParts, so a hostile path costs no more than the parts allowed.
bool SplitKeyPath(std::string_view path, size_t maxParts, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  // The loop runs once past the last delimiter so the final part is looked at; for
  // "HKEY_USERS\\A\\" the parts are HKEY_USERS and A, the empty part after the trailing backslash
  // being dropped.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    std::string part = Trim(path.substr(start, end - start));
    if (!part.empty()) {
      // Checked before the push, so exactly maxParts parts pass and the first extra part fails at
      // once.
      if (parts.size() == maxParts) return false;
      parts.push_back(UpperCase(part));
    }
    start = end + 1;
  }
  return true;
}

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SkipBlanks(std::string_view text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

// A quoted text starting at pos (on the opening quote); pos ends after the closing one.
std::string ReadQuoted(std::string_view text, size_t& pos) {
  std::string result;
  // Steps over the opening quote, which every caller has already checked.
  ++pos;
  while (pos < text.size()) {
    char c = text[pos++];
    if (c == '"') return result;
    if (c == '\\') {
      if (pos >= text.size()) break;
      char escaped = text[pos++];
      if (escaped != '\\' && escaped != '"') {
        throw TParseError(fmt::format(
            "unknown escape '\\{}' in a quoted text (write \\\\ for a backslash)", escaped));
      }
      result += escaped;
    } else {
      result += c;
    }
  }
  throw TParseError("missing closing quote");
}

// Used only for quoted text; dword and hex data deal with trailing blanks themselves.
void ExpectLineEnd(std::string_view text, size_t pos) {
  SkipBlanks(text, pos);
  if (pos < text.size())
    throw TParseError(fmt::format("unexpected text after the value: '{}'", text.substr(pos)));
}

// Trailing blanks are dropped but leading ones are not, so "dword: 1" fails as non-hexadecimal; at
// most 8 digits keep the value within 32 bits, e.g. "0000ff" gives 255.
uint32_t ParseDWord(std::string_view digits) {
  std::string_view trimmed = digits;
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
    trimmed.remove_suffix(1);
  if (trimmed.empty() || trimmed.size() > 8)
    throw TParseError("dword: needs 1 to 8 hexadecimal digits");
  uint32_t value = 0;
  for (char c : trimmed) {
    int digit = HexDigit(c);
    if (digit < 0) throw TParseError(fmt::format("dword: '{}' is not hexadecimal", trimmed));
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// Each byte is exactly two digits, commas between, blanks allowed around them: "01, ab,ff" gives
// 0x01, 0xAB, 0xFF. An empty list gives no bytes, and a comma after the last byte is accepted.
std::vector<uint8_t> ParseHexBytes(std::string_view list) {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  SkipBlanks(list, pos);
  while (pos < list.size()) {
    if (pos + 1 >= list.size() || HexDigit(list[pos]) < 0 || HexDigit(list[pos + 1]) < 0) {
      throw TParseError(fmt::format(
          "hex: bytes are two hexadecimal digits separated by commas, not '{}'", list.substr(pos)));
    }
    bytes.push_back(static_cast<uint8_t>(HexDigit(list[pos]) << 4 | HexDigit(list[pos + 1])));
    pos += 2;
    SkipBlanks(list, pos);
    if (pos < list.size()) {
      if (list[pos] != ',') throw TParseError("hex: bytes must be separated by commas");
      ++pos;
      SkipBlanks(list, pos);
    }
  }
  return bytes;
}

// The data's first characters choose the kind; empty data, as in "name"=, is unrecognised.
TRegistryValue ParseData(std::string_view data) {
  TRegistryValue value;
  size_t pos = 0;
  if (data.starts_with("\"")) {
    value.Kind = TRegistryValue::TKind::String;
    value.Text = ReadQuoted(data, pos);
    ExpectLineEnd(data, pos);
  } else if (data.starts_with("dword:")) {
    value.Kind = TRegistryValue::TKind::DWord;
    value.Number = ParseDWord(data.substr(6));
  } else if (data.starts_with("hex:")) {
    value.Kind = TRegistryValue::TKind::Binary;
    value.Bytes = ParseHexBytes(data.substr(4));
  } else if (data.starts_with("hex(")) {
    // The type number is only checked to be hexadecimal and then dropped, so "hex(2):41,00" is
    // stored as Binary bytes 0x41 0x00; close == 4 means "hex():" with no number.
    auto close = data.find("):");
    if (close == std::string_view::npos || close == 4)
      throw TParseError("hex(n): needs a type number and '):'");
    for (char c : data.substr(4, close - 4)) {
      if (HexDigit(c) < 0) throw TParseError("hex(n): the type number must be hexadecimal");
    }
    value.Kind = TRegistryValue::TKind::Binary;
    value.Bytes = ParseHexBytes(data.substr(close + 2));
  } else if (data == "-") {
    throw TParseError("deleting values is not supported in this file");
  } else {
    throw TParseError(fmt::format("unrecognised value data '{}'", data));
  }
  return value;
}

// The first line must equal one of the two texts exactly, case included; the caller trims only its
// right end.
bool IsHeader(std::string_view line) {
  return line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4";
}

// Hands out physical lines (CR LF, LF or CR) one at a time, so that a file of many
// short lines costs no table of lines.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : rest_(text) {}
  bool AtEnd() const noexcept { return rest_.empty(); }
  size_t Number() const noexcept { return number_; }
  // Splits at the first CR or LF, treating CR LF as one break: "a\r\nb\rc\n" gives "a", "b", "c"
  // and then AtEnd, so a final break adds no empty line. Number counts lines handed out, so it is
  // 1 after the first call.
  std::string_view Next() noexcept {
    ++number_;
    const size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      std::string_view line = rest_;
      rest_ = {};
      return line;
    }
    std::string_view line = rest_.substr(0, end);
    size_t next = end + 1;
    if (rest_[end] == '\r' && next < rest_.size() && rest_[next] == '\n') ++next;
    rest_.remove_prefix(next);
    return line;
  }

 private:
  std::string_view rest_;
  size_t number_ = 0;
};

// Any difference in modification time, size or inode from the cached stamp makes LoadRegistry
// parse the file again, so an edit in place or a replacement by rename is noticed.
struct TFileStamp {
  int64_t Seconds = 0;
  int64_t Nanoseconds = 0;
  int64_t Size = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileStamp&) const = default;
};

struct TCacheEntry {
  TFileStamp Stamp;
  std::shared_ptr<const TRegistryData> Data;
};

const char* KindName(TRegistryValue::TKind kind) {
  switch (kind) {
    case TRegistryValue::TKind::String:
      return "text (REG_SZ)";
    case TRegistryValue::TKind::DWord:
      return "a number (dword:, REG_DWORD)";
    case TRegistryValue::TKind::Binary:
      return "binary (hex:, REG_BINARY)";
  }
  return "of an unknown type";
}

// ReadFileContent reports failure as a nonzero code, shown through strerror.
std::string ReadRegistryFile(const std::string& fileName) {
  std::string text;
  if (int code = ReadFileContent(fileName, text); code != 0) {
    throw ERegistryException(
        fmt::format("{}: cannot read the registry file: {}", fileName, std::strerror(code)));
  }
  return text;
}

}  // namespace

TRegistryData TRegistryData::Parse(const std::string& input, const std::string& fileName) {
  std::string decoded;
  std::string_view text(input);
  // decoded must outlive text, which then views it; a UTF-8 mark is only skipped, and text without
  // a mark is used as it is.
  if (text.starts_with(Utf16LeBom)) {
    decoded = Utf16LeToUtf8(text.substr(Utf16LeBom.size()));
    text = decoded;
  } else if (text.starts_with(Utf8Bom)) {
    text.remove_prefix(Utf8Bom.size());
  }

  TRegistryData data;
  TLineReader lines(text);
  auto fail = [&](size_t lineNumber, const std::string& what) {
    throw ERegistryException(fmt::format("{}:{}: {}", fileName, lineNumber, what));
  };
  if (lines.AtEnd() || !IsHeader(TrimRight(lines.Next()))) {
    fail(1,
         "not a registry file: the first line must be \"Windows Registry Editor Version 5.00\" or "
         "\"REGEDIT4\"");
  }
  // Points at the Values of a node held by unique_ptr, so it stays valid while later keys are
  // added; null until the first key line.
  std::map<std::string, TRegistryValue>* currentKey = nullptr;
  std::vector<std::string> parts;
  while (!lines.AtEnd()) {
    std::string line = Trim(lines.Next());
    // Taken before continuation lines are joined, so an error in a multi-line value is reported at
    // its first line.
    const size_t lineNumber = lines.Number();
    // Blank and ';' lines are skipped only here; inside a value's continuation they are joined
    // like any other line.
    if (line.empty() || line.front() == ';') continue;
    try {
      if (line.front() == '[') {
        if (line.back() != ']') throw TParseError("a key line must end with ']'");
        std::string_view path = std::string_view(line).substr(1, line.size() - 2);
        if (path.starts_with("-")) throw TParseError("deleting keys is not supported in this file");
        // A key the platform could not create is an error of its line, like any other
        // line the registry editor would refuse to import.
        if (!SplitKeyPath(path, MaxKeyDepth + 1, parts)) {
          throw TParseError(
              fmt::format("the key is more than {} levels deep, which the registry does not allow",
                          MaxKeyDepth));
        }
        // "[]" or a path of only backslashes leaves no parts; the message quotes at most 300
        // characters of the path.
        if (parts.empty() || !RootName(parts.front())) {
          throw TParseError(
              fmt::format("unknown root key in [{}] (use HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, "
                          "HKEY_CLASSES_ROOT or HKEY_USERS)",
                          path.substr(0, std::min<size_t>(path.size(), 300))));
        }
        // Every parent of a key exists too, as in a real registry: a tree of the parts
        // holds them at the cost of the path alone.
        TKeyNode* node = &data.root_;
        // A key met twice reaches the same node, so its values merge and a repeated value name
        // keeps the last data read; parts may be moved out because SplitKeyPath clears them before
        // the next key.
        for (std::string& part : parts) {
          std::unique_ptr<TKeyNode>& child = node->Subkeys[std::move(part)];
          if (!child) child = std::make_unique<TKeyNode>();
          node = child.get();
        }
        currentKey = &node->Values;
        continue;
      }
      // A value may go on over several lines, each but the last ending in a backslash.
      while (!line.empty() && line.back() == '\\' && !lines.AtEnd()) {
        // Each joined line is trimmed, so blanks at the start of a continued line vanish; a
        // backslash on the file's last line stays in the text.
        line.pop_back();
        line += Trim(lines.Next());
      }
      if (!currentKey) throw TParseError("a value before the first [key] line");
      size_t pos = 0;
      std::string name;
      // The default value leaves name empty; empty quoted names are refused so nothing else can
      // land on it.
      if (line.front() == '@') {
        pos = 1;
      } else if (line.front() == '"') {
        name = ReadQuoted(line, pos);
        if (name.empty()) throw TParseError("an empty value name (use @ for the default value)");
      } else {
        throw TParseError(fmt::format("expected a \"name\"=value line, not '{}'", line));
      }
      SkipBlanks(line, pos);
      if (pos >= line.size() || line[pos] != '=')
        throw TParseError("expected '=' after the value name");
      ++pos;
      SkipBlanks(line, pos);
      (*currentKey)[UpperCase(name)] = ParseData(std::string_view(line).substr(pos));
    } catch (const TParseError& error) {
      // fail throws, so the first bad line ends the whole parse and no partial data is returned.
      fail(lineNumber, error.What);
    }
  }
  return data;
}

const std::map<std::string, TRegistryValue>* TRegistryData::FindKey(
    const std::string& fullPath) const {
  // A path deeper than any key can be names no key: it cannot be opened.
  std::vector<std::string> parts;
  // Uses the same limit as Parse, the root counted as one part; parts are upper-cased as stored,
  // and the returned map lives inside this TRegistryData.
  if (!SplitKeyPath(fullPath, MaxKeyDepth + 1, parts) || parts.empty()) return nullptr;
  const TKeyNode* node = &root_;
  for (const std::string& part : parts) {
    auto found = node->Subkeys.find(part);
    if (found == node->Subkeys.end()) return nullptr;
    node = found->second.get();
  }
  return &node->Values;
}

// A non-empty BALTROVE_REGISTRY wins even when no such file exists, in which case LoadRegistry
// returns null; the default file is used only when stat finds it.
std::string RegistryFileName() {
  const char* named = std::getenv("BALTROVE_REGISTRY");
  if (named && *named) return named;
  struct stat info {};
  if (::stat(std::string(DefaultRegistryFile).c_str(), &info) == 0)
    return std::string(DefaultRegistryFile);
  return {};
}

std::shared_ptr<const TRegistryData> LoadRegistry() {
  static std::mutex cacheLock;
  static std::map<std::string, TCacheEntry> cache;

  std::string fileName = RegistryFileName();
  if (fileName.empty()) return nullptr;
  struct stat info {};
  // A missing file or folder means no registry and yields null; other stat failures throw.
  if (::stat(fileName.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return nullptr;
    throw ERegistryException(
        fmt::format("{}: cannot read the registry file: {}", fileName, std::strerror(errno)));
  }
  TFileStamp stamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size, info.st_ino};
  // The parse runs under the lock, so callers racing on a changed file wait and then reuse the one
  // new entry.
  std::lock_guard<std::mutex> guard(cacheLock);
  auto found = cache.find(fileName);
  if (found != cache.end() && found->second.Stamp == stamp) return found->second.Data;
  // A read or parse error throws before the cache is touched, keeping any older entry; snapshots
  // already handed out live on through their shared_ptr when the entry is replaced.
  auto data = std::make_shared<const TRegistryData>(
      TRegistryData::Parse(ReadRegistryFile(fileName), fileName));
  cache[fileName] = TCacheEntry{stamp, data};
  return data;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // Done first, so a failed open leaves the object closed rather than on its previous key.
  CloseKey();
  auto data = LoadRegistry();
  if (!data) return false;
  std::string fullPath = std::string(RootName(RootKey)) + "\\" + key;
  const auto* values = data->FindKey(fullPath);
  if (!values) return false;
  // Holding the snapshot keeps values_, which points into it, valid even after LoadRegistry parses
  // a newer file.
  data_ = std::move(data);
  values_ = values;
  keyPath_ = std::move(fullPath);
  return true;
}

void TRegistry::CloseKey() noexcept {
  values_ = nullptr;
  data_.reset();
  keyPath_.clear();
}

bool TRegistry::ValueExists(const std::string& name) const {
  return values_ && values_->count(UpperCase(name)) != 0;
}

// An unopened key or a missing value reads as empty text, like an empty string value; only a value
// of another kind throws.
std::string TRegistry::ReadString(const std::string& name) const {
  if (!values_) return {};
  auto found = values_->find(UpperCase(name));
  if (found == values_->end()) return {};
  if (found->second.Kind != TRegistryValue::TKind::String) {
    // The platform's own words first; then what a person needs to mend the file.
    throw ERegistryException(
        fmt::format("Invalid data type for '{0}': value \"{0}\" of key [{1}] in {2} is {3}, but it "
                    "must be text "
                    "(REG_SZ), written as \"{0}\"=\"...\"",
                    name, keyPath_, RegistryFileName(), KindName(found->second.Kind)));
  }
  return found->second.Text;
}
