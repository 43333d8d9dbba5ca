// Reading INI files with the Windows profile semantics: section and key names match
// without regard to case, the first occurrence wins, blanks around names and values
// are dropped, a value in matching quotes loses them, ';' starts a comment line. A file
// saved as UTF-16 (with its byte-order mark, either byte order) is read as Unicode and
// its texts given in the system code page; a UTF-8 byte-order mark is skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/Classes.h"

class TIniFile {
 public:
  // Reads the whole file at once; a missing or unreadable file reads as empty.
  explicit TIniFile(std::string fileName);
  const std::string& FileName() const noexcept { return fileName_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // A value that is not a whole number gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The section's lines as key=value, in file order.
  void ReadSectionValues(const std::string& section, TStringList& values) const;
  void ReadSections(TStringList& sections) const;

  // Parses text in the same way, for tests and callers holding the text already.
  static TIniFile FromText(const std::string& text, std::string fileName = "");

 private:
  struct TEntry {
    std::string Key;
    std::string Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };
  TIniFile() = default;
  void Parse(const std::string& text);
  const TSection* FindSection(const std::string& section) const;

  std::string fileName_;
  std::vector<TSection> sections_;
};
