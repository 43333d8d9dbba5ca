#include "db/drivers/odbc/ODBCText.h"

#include <fmt/format.h>

#include "db/SqlText.h"
#include "platform/SysUtils.h"

namespace {

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// The end of a value that starts at `from`: after its closing brace when braced
// ("}}" inside stands for '}'), else at the next ';'.
size_t ValueEnd(std::string_view text, size_t from) {
  size_t at = from;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && text[at] == '{') {
    for (++at; at < text.size(); ++at) {
      if (text[at] != '}') continue;
      if (at + 1 < text.size() && text[at + 1] == '}') {
        ++at;
        continue;
      }
      return at + 1;
    }
    return text.size();
  }
  size_t semicolon = text.find(';', from);
  return semicolon == std::string_view::npos ? text.size() : semicolon;
}

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys) {
    if (SameText(key, k)) return true;
  }
  return false;
}

std::string ReplaceEvery(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

constexpr std::string_view Hidden = "****";

// A byte that belongs to a word: a password found next to one is a piece of that word,
// not the password, and stays.
bool IsWordByte(char c) noexcept {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0x80;
}

// Every occurrence of `what` that stands as a whole word (no word byte on either side)
// replaced; occurrences inside longer words are left alone. One pass, left to right.
std::string ReplaceWholeWords(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    if (at < from) continue;
    const bool startsWord = at == 0 || !IsWordByte(text[at - 1]);
    const size_t after = at + what.size();
    const bool endsWord = after == text.size() || !IsWordByte(text[after]);
    if (!startsWord || !endsWord) continue;
    result.append(text, from, at - from);
    result += with;
    from = after;
    at = after - 1;
  }
  if (from == 0) return text;
  result.append(text, from, std::string::npos);
  return result;
}

// The end of an attribute's value inside a message: braced values as in a connection
// string; others end at ';' or at a blank or line break, where the message goes on.
size_t MessageValueEnd(std::string_view text, size_t from) {
  if (from < text.size() && text[from] == '{') return ValueEnd(text, from);
  const size_t end = text.find_first_of("; \t\r\n", from);
  return end == std::string_view::npos ? text.size() : end;
}

// The value of every PWD= and PASSWORD= attribute replaced, whatever it holds: a driver
// may echo the connection string with a password in a form we do not know.
std::string HideConnectionPasswords(std::string text) {
  std::string result;
  size_t from = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (at > 0 && IsWordByte(text[at - 1])) continue;
    size_t keyLength = 0;
    for (std::string_view key : {std::string_view("PASSWORD"), std::string_view("PWD")}) {
      if (text.size() - at >= key.size() &&
          SameText(std::string_view(text).substr(at, key.size()), key)) {
        keyLength = key.size();
        break;
      }
    }
    if (keyLength == 0) continue;
    size_t equals = at + keyLength;
    while (equals < text.size() && IsBlank(text[equals])) ++equals;
    if (equals >= text.size() || text[equals] != '=') continue;
    size_t valueStart = equals + 1;
    while (valueStart < text.size() && IsBlank(text[valueStart])) ++valueStart;
    const size_t valueEnd = MessageValueEnd(text, valueStart);
    if (valueEnd <= valueStart) continue;
    result.append(text, from, valueStart - from);
    result += Hidden;
    from = valueEnd;
    at = valueEnd > 0 ? valueEnd - 1 : valueEnd;
  }
  if (from == 0) return text;
  result.append(text, from, std::string::npos);
  return result;
}

std::string PercentEncoded(std::string_view value, bool upper, bool onlySpecial) {
  std::string encoded;
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                 (byte >= 'a' && byte <= 'z');
    if (onlySpecial) plain = std::string_view(";{}=%+& ").find(c) == std::string_view::npos;
    if (plain)
      encoded += c;
    else
      encoded += upper ? fmt::format("%{:02X}", byte) : fmt::format("%{:02x}", byte);
  }
  return encoded;
}

bool IsSignificant(const TSqlToken& token) {
  return token.Kind != TSqlTokenKind::Space && token.Kind != TSqlTokenKind::Comment;
}

bool IsWord(const TSqlToken& token, std::string_view word) {
  return token.Kind == TSqlTokenKind::Word && SameText(token.Text, word);
}

