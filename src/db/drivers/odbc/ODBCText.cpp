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
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

std::string PercentEncoded(std::string_view value, bool upper, bool onlySpecial) {
  std::string encoded;
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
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
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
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
  if (password.empty()) return text;
  // Longer forms first, so that a shorter one never leaves a piece of a longer behind.
  std::vector<std::string> forms = {QuoteAttributeValue(password), PercentEncoded(password, false, false),
                                    PercentEncoded(password, true, false), PercentEncoded(password, false, true),
                                    PercentEncoded(password, true, true), std::string(password)};
  for (const std::string& form : forms) text = ReplaceEvery(std::move(text), form, "****");
  return text;
}

std::string CountStatement(std::string_view select) {
  while (!select.empty() && (select.back() == ';' || static_cast<unsigned char>(select.back()) <= ' ')) {
    select.remove_suffix(1);
  }
  size_t orderBy = FinalOrderBy(select);
  if (orderBy != std::string_view::npos) select = select.substr(0, orderBy);
  return fmt::format("SELECT COUNT(*) FROM (\n{}\n) ZVCOUNT", select);
}
