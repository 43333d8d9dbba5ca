/*
 * Translates statements written for SQL Server or Oracle into SQLite's dialect, and finds and
 * checks the database file and settings of a SQLite alias. TranslateForSQLite splits the text into
 * token pieces, runs a fixed sequence of rewrites for the dialect over that one vector, and joins
 * the pieces back. The rewrites replace a piece's text, blank a piece with Erase so that every
 * index stays valid, or insert pieces once all scanning is done. Qualifiers go through the
 * caller's resolver. The file helpers turn the alias's PATH into a folder, look up NAME.db in any
 * case, refuse an empty file, and give the row identifier and the date-time text.
 */
#include "db/drivers/sqlite/SQLiteDialect.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "db/SqlText.h"
#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------
// Dialect translation

struct TPiece {
  // Kind comes from the tokenizer or is set by a rewrite; Text is exactly what goes into the
  // result, so an erased piece adds nothing.
  TSqlTokenKind Kind;
  std::string Text;
};

bool SameWord(std::string_view a, std::string_view b) { return SameText(a, b); }

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words) {
    if (SameWord(word, w)) return true;
  }
  return false;
}

// The plain SQL Server types convert() is used with, as SQLite's type names.
std::string SQLiteTypeFor(std::string_view mssqlType) {
  // An empty answer makes RewriteConvert leave the call as written, for example convert(datetime,
  // x).
  if (IsOneOf(mssqlType, {"int", "integer", "smallint", "tinyint", "bigint", "bit"}))
    return "INTEGER";
  if (IsOneOf(mssqlType, {"varchar", "char", "nvarchar", "nchar", "text", "ntext"})) return "TEXT";
  if (IsOneOf(mssqlType, {"float", "real"})) return "REAL";
  if (IsOneOf(mssqlType, {"numeric", "decimal", "money", "smallmoney"})) return "NUMERIC";
  return "";
}

// Holds the statement as pieces; each rewrite changes pieces_ in place, so Translate reads the
// edits of every earlier step. resolve_ is a reference and must outlive the translator.
class TTranslator {
 public:
  TTranslator(std::string_view sql, const TQualifierResolver& resolve, TSQLiteFunctions functions)
      : resolve_(resolve), functions_(functions) {
    // Token texts are copied into owned strings because the rewrites change them.
    for (const TSqlToken& token : TokenizeSQL(sql))
      pieces_.push_back({token.Kind, std::string(token.Text)});
  }

  std::string Translate(TSqlDialect dialect) {
    if (dialect == TSqlDialect::MSSQL) {
      // Runs first so that "..." texts are String pieces before the later steps look at names;
      // NameSelectItem still accepts a String as a name, so "total"=x becomes x AS 'total'.
      RewriteDoubleQuotedTexts();
      RewriteVersion();
      RewriteMssqlQualifiers();
      RewriteConvert();
      RewriteSelectItemNames();
      // Functions come last, so that their arguments already carry the rewritten qualifiers and
      // casts.
      if (functions_ == TSQLiteFunctions::Rewritten) RewriteFunctions(dialect);
    } else {
      RewriteOracleQualifiers();
      RewriteOracleEmptyTexts();
      // Inserts pieces, so it runs after the steps that work by position.
      AddOracleNullOrdering();
      if (functions_ == TSQLiteFunctions::Rewritten) RewriteFunctions(dialect);
    }
    // Erased pieces are empty and vanish from the joined text.
    std::string result;
    for (const TPiece& piece : pieces_) result += piece.Text;
    return result;
  }

