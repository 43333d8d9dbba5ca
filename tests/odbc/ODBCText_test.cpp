/*
 * Tests the ODBC text helpers and ConnectODBC's early failures without a server. The tests cover
 * how a connection string is split into attributes and how values are braced. They also check how
 * a connection's credentials are composed into an alias's string and how passwords are masked in
 * messages. Further tests cover how a count statement is derived, how row id columns are
 * recognised and how timeouts are read from alias lines. ValueOf and Unquoted read a composed
 * string back the way a driver would, so passwords can be checked to survive whole.
 */
#include "db/drivers/odbc/ODBCText.h"

#include <gtest/gtest.h>

#include "db/drivers/odbc/ODBCDriver.h"
#include "platform/SysUtils.h"

namespace {

// Matches keys exactly, case included, and returns "<absent>" for a missing key so it can never
// equal an expected empty value.
std::string ValueOf(const std::string& connection, const std::string& key) {
  for (const TODBCAttribute& attribute : SplitConnectionString(connection)) {
    if (attribute.Key == key) return attribute.Value;
  }
  return "<absent>";
}

// The value a driver reads from a braced or plain attribute value.
std::string Unquoted(const std::string& value) {
  // Only a braced value is unwrapped; substr drops the first and last characters, taking the last
  // one to be the closing brace.
  if (value.empty() || value.front() != '{') return value;
  std::string inner = value.substr(1, value.size() - 2);
  std::string plain;
  for (size_t i = 0; i < inner.size(); ++i) {
    plain += inner[i];
    // A '}' inside braces is written doubled, so after copying one the loop skips its twin:
    // "{a}}b}" gives inner "a}}b", then "a}b".
    if (inner[i] == '}') ++i;
  }
  return plain;
}

// Braces keep ';' and "}}" inside one value, the empty segment between ";;" yields no attribute,
// and a value's trailing space stays while the space before a key goes. "Flag", with no '=', has
// no value.
TEST(SplitConnectionString, BracesKeepSemicolonsAndDoubledBraces) {
  std::vector<TODBCAttribute> attributes =
      SplitConnectionString("DRIVER={PostgreSQL ANSI};PWD={a;b}}c=d};;SERVER=h ; Flag");
  ASSERT_EQ(attributes.size(), 4u);
  EXPECT_EQ(attributes[0].Key, "DRIVER");
  EXPECT_EQ(attributes[0].Value, "{PostgreSQL ANSI}");
  EXPECT_EQ(attributes[1].Key, "PWD");
  EXPECT_EQ(attributes[1].Value, "{a;b}}c=d}");
  EXPECT_EQ(attributes[2].Key, "SERVER");
  EXPECT_EQ(attributes[2].Value, "h ");
  EXPECT_EQ(attributes[3].Key, "Flag");
  EXPECT_FALSE(attributes[3].HasValue);
}

// A value is braced when it holds ';', '}' or '=', starts with '{', or starts or ends with a
// space; inside braces '}' is doubled. Quotes, '@' and the empty value pass unchanged.
TEST(QuoteAttributeValue, BracesOnlyWhatADriverWouldMisread) {
  struct TCase {
    const char* value;
    const char* quoted;
  };
  for (const TCase& c :
       {TCase{"plain", "plain"}, TCase{"", ""}, TCase{"a;b", "{a;b}"}, TCase{"a}b", "{a}}b}"},
        TCase{"{a", "{{a}"}, TCase{"a=b", "{a=b}"}, TCase{" a", "{ a}"}, TCase{"a ", "{a }"},
        TCase{"p@ss'w\"d", "p@ss'w\"d"}}) {
    EXPECT_EQ(QuoteAttributeValue(c.value), c.quoted) << c.value;
  }
}

// The alias's uid, PWD and Database entries are dropped whatever their case, the rest keep their
// order, and UID, PWD, DATABASE are appended in that order.
TEST(ComposeConnectionString, ConnectionCredentialsReplaceTheAliasOwn) {
  std::string composed = ComposeConnectionString(
      "DRIVER={X};uid=old;Server=s;PWD=oldpw;Database=olddb;Port=5", "batch", "new", "SYS");
  EXPECT_EQ(composed, "DRIVER={X};Server=s;Port=5;UID=batch;PWD=new;DATABASE=SYS");
}

// Empty user, password and database leave the alias's own entries in place and unchanged.
TEST(ComposeConnectionString, EmptyConnectionValuesLeaveTheAliasOwn) {
  EXPECT_EQ(ComposeConnectionString("DRIVER={X};UID=u;PWD=p;DATABASE=d", "", "", ""),
            "DRIVER={X};UID=u;PWD=p;DATABASE=d");
}

// Exactly five attributes (DRIVER, SERVER, UID, PWD, DATABASE) show that no character of the
// password split it, and Unquoted must give the password back whole.
TEST(ComposeConnectionString, PasswordsWithSeparatorsReachTheDriverWhole) {
  for (const char* password : {"a;b", "x}y", "}{;=}", " spaced ", "{braced}", "plain"}) {
    std::string composed = ComposeConnectionString("DRIVER={X};SERVER=s", "u", password, "SYS");
    std::vector<TODBCAttribute> attributes = SplitConnectionString(composed);
    ASSERT_EQ(attributes.size(), 5u) << composed;
    EXPECT_EQ(Unquoted(ValueOf(composed, "PWD")), password) << composed;
    EXPECT_EQ(ValueOf(composed, "DATABASE"), "SYS") << composed;
  }
}

// The password is echoed raw, braced with its '}' doubled, and percent-encoded in lower and upper
// case hex; each form must become "****". An empty password leaves the text as it is.
TEST(HidePassword, EveryEchoedFormIsHidden) {
  const std::string password = "pw;x}y";
  for (const char* message :
       {"login with pw;x}y failed", "PWD={pw;x}}y};SERVER=a", "PWD=pw%3bx%7dy", "PWD=pw%3Bx%7Dy"}) {
    std::string hidden = HidePassword(message, password);
    EXPECT_EQ(hidden.find("pw;x"), std::string::npos) << hidden;
    EXPECT_EQ(hidden.find("pw%3"), std::string::npos) << hidden;
    EXPECT_NE(hidden.find("****"), std::string::npos) << hidden;
  }
  EXPECT_EQ(HidePassword("nothing to hide", ""), "nothing to hide");
}

// Only a top-level ORDER BY at the very end is cut, leaving the space before it. ORDER BY inside
// parentheses or a quoted string stays, as does one followed by LIMIT or OFFSET/FETCH, which picks
// the rows. A trailing ';' and spaces are dropped.
TEST(CountStatement, LeavesOutTheFinalOrderOnly) {
  struct TCase {
    const char* select;
    const char* count;
  };
  for (const TCase& c : {
           TCase{"SELECT * FROM T order by A,B",
                 "SELECT COUNT(*) FROM (\nSELECT * FROM T \n) ZVCOUNT"},
           TCase{"SELECT * FROM T ;  ", "SELECT COUNT(*) FROM (\nSELECT * FROM T\n) ZVCOUNT"},
           TCase{"SELECT * FROM (SELECT A FROM T ORDER BY A) X WHERE B='order by'",
                 "SELECT COUNT(*) FROM (\nSELECT * FROM (SELECT A FROM T ORDER BY A) X WHERE "
                 "B='order by'\n) ZVCOUNT"},
           TCase{"SELECT * FROM T ORDER BY A LIMIT 5",
                 "SELECT COUNT(*) FROM (\nSELECT * FROM T ORDER BY A LIMIT 5\n) ZVCOUNT"},
           TCase{"SELECT * FROM T ORDER BY A OFFSET 2 ROWS FETCH NEXT 3 ROWS ONLY",
                 "SELECT COUNT(*) FROM (\nSELECT * FROM T ORDER BY A OFFSET 2 ROWS FETCH NEXT 3 "
                 "ROWS ONLY\n) ZVCOUNT"},
       }) {
    EXPECT_EQ(CountStatement(c.select), c.count) << c.select;
  }
}

// Only the engines' own identifiers have an order the job may rely on.
TEST(ServerRowId, EnginesOwnColumnsAreKnownByName) {
  struct TCase {
    const char* column;
    TRowIdForm form;
  };
  // Matching ignores case and surrounding spaces: "ctid" and "rowid" are the engines' own forms, a
  // blank name is None with an empty column, and any other name, even "rowid2", is Own with its
  // trimmed name.
  for (const TCase& c :
       {TCase{"ctid", TRowIdForm::TupleId}, TCase{"CTID", TRowIdForm::TupleId},
        TCase{" ctid ", TRowIdForm::TupleId}, TCase{"rowid", TRowIdForm::OracleRowId},
        TCase{"ROWID", TRowIdForm::OracleRowId}, TCase{"RowId", TRowIdForm::OracleRowId},
        TCase{"", TRowIdForm::None}, TCase{"  ", TRowIdForm::None}, TCase{"RID", TRowIdForm::Own},
        TCase{"ZVROWID", TRowIdForm::Own}, TCase{"rowid2", TRowIdForm::Own},
        TCase{"oid", TRowIdForm::Own}, TCase{"%%physloc%%", TRowIdForm::Own}}) {
    const TRowId rowId = ServerRowId(c.column);
    EXPECT_EQ(rowId.Form, c.form) << '"' << c.column << '"';
    EXPECT_EQ(rowId.Column, c.form == TRowIdForm::None ? "" : Trim(c.column))
        << '"' << c.column << '"';
  }
}

// "Srv" is the alias name that the error messages below must quote.
TConnectSettings SettingsWith(std::vector<std::string> lines) {
  TConnectSettings settings;
  settings.AliasName = "Srv";
  for (std::string& line : lines) settings.AliasParams.Add(std::move(line));
  return settings;
}

// Without alias lines the timeouts are 15 login and 600 query seconds; a space after '=' and a
// zero are both taken.
TEST(ODBCTimeouts, DefaultsAndAliasValues) {
  TODBCTimeouts defaults = ODBCTimeouts(SettingsWith({}));
  EXPECT_EQ(defaults.LoginSeconds, 15);
  EXPECT_EQ(defaults.QuerySeconds, 600);
  TODBCTimeouts set = ODBCTimeouts(SettingsWith({"LOGIN TIMEOUT= 3", "QUERY TIMEOUT=0"}));
  EXPECT_EQ(set.LoginSeconds, 3);
  EXPECT_EQ(set.QuerySeconds, 0);
}

// Text, negative and fractional values are each refused with InvalidParam and a message that names
// the alias.
TEST(ODBCTimeouts, ValuesThatAreNoSecondsAreRefused) {
  for (const char* line : {"LOGIN TIMEOUT=soon", "QUERY TIMEOUT=-1", "QUERY TIMEOUT=1.5"}) {
    try {
      ODBCTimeouts(SettingsWith({line}));
      ADD_FAILURE() << line << " was taken";
    } catch (const EDBEngineError& e) {
      EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::InvalidParam);
      EXPECT_NE(e.Message().find("alias 'Srv'"), std::string::npos) << e.Message();
    }
  }
}

