// Tables of cases that hold on both systems, shared by the Linux configuration tests and
// the Windows ones (tests/config/windows).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "config/BaltroveINI.h"

namespace config_test {

// A password and its stored form in the server profile.
struct TPasswordCase {
  const char* Name;
  std::string Plain;
  std::string Stored;
};
inline void PrintTo(const TPasswordCase& c, std::ostream* os) { *os << c.Name; }

inline std::vector<TPasswordCase> PasswordCases() {
  return {
      TPasswordCase{"RotatesByPosition", "abc", "B0986C"},
      // The eighth byte stays as it is (8 mod 8 = 0); the ninth turns by one, like the first.
      TPasswordCase{"EighthUnrotatedNinthByOne", "abcdefghi", "B0986C462B99CE68B4"},
      TPasswordCase{"HighBitsWrapAround", "\xFF\x01\x80", "FF4010"},
      TPasswordCase{"RoutineNameOfTheReport", "DecodeSQLSa", "22596CF62395A65126D42C"},
  };
}

// MainDBType of the server profile and the kind of database it names.
struct TDBKindCase {
  std::string MainDBType;
  TDBKind Expected;
};
inline void PrintTo(const TDBKindCase& c, std::ostream* os) { *os << '"' << c.MainDBType << '"'; }

inline std::vector<TDBKindCase> DBKindCases() {
  return {TDBKindCase{"oracle", TDBKind::Oracle},    TDBKindCase{"ORACLE", TDBKind::Oracle},
          TDBKindCase{"Db2", TDBKind::DB2},          TDBKindCase{"MSSQL", TDBKind::SqlServer},
          TDBKindCase{"", TDBKind::SqlServer},       TDBKindCase{"Oracle8", TDBKind::SqlServer},
          TDBKindCase{"PARADOX", TDBKind::SqlServer}};
}

}  // namespace config_test