 private:
  size_t End() const noexcept { return pieces_.size(); }
  bool IsSignificant(size_t i) const noexcept {
    return pieces_[i].Kind != TSqlTokenKind::Space && pieces_[i].Kind != TSqlTokenKind::Comment;
  }
  // End() doubles as "none"; IsKind checks i < End(), so a "none" result never matches any word or
  // symbol.
  size_t NextSig(size_t i) const noexcept {
    for (++i; i < End(); ++i) {
      if (IsSignificant(i)) return i;
    }
    return End();
  }
  size_t PrevSig(size_t i) const noexcept {
    while (i > 0) {
      --i;
      if (IsSignificant(i)) return i;
    }
    // Returns End(), not 0, when nothing significant comes before i.
    return End();
  }
  bool IsKind(size_t i, TSqlTokenKind kind) const noexcept {
    return i < End() && pieces_[i].Kind == kind;
  }
  bool IsWord(size_t i, std::string_view word) const {
    return IsKind(i, TSqlTokenKind::Word) && SameWord(pieces_[i].Text, word);
  }
  bool IsSymbol(size_t i, std::string_view symbol) const {
    return IsKind(i, TSqlTokenKind::Symbol) && pieces_[i].Text == symbol;
  }
  bool IsName(size_t i) const noexcept {
    return IsKind(i, TSqlTokenKind::Word) || IsKind(i, TSqlTokenKind::Bracketed) ||
           IsKind(i, TSqlTokenKind::QuotedText);
  }
  // Bracketed and quoted names are read through UnquoteLiteral; words stay as written.
  std::string NameText(size_t i) const {
    return IsKind(i, TSqlTokenKind::Word) ? pieces_[i].Text : UnquoteLiteral(pieces_[i].Text);
  }
  // Blanking instead of removing keeps every index found earlier pointing at the same piece.
  void Erase(size_t i) { pieces_[i] = {TSqlTokenKind::Space, ""}; }
  // The ')' that closes the '(' at `open`, or End().
  size_t MatchingClose(size_t open) const {
    // Depth counts from `open`; an unbalanced bracket gives End(), which callers treat as "leave
    // alone".
    int depth = 0;
    for (size_t i = open; i < End(); ++i) {
      if (IsSymbol(i, "(")) ++depth;
      if (IsSymbol(i, ")") && --depth == 0) return i;
    }
    return End();
  }

  // SQL Server with quoted identifiers off: "..." is a text.
  void RewriteDoubleQuotedTexts() {
    for (TPiece& piece : pieces_) {
      if (piece.Kind != TSqlTokenKind::QuotedText || !IsClosedLiteral(piece.Text)) continue;
      std::string text = "'";
      // Every single quote is doubled: "it's" becomes 'it''s'.
      for (char c : UnquoteLiteral(piece.Text)) {
        text += c;
        if (c == '\'') text += '\'';
      }
      piece = {TSqlTokenKind::String, text + "'"};
    }
  }

  void RewriteVersion() {
    for (TPiece& piece : pieces_) {
      // Matches only where the tokenizer yields @@version as one Word piece.
      if (piece.Kind == TSqlTokenKind::Word && SameWord(piece.Text, "@@version")) {
        piece.Text = "('SQLite ' || sqlite_version())";
      }
    }
  }

  // X..T: the database X, default owner, table T.
  void RewriteMssqlQualifiers() {
    // The pattern needs four pieces, X . . T; a '.' before X means X is the middle of a longer
    // chain and is not matched. Example: SYS..ZCUST becomes the resolver's answer for SYS, then
    // the second '.', then ZCUST.
    for (size_t i = 0; i + 3 < End(); ++i) {
      bool qualifier = (IsKind(i, TSqlTokenKind::Word) || IsKind(i, TSqlTokenKind::Bracketed)) &&
                       IsSymbol(i + 1, ".") && IsSymbol(i + 2, ".") && IsName(i + 3) &&
                       !(i > 0 && IsSymbol(i - 1, "."));
      if (!qualifier) continue;
      // The resolver gets true for this two-dot form and false for Oracle's one-dot form; here its
      // answer replaces X even when empty.
      pieces_[i] = {TSqlTokenKind::Word, resolve_(NameText(i), true)};
      Erase(i + 1);
    }
  }