TEST(ConnectODBC, AliasWithoutConnectionStringIsAClearError) {
  TConnectSettings settings = SettingsWith({"DRIVER=ODBC"});
  settings.Dialect = TSqlDialect::ORACLE;
  try {
    ConnectODBC(settings);
    ADD_FAILURE() << "connected";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
    EXPECT_EQ(e.Message(), "Alias 'Srv' has no CONNECTION STRING for its ODBC driver");
  }
}

// The error is InvalidParam rather than CantConnect, so BUFFER RESULTS is checked before the
// unknown driver is ever reached.
TEST(ConnectODBC, BufferResultsTakesOnlyYesOrNo) {
  TConnectSettings settings = SettingsWith(
      {"DRIVER=ODBC", "CONNECTION STRING=DRIVER={No Such Driver}", "BUFFER RESULTS=maybe"});
  try {
    ConnectODBC(settings);
    ADD_FAILURE() << "connected";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::InvalidParam);
    EXPECT_EQ(e.Message(), "BUFFER RESULTS of alias 'Srv' must be YES or NO, not 'maybe'");
  }
}

// The failure passes on the driver's name but no part of the password, which holds a ';' and so
// would be braced in the string.
TEST(ConnectODBC, UnknownDriverIsAClearErrorWithoutThePassword) {
  TConnectSettings settings =
      SettingsWith({"DRIVER=ODBC", "CONNECTION STRING=DRIVER={No Such Driver};SERVER=x"});
  settings.Dialect = TSqlDialect::ORACLE;
  settings.UserName = "u";
  settings.Password = "s3cr;t";
  try {
    ConnectODBC(settings);
    ADD_FAILURE() << "connected";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Errors.at(0).ErrorCode, DBIERR::CantConnect);
    EXPECT_NE(e.Message().find("Cannot connect to the server of alias 'Srv'"), std::string::npos)
        << e.Message();
    EXPECT_NE(e.Message().find("No Such Driver"), std::string::npos) << e.Message();
    EXPECT_EQ(e.Message().find("s3cr"), std::string::npos) << e.Message();
  }
}

}  // namespace