// Where the final top-level ORDER BY of a select starts, or npos when there is none
// or when OFFSET, FETCH or LIMIT after it make the order pick rows.
size_t FinalOrderBy(std::string_view select) {
  std::vector<TSqlToken> tokens = TokenizeSQL(select);
  size_t orderAt = std::string_view::npos;
  int depth = 0;
  size_t offset = 0;
  for (size_t i = 0; i < tokens.size(); offset += tokens[i].Text.size(), ++i) {
    const TSqlToken& token = tokens[i];
    if (token.Kind == TSqlTokenKind::Symbol && token.Text == "(") ++depth;
    if (token.Kind == TSqlTokenKind::Symbol && token.Text == ")") --depth;
    if (depth != 0 || !IsSignificant(token)) continue;
    if (IsWord(token, "ORDER")) {
      size_t next = i + 1;
      while (next < tokens.size() && !IsSignificant(tokens[next])) ++next;
      if (next < tokens.size() && IsWord(tokens[next], "BY")) orderAt = offset;
    } else if (orderAt != std::string_view::npos &&
               (IsWord(token, "OFFSET") || IsWord(token, "FETCH") || IsWord(token, "LIMIT"))) {
      return std::string_view::npos;
    }
  }
  return orderAt;
}

}  // namespace

std::vector<TODBCAttribute> SplitConnectionString(std::string_view text) {
  std::vector<TODBCAttribute> attributes;
  size_t at = 0;
  while (at < text.size()) {
    size_t equals = text.find('=', at);
    size_t semicolon = text.find(';', at);
    if (equals == std::string_view::npos ||
        (semicolon != std::string_view::npos && semicolon < equals)) {
      // A piece without '=': kept as its own key so that the driver reports it.
      size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
      std::string key = Trim(text.substr(at, end - at));
      if (!key.empty()) attributes.push_back({key, "", false});
      at = end + 1;
      continue;
    }
    size_t end = ValueEnd(text, equals + 1);
    std::string key = Trim(text.substr(at, equals - at));
    std::string value(text.substr(equals + 1, end - equals - 1));
    if (!key.empty()) attributes.push_back({key, value, true});
    size_t next = text.find(';', end);
    at = next == std::string_view::npos ? text.size() : next + 1;
  }
  return attributes;
}

std::string QuoteAttributeValue(std::string_view value) {
  bool needsBraces = value.find_first_of(";{}=") != std::string_view::npos ||
                     (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  if (!needsBraces) return std::string(value);
  return "{" + ReplaceEvery(std::string(value), "}", "}}") + "}";
}

std::string ComposeConnectionString(std::string_view aliasString, const std::string& user,
                                    const std::string& password, const std::string& database) {
  std::string composed;
  auto append = [&](const std::string& key, const std::string& value) {
    if (!composed.empty()) composed += ';';
    composed += key + "=" + value;
  };
  for (const TODBCAttribute& attribute : SplitConnectionString(aliasString)) {
    bool replaced = (!user.empty() && IsOneOf(attribute.Key, {"UID", "USER", "USERNAME"})) ||
                    (!password.empty() && IsOneOf(attribute.Key, {"PWD", "PASSWORD"})) ||
                    (!database.empty() && IsOneOf(attribute.Key, {"DATABASE"}));
    if (replaced) continue;
    if (!composed.empty()) composed += ';';
    composed += attribute.HasValue ? attribute.Key + "=" + attribute.Value : attribute.Key;
  }
  if (!user.empty()) append("UID", QuoteAttributeValue(user));
  if (!password.empty()) append("PWD", QuoteAttributeValue(password));
  if (!database.empty()) append("DATABASE", QuoteAttributeValue(database));
  return composed;
}

std::string HidePassword(std::string text, std::string_view password) {
  if (!password.empty()) {
    // Longer forms first, so that a shorter one never leaves a piece of a longer behind;
    // the known password before the attribute values, whose end a blank in it would hide.
    const std::string forms[] = {
        QuoteAttributeValue(password),         PercentEncoded(password, false, false),
        PercentEncoded(password, true, false), PercentEncoded(password, false, true),
        PercentEncoded(password, true, true),  std::string(password)};
    for (const std::string& form : forms) text = ReplaceWholeWords(std::move(text), form, Hidden);
  }
  return HideConnectionPasswords(std::move(text));
}

TRowId ServerRowId(std::string_view column) {
  const std::string name = Trim(std::string(column));
  if (name.empty()) return {};
  if (SameText(name, "ctid")) return {name, TRowIdForm::TupleId};
  if (SameText(name, "rowid")) return {name, TRowIdForm::OracleRowId};
  return {name, TRowIdForm::Own};
}

std::string CountStatement(std::string_view select) {
  while (!select.empty() &&
         (select.back() == ';' || static_cast<unsigned char>(select.back()) <= ' ')) {
    select.remove_suffix(1);
  }
  size_t orderBy = FinalOrderBy(select);
  if (orderBy != std::string_view::npos) select = select.substr(0, orderBy);
  return fmt::format("SELECT COUNT(*) FROM (\n{}\n) ZVCOUNT", select);
}