  // X.T: an owner (a database of its own here) unless X is a table or alias of the
  // statement.
  void RewriteOracleQualifiers() {
    // Collected once, upper-cased, before any qualifier changes.
    std::set<std::string> tables = TablesAndAliases();
    for (size_t i = 0; i + 2 < End(); ++i) {
      bool qualified = IsKind(i, TSqlTokenKind::Word) && IsSymbol(i + 1, ".") && IsName(i + 2) &&
                       !(i > 0 && IsSymbol(i - 1, "."));
      // Only a plain Word can be an owner, and a name that is a table or alias of the statement
      // keeps its meaning as a column qualifier.
      if (!qualified || tables.count(UpperCase(pieces_[i].Text)) != 0) continue;
      std::string schema = resolve_(pieces_[i].Text, false);
      // An empty answer leaves the owner as written.
      if (!schema.empty()) pieces_[i].Text = schema;
    }
  }

  // After FROM, JOIN, UPDATE or INTO, records the last part of each dotted name and the alias
  // after it; FROM also goes on over commas. Example: FROM SYS.ZCUST c, ZORD o gives {ZCUST, C,
  // ZORD, O}.
  std::set<std::string> TablesAndAliases() const {
    static const std::initializer_list<std::string_view> notAliases = {
        "WHERE",   "SET",       "ON",    "USING",   "JOIN",      "INNER", "LEFT",   "RIGHT",
        "FULL",    "OUTER",     "CROSS", "NATURAL", "GROUP",     "ORDER", "HAVING", "UNION",
        "EXCEPT",  "INTERSECT", "MINUS", "VALUES",  "SELECT",    "LIMIT", "WINDOW", "DEFAULT",
        "CONNECT", "START",     "FOR",   "WITH",    "RETURNING", "AS"};
    std::set<std::string> names;
    // The outer loop visits every significant piece, so the FROM of a sub-select in brackets is
    // read too, even though the inner scan jumps over the brackets.
    for (size_t i = 0; i < End(); i = NextSig(i)) {
      if (!IsKind(i, TSqlTokenKind::Word) ||
          !IsOneOf(pieces_[i].Text, {"FROM", "JOIN", "UPDATE", "INTO"}))
        continue;
      bool list = IsWord(i, "FROM");
      size_t j = NextSig(i);
      while (j < End()) {
        if (IsSymbol(j, "(")) {
          j = NextSig(MatchingClose(j));
        } else if (IsName(j)) {
          size_t last = j;
          while (IsSymbol(NextSig(last), ".") && IsName(NextSig(NextSig(last))))
            last = NextSig(NextSig(last));
          names.insert(UpperCase(NameText(last)));
          j = NextSig(last);
        } else {
          break;
        }
        if (IsWord(j, "AS")) j = NextSig(j);
        if (IsName(j) &&
            !(IsKind(j, TSqlTokenKind::Word) && IsOneOf(pieces_[j].Text, notAliases))) {
          names.insert(UpperCase(NameText(j)));
          j = NextSig(j);
        }
        if (!list || !IsSymbol(j, ",")) break;
        j = NextSig(j);
      }
    }
    return names;
  }

  // convert(type, expression) -> CAST(expression AS type); a style argument has no
  // SQLite form, so such a call is left for the engine to reject.
  void RewriteConvert() {
    for (size_t i = 0; i < End(); ++i) {
      if (!IsWord(i, "convert")) continue;
      // Example: convert(int, x) becomes CAST( x AS INTEGER).
      size_t open = NextSig(i);
      size_t type = NextSig(open);
      if (!IsSymbol(open, "(") || !IsKind(type, TSqlTokenKind::Word)) continue;
      std::string sqliteType = SQLiteTypeFor(pieces_[type].Text);
      size_t comma = NextSig(type);
      // A type with a length, as in varchar(10), is skipped to its close; the length is erased
      // with the type, giving CAST( x AS TEXT).
      if (IsSymbol(comma, "(")) comma = NextSig(MatchingClose(comma));
      size_t close = MatchingClose(open);
      // A second top-level comma after the expression is a style argument, and such a call stays
      // as written.
      if (sqliteType.empty() || !IsSymbol(comma, ",") || close == End() ||
          HasTopLevelComma(comma, close))
        continue;
      pieces_[i].Text = "CAST";
      for (size_t k = type; k <= comma; ++k) Erase(k);
      pieces_[close].Text = " AS " + sqliteType + ")";
    }
  }

