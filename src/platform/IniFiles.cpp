/*
 * Parses INI text once into an ordered list of sections, each an ordered list of key/value
 * entries, and answers every read from that list. The constructor reads the file through
 * ReadFileContent, while FromText takes text directly; both go through Parse. Parse first turns a
 * UTF-16 file into system-code-page text and drops a UTF-8 mark. Lookups trim the asked name and
 * compare it without regard to case, taking the first matching section and, within it, the first
 * matching key. A repeated section header starts a new section whose entries these lookups never
 * reach.
 */
#include "platform/IniFiles.h"

#include "platform/CodePage.h"
#include "platform/FileContent.h"

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";
constexpr unsigned Utf16LeCodePage = 1200;
constexpr unsigned Utf16BeCodePage = 1201;

// The profile functions read a file that starts with a UTF-16 byte-order mark as Unicode
// text and hand the reader its texts in the system code page (held in `converted`); any
// other file is taken byte for byte. A UTF-8 mark is dropped, so that it never joins the
// first name.
std::string_view ProfileText(std::string_view raw, std::string& converted) {
  // Only the leading two bytes decide: the little-endian mark selects code page 1200 and the
  // big-endian one 1201, and the mark is cut off before conversion.
  if (raw.starts_with(Utf16LeBom) || raw.starts_with(Utf16BeBom)) {
    const unsigned codePage = raw.starts_with(Utf16LeBom) ? Utf16LeCodePage : Utf16BeCodePage;
    converted = ConvertCodePage(raw.substr(2), codePage, GetACP());
    return converted;
  }
  if (raw.starts_with(Utf8Bom)) raw.remove_prefix(Utf8Bom.size());
  return raw;
}

// Quotes come off only when both ends hold the same quote character. "\"a\"" gives a, "'a\"" stays
// as it is, and a lone quote of size 1 is kept.
std::string StripMatchingQuotes(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string ReadWholeFile(const std::string& fileName) {
  std::string text;
  // Any read error gives empty text, so a missing file parses to no sections and every read
  // returns its default.
  return ReadFileContent(fileName, text) == 0 ? text : std::string();
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  Parse(ReadWholeFile(fileName_));
}

TIniFile TIniFile::FromText(const std::string& text, std::string fileName) {
  TIniFile ini;
  ini.fileName_ = std::move(fileName);
  ini.Parse(text);
  return ini;
}

void TIniFile::Parse(const std::string& raw) {
  std::string converted;
  std::string_view rest = ProfileText(raw, converted);
  TSection* current = nullptr;
  while (!rest.empty()) {
    // Splitting on '\r' or '\n' alone makes a CRLF ending yield an empty line, which the
    // blank-line check then skips.
    size_t end = rest.find_first_of("\r\n");
    std::string line = Trim(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      if (close == std::string::npos) continue;  // not a header: ignored like any line without '='
      // The name is what lies between '[' and the first ']', trimmed, and anything after the ']'
      // is ignored. The push_back may move earlier sections, so current is taken afresh from
      // back() each time.
      sections_.push_back(TSection{Trim(std::string_view(line).substr(1, close - 1)), {}});
      current = &sections_.back();
      continue;
    }
    auto equals = line.find('=');
    // Lines before the first header and lines without '=' are dropped. Only the first '=' splits,
    // so "a=b=c" gives key a and value b=c.
    if (!current || equals == std::string::npos) continue;
    std::string key = Trim(std::string_view(line).substr(0, equals));
    if (key.empty()) continue;
    current->Entries.push_back(TEntry{
        std::move(key), StripMatchingQuotes(Trim(std::string_view(line).substr(equals + 1)))});
  }
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& section) const {
  std::string name = Trim(section);
  for (const auto& candidate : sections_) {
    if (SameText(candidate.Name, name)) return &candidate;
  }
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const TSection* found = FindSection(section);
  if (!found) return defaultValue;
  std::string name = Trim(key);
  for (const auto& entry : found->Entries) {
    if (SameText(entry.Key, name)) return entry.Value;
  }
  return defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
  return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const TSection* found = FindSection(section);
  if (!found) return false;
  std::string name = Trim(key);
  for (const auto& entry : found->Entries) {
    if (SameText(entry.Key, name)) return true;
  }
  return false;
}

void TIniFile::ReadSectionValues(const std::string& section, TStringList& values) const {
  values.Clear();
  const TSection* found = FindSection(section);
  if (!found) return;
  for (const auto& entry : found->Entries) {
    // A repeated key shows once, with the value that reading it gives.
    if (values.IndexOfName(entry.Key) >= 0) continue;
    values.Add(entry.Key + "=" + entry.Value);
  }
}

void TIniFile::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (const auto& section : sections_) {
    // A section name repeated in the file is listed once, at its first position.
    if (sections.IndexOf(section.Name) < 0) sections.Add(section.Name);
  }
}