  // Depth is relative to `from`; commas inside nested brackets are ignored.
  bool HasTopLevelComma(size_t from, size_t close) const {
    int depth = 0;
    for (size_t k = NextSig(from); k < close; k = NextSig(k)) {
      if (IsSymbol(k, "(")) ++depth;
      if (IsSymbol(k, ")")) --depth;
      if (depth == 0 && IsSymbol(k, ",")) return true;
    }
    return false;
  }

  // SELECT name=expression, ... -> SELECT expression AS name, ...
  void RewriteSelectItemNames() {
    for (size_t i = 0; i < End(); ++i) {
      if (!IsWord(i, "SELECT")) continue;
      size_t item = NextSig(i);
      // Leading DISTINCT or ALL and TOP n or TOP (n) come before the first item and are skipped.
      if (IsWord(item, "DISTINCT") || IsWord(item, "ALL")) item = NextSig(item);
      if (IsWord(item, "TOP")) {
        item = NextSig(item);
        if (IsSymbol(item, "(")) item = MatchingClose(item);
        item = NextSig(item);
      }
      while (item < End()) {
        size_t itemEnd = SelectItemEnd(item);
        NameSelectItem(item, itemEnd);
        if (!IsSymbol(itemEnd, ",")) break;
        item = NextSig(itemEnd);
      }
    }
  }

  // Returns an unmatched ')' that closes a sub-select, a top-level ',' or ';', or the clause
  // keyword that ends the select list.
  size_t SelectItemEnd(size_t item) const {
    int depth = 0;
    for (size_t k = item; k < End(); k = NextSig(k)) {
      if (IsSymbol(k, "(")) ++depth;
      // `depth-- == 0` returns at a ')' only while no bracket of the item is open.
      if (IsSymbol(k, ")") && depth-- == 0) return k;
      if (depth != 0) continue;
      if (IsSymbol(k, ",") || IsSymbol(k, ";")) return k;
      if (IsKind(k, TSqlTokenKind::Word) &&
          IsOneOf(pieces_[k].Text, {"FROM", "INTO", "WHERE", "GROUP", "ORDER", "HAVING", "UNION",
                                    "EXCEPT", "INTERSECT", "LIMIT"})) {
        return k;
      }
    }
    return End();
  }

  // Example: SELECT total=SUM(x) FROM T becomes SELECT SUM(x) AS total FROM T. The item needs a
  // name, then '=', then at least one significant piece before its end.
  void NameSelectItem(size_t item, size_t itemEnd) {
    bool named = IsKind(item, TSqlTokenKind::Word) || IsKind(item, TSqlTokenKind::Bracketed) ||
                 IsKind(item, TSqlTokenKind::String);
    size_t equals = NextSig(item);
    if (!named || !IsSymbol(equals, "=") || NextSig(equals) >= itemEnd) return;
    size_t last = PrevSig(itemEnd);
    // The alias goes after the item's last significant piece, ahead of any space or comment before
    // the ',' or keyword.
    pieces_[last].Text += " AS " + pieces_[item].Text;
    Erase(item);
    Erase(equals);
  }

  // Oracle keeps no empty texts: '' is NULL there. Beside || it stays: Oracle's
  // concatenation skips a NULL as SQLite's skips ''. X'' and N'' are no text literals.
  void RewriteOracleEmptyTexts() {
    for (size_t i = 0; i < End(); ++i) {
      if (!IsKind(i, TSqlTokenKind::String) || pieces_[i].Text != "''") continue;
      // Tests the piece right before, not the previous significant one, so only a prefix written
      // flush against the quotes counts.
      bool prefixed = i > 0 && IsKind(i - 1, TSqlTokenKind::Word);
      // Example: WHERE x = '' becomes WHERE x = NULL, while 'a' || '' stays.
      if (prefixed || IsSymbol(PrevSig(i), "||") || IsSymbol(NextSig(i), "||")) continue;
      pieces_[i].Text = "NULL";
    }
  }

  // Oracle sorts NULL above every value: last going up, first going down. SQLite does
  // the opposite, so each ORDER BY term (sub-selects and windows too) that does not
  // place its NULLs itself gets Oracle's place.
  void AddOracleNullOrdering() {
    std::vector<std::pair<size_t, std::string>> additions;
    for (size_t i = 0; i < End(); ++i) {
      if (!IsWord(i, "ORDER") || !IsWord(NextSig(i), "BY")) continue;
      // Example: ORDER BY a DESC, b becomes ORDER BY a DESC NULLS FIRST, b NULLS LAST.
      for (size_t term = NextSig(NextSig(i)); term < End() && !EndsOrderBy(term);) {
        size_t termEnd = OrderTermEnd(term);
        std::string nulls = NullsPlacementOf(term, termEnd);
        // The placement goes after the term's last significant piece.
        if (!nulls.empty()) additions.emplace_back(PrevSig(termEnd), nulls);
        if (!IsSymbol(termEnd, ",")) break;
        term = NextSig(termEnd);
      }
    }
    // Added as pieces of their own once every clause is read, so that no bracket or
    // keyword the scan looks for has changed under it; an outer clause's term may end
    // after an inner clause's.
    std::sort(additions.begin(), additions.end());
    // Inserting from the highest position back leaves every lower position still valid.
    for (auto it = additions.rbegin(); it != additions.rend(); ++it) {
      pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(it->first) + 1,
                     TPiece{TSqlTokenKind::Word, it->second});
    }
  }

  bool EndsOrderBy(size_t i) const {
    // ')' ends an ORDER BY inside a sub-select or OVER(...); ROWS, RANGE and GROUPS start a window
    // frame.
    return IsSymbol(i, ")") || IsSymbol(i, ";") ||
           (IsKind(i, TSqlTokenKind::Word) &&
            IsOneOf(pieces_[i].Text, {"LIMIT", "OFFSET", "FETCH", "FOR", "ROWS", "RANGE", "GROUPS",
                                      "UNION", "EXCEPT", "INTERSECT", "MINUS"}));
  }

  // The ',' after an ORDER BY term, or what ends the clause.
  size_t OrderTermEnd(size_t term) const {
    // A ')' with no open bracket of the term falls through to EndsOrderBy and ends the term.
    int depth = 0;
    for (size_t k = term; k < End(); k = NextSig(k)) {
      if (IsSymbol(k, "(")) {
        ++depth;
      } else if (IsSymbol(k, ")") && depth > 0) {
        --depth;
      } else if (depth == 0 && (IsSymbol(k, ",") || EndsOrderBy(k))) {
        return k;
      }
    }
    return End();
  }

  // " NULLS FIRST" / " NULLS LAST" for the term, or "" when it places them itself.
  std::string NullsPlacementOf(size_t term, size_t termEnd) const {
    size_t last = PrevSig(termEnd);
    // An empty term, such as ORDER BY with nothing after it, gets nothing.
    if (last == End() || last < term) return "";
    if ((IsWord(last, "FIRST") || IsWord(last, "LAST")) && IsWord(PrevSig(last), "NULLS"))
      return "";
    // A term without DESC (ASC or none) sorts up, so its NULLs go last.
    return IsWord(last, "DESC") ? " NULLS FIRST" : " NULLS LAST";
  }

  // The dialect's functions as expressions of SQLite's own, for an engine that cannot
  // have them registered. Calls are rewritten from the last one back, so that a call
  // inside another's arguments is already rewritten when the outer one takes them.
  void RewriteFunctions(TSqlDialect dialect) {
    for (size_t i = End(); i-- > 0;) {
      // A name after '.' is a qualified call and is left as written.
      if (!IsKind(i, TSqlTokenKind::Word) || IsSymbol(PrevSig(i), ".")) continue;
      size_t open = NextSig(i);
      if (!IsSymbol(open, "(")) continue;
      size_t close = MatchingClose(open);
      // A call without its closing bracket is left for the engine to reject.
      if (close == End()) continue;
      std::vector<std::string> args = Arguments(open, close);
      std::string call;
      if (dialect == TSqlDialect::MSSQL) {
        // Local time with milliseconds; %f gives seconds with three decimals, matching
        // SQLiteDateTimeText.
        if (SameWord(pieces_[i].Text, "getdate") && args.empty())
          call = "strftime('%Y-%m-%d %H:%M:%f','now','localtime')";
      } else if (SameWord(pieces_[i].Text, "nvl") && args.size() == 2) {
        // Oracle keeps no empty texts: '' counts as NULL, as the registered NVL has it.
        call = fmt::format("COALESCE(NULLIF({},''),{})", args[0], args[1]);
      } else if (SameWord(pieces_[i].Text, "chr") && args.size() == 1) {
        // Example: NVL(a, 'x') becomes COALESCE(NULLIF(a,''),'x').
        call = ChrText(args[0]);
      } else if (SameWord(pieces_[i].Text, "mod") && args.size() == 2) {
        call = ModExpression(args[0], args[1]);
      }
      if (call.empty()) continue;
      pieces_[i] = {TSqlTokenKind::Word, call};
      for (size_t k = open; k <= close; ++k) Erase(k);
    }
  }

  // The arguments between the brackets, each trimmed; none for "()".
  std::vector<std::string> Arguments(size_t open, size_t close) const {
    std::vector<std::string> args;
    std::string current;
    bool any = false;
    int depth = 0;
    for (size_t k = open + 1; k < close; ++k) {
      if (IsSymbol(k, "(")) ++depth;
      if (IsSymbol(k, ")")) --depth;
      // Only commas outside nested brackets split arguments; inner rewritten calls arrive as the
      // text of their single Word piece.
      if (depth == 0 && IsSymbol(k, ",")) {
        args.push_back(Trim(current));
        current.clear();
        continue;
      }
      if (IsSignificant(k)) any = true;
      current += pieces_[k].Text;
    }
    // "()" and "( )" give no arguments, "(a)" gives one, and "(,)" gives two empty ones.
    if (any || !args.empty()) args.push_back(Trim(current));
    return args;
  }

  // CHR(n) with a literal code: a text of the code's bytes (a code above 255 is the two
  // bytes of a double-byte character). Any other argument cannot be turned into bytes
  // without the function, which this connection does not have.
  std::string ChrText(const std::string& arg) const {
    // CHR(NULL) stays NULL, since a NULL argument yields NULL.
    if (SameWord(arg, "NULL")) return "NULL";
    std::vector<TSqlToken> tokens = TokenizeSQL(arg);
    unsigned code = 0;
    // With more than one token, digits is empty, from_chars fails, and the call is refused.
    const std::string_view digits = tokens.size() == 1 ? tokens.front().Text : std::string_view();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (tokens.size() != 1 || tokens.front().Kind != TSqlTokenKind::Number ||
        error != std::errc() || end != digits.data() + digits.size() || code > 0xFFFF) {
      throw EDBEngineError(
          DBIERR::SqlError,
          fmt::format("CHR({}): on a SQLite database reached through ODBC, CHR takes a whole "
                      "number from 0 to 65535 written in the statement; put the character "
                      "itself into the statement or bind it as a parameter",
                      arg));
    }
    // Example: CHR(65) becomes CAST(X'41' AS TEXT); CHR(256) becomes CAST(X'0100' AS TEXT).
    std::string hex = code > 0xFF ? fmt::format("{:04X}", code) : fmt::format("{:02X}", code);
    return fmt::format("CAST(X'{}' AS TEXT)", hex);
  }

  // MOD(m, n) as Oracle has it: m when n is 0, else the remainder with the sign of m;
  // whole numbers stay whole, other numbers use m - n * trunc(m / n).
  static std::string ModExpression(const std::string& m, const std::string& n) {
    // Adding 0 turns a text argument into a number, so '7' counts as 7.
    const std::string a = "((" + m + ")+0)";
    const std::string b = "((" + n + ")+0)";
    // Examples: MOD(5, 0) gives 5; MOD(-7, 3) gives -1 from SQLite's %, which keeps the sign of m;
    // MOD(7.5, 2) gives 7.5 - 2 * 3 = 1.5.
    return fmt::format(
        "(CASE WHEN {0} IS NULL OR {1} IS NULL THEN NULL WHEN {1} = 0 THEN {0} "
        "WHEN typeof({0}) = 'integer' AND typeof({1}) = 'integer' "
        "THEN (CASE WHEN {1} = -1 THEN 0 ELSE {0} % {1} END) "
        "ELSE {0} - {1} * CAST({0} / {1} AS INTEGER) END)",
        a, b);
  }

  const TQualifierResolver& resolve_;
  TSQLiteFunctions functions_;
  std::vector<TPiece> pieces_;
};

// ---------------------------------------------------------------------------------
// Files

bool IsPlainName(std::string_view name) {
  // NUL is named with an explicit length, because a plain literal would end before it; with no
  // separator, "." or "..", the name stays inside the folder.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string FindSQLiteDatabaseFile(const std::string& folder, const std::string& name) {
  if (!IsPlainName(name)) return "";
  std::error_code ec;
  // The exact file name is tried first; the scan below finds the same name in any case.
  fs::path exact = fs::path(folder) / (name + ".db");
  if (fs::is_regular_file(exact, ec)) return exact.string();
  // File system failures set ec and end the lookup with "" instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (SameText(entry.path().filename().string(), name + ".db") && entry.is_regular_file(ec)) {
      return entry.path().string();
    }
  }
  return "";
}

void RefuseEmptySQLiteDatabaseFile(const std::string& file) {
  std::error_code ec;
  // Only a file that exists and has 0 bytes is refused; a missing or unreadable file passes here.
  if (fs::file_size(file, ec) != 0 || ec) return;
  throw EDBEngineError(DBIERR::CantConnect,
                       fmt::format("Database file '{}' is empty (0 bytes): it is no company "
                                   "database; restore it or remove it",
                                   file));
}

std::string SQLiteDatabaseFolder(const TConnectSettings& settings) {
  std::string path = Trim(settings.AliasParams.Values("PATH"));
  if (path.empty())
    throw EDBEngineError(DBIERR::CantConnect,
                         fmt::format("Alias '{}' has no PATH", settings.AliasName));
  fs::path folder(path);
  // A relative PATH is taken from the alias file's folder; without an alias file it stays relative
  // to the working directory.
  if (folder.is_relative() && !settings.AliasFileName.empty()) {
    folder = fs::path(settings.AliasFileName).parent_path() / folder;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    throw EDBEngineError(DBIERR::CantConnect, fmt::format("PATH '{}' of alias '{}' is not a folder",
                                                          folder.string(), settings.AliasName));
  }
  return folder.string();
}

TRowId SQLiteAliasRowId(const TConnectSettings& settings) {
  const std::string column = Trim(settings.AliasParams.Values("ROWID COLUMN"));
  // Empty or "rowid" in any case means SQLite's own whole-number row id; a given name keeps the
  // case it was written in.
  if (column.empty() || SameText(column, "rowid"))
    return {column.empty() ? "rowid" : column, TRowIdForm::WholeNumber};
  return {column, TRowIdForm::Own};
}

std::string QuoteSQLiteName(std::string_view name) {
  // Every '"' is doubled inside the quotes: a"b becomes "a""b".
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string TranslateForSQLite(std::string_view sql, TSqlDialect dialect,
                               const TQualifierResolver& resolve, TSQLiteFunctions functions) {
  return TTranslator(sql, resolve, functions).Translate(dialect);
}

std::string SQLiteDateTimeText(double dateTime) {
  int year, month, day, hour, minute, second, millisecond;
  DecodeDateTime(dateTime, year, month, day, hour, minute, second, millisecond);
  // Zero-padded fields, so texts sort in time order and match the getdate() rewrite's form.
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", year, month, day, hour, minute,
                     second, millisecond);
}
