/*
 * Splits SQL text into tokens that together reproduce it byte for byte, and builds on them to
 * rewrite named parameters as positional ones, take a statement's first word, and check and
 * unquote quoted literals. TScanner walks the text once. Each ScanOne call consumes at least one
 * byte and returns the kind of token it read, so Run always ends. Quoted text and comments are
 * single tokens, so a colon or question mark inside them is never taken for a parameter.
 */
#include "db/SqlText.h"

#include "platform/SysUtils.h"

namespace {

// Every byte up to the blank counts as space, control characters and NUL included, so callers
// exclude NUL themselves.
bool IsSpace(unsigned char c) noexcept { return c <= ' '; }
bool IsDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsMultiByteLead(unsigned char c) noexcept { return c >= 0x80; }
// Bytes from 0x80 start a word as lead bytes of two-byte characters. '@' and '#' may start a word,
// while '$' may only follow.
bool IsWordStart(unsigned char c) noexcept {
  return IsLetter(c) || c == '_' || c == '@' || c == '#' || IsMultiByteLead(c);
}
bool IsWordPart(unsigned char c) noexcept { return IsWordStart(c) || IsDigit(c) || c == '$'; }
// Parameter names take letters, digits, '_' and two-byte characters, but not the '@', '#' or '$'
// that words allow.
bool IsParamNamePart(unsigned char c) noexcept {
  return IsLetter(c) || IsDigit(c) || c == '_' || IsMultiByteLead(c);
}

class TScanner {
 public:
  explicit TScanner(std::string_view text) : text_(text) {}

  std::vector<TSqlToken> Run() {
    std::vector<TSqlToken> tokens;
    while (pos_ < text_.size()) {
      size_t start = pos_;
      TSqlTokenKind kind = ScanOne();
      tokens.push_back({kind, text_.substr(start, pos_ - start)});
    }
    return tokens;
  }

 private:
  // Reads past the end as 0, so look-ahead needs no separate bounds check.
  unsigned char At(size_t index) const noexcept {
    return index < text_.size() ? static_cast<unsigned char>(text_[index]) : 0;
  }

  TSqlTokenKind ScanOne() {
    unsigned char c = At(pos_);
    unsigned char next = At(pos_ + 1);
    if (IsSpace(c) && c != 0) return ScanWhile(IsSpace, TSqlTokenKind::Space);
    if (c == 0) {  // a NUL byte is not a blank; the engine will reject it
      ++pos_;
      return TSqlTokenKind::Symbol;
    }
    if (c == '-' && next == '-') return ScanLineComment();
    if (c == '/' && next == '*') return ScanBlockComment();
    if (c == '\'') return ScanQuoted('\'', TSqlTokenKind::String);
    if (c == '"') return ScanQuoted('"', TSqlTokenKind::QuotedText);
    if (c == '[') return ScanQuoted(']', TSqlTokenKind::Bracketed);
    if (IsWordStart(c)) return ScanWord();
    if (IsDigit(c)) return ScanNumber();
    // A '?' with optional digits, such as "?" or "?2", is already positional, and ParseParameters
    // copies it unchanged.
    if (c == '?') {
      ++pos_;
      while (IsDigit(At(pos_))) ++pos_;
      return TSqlTokenKind::Parameter;
    }
    // A colon starts a parameter only when a name character follows, so "::" casts and a lone ":"
    // fall through to ScanSymbol.
    if (c == ':' && next != ':' && IsParamNamePart(next)) {
      ++pos_;
      ScanName(IsParamNamePart);
      return TSqlTokenKind::Parameter;
    }
    return ScanSymbol();
  }

  TSqlTokenKind ScanWhile(bool (*part)(unsigned char) noexcept, TSqlTokenKind kind) {
    while (pos_ < text_.size() && part(At(pos_)) && At(pos_) != 0) ++pos_;
    return kind;
  }

  // Names may hold two-byte characters whose second byte is any byte.
  void ScanName(bool (*part)(unsigned char) noexcept) {
    while (pos_ < text_.size() && part(At(pos_))) {
      // A lead byte takes its trail byte with it, whatever that byte is, unless the lead is the
      // text's last byte.
      pos_ += (IsMultiByteLead(At(pos_)) && pos_ + 1 < text_.size()) ? 2 : 1;
    }
  }

  TSqlTokenKind ScanWord() {
    ScanName(IsWordPart);
    return TSqlTokenKind::Word;
  }

  TSqlTokenKind ScanNumber() {
    while (pos_ < text_.size()) {
      unsigned char c = At(pos_);
      // Letters and '_' stay in the number token, so 1e5 or 0x1F is one token. A '.' followed by
      // another '.' ends it, so "1..5" yields "1", ".", ".", "5".
      bool part = IsDigit(c) || IsLetter(c) || c == '_' || (c == '.' && At(pos_ + 1) != '.');
      if (!part) break;
      ++pos_;
    }
    return TSqlTokenKind::Number;
  }

  TSqlTokenKind ScanLineComment() {
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    return TSqlTokenKind::Comment;
  }

  TSqlTokenKind ScanBlockComment() {
    size_t end = text_.find("*/", pos_ + 2);
    // An unclosed block comment runs to the end of the text.
    pos_ = end == std::string_view::npos ? text_.size() : end + 2;
    return TSqlTokenKind::Comment;
  }

  // Quote characters never occur as the second byte of a GB or BIG5 character, so a
  // byte scan finds the closing quote.
  TSqlTokenKind ScanQuoted(char close, TSqlTokenKind kind) {
    ++pos_;
    while (pos_ < text_.size()) {
      if (text_[pos_] == close) {
        // A doubled closing character is an escaped one inside the literal, as in 'it''s'.
        if (At(pos_ + 1) == static_cast<unsigned char>(close)) {
          pos_ += 2;
          continue;
        }
        ++pos_;
        return kind;
      }
      ++pos_;
    }
    // An unterminated literal takes the rest of the text; IsClosedLiteral tells such a token
    // apart.
    return kind;
  }

  TSqlTokenKind ScanSymbol() {
    // Two-character operators are matched first; any other byte is a symbol on its own.
    static constexpr std::string_view pairs[] = {"<=", ">=", "<>", "!=", "==", "||", "::"};
    std::string_view rest = text_.substr(pos_);
    for (std::string_view pair : pairs) {
      if (rest.starts_with(pair)) {
        pos_ += pair.size();
        return TSqlTokenKind::Symbol;
      }
    }
    ++pos_;
    return TSqlTokenKind::Symbol;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<TSqlToken> TokenizeSQL(std::string_view sql) { return TScanner(sql).Run(); }

TParsedSQL ParseParameters(std::string_view sql) {
  TParsedSQL result;
  result.Text.reserve(sql.size());
  for (const TSqlToken& token : TokenizeSQL(sql)) {
    // Only ':name' parameters are rewritten, and '?' tokens are copied. "WHERE A=:X AND B='a:b'"
    // becomes "WHERE A=? AND B='a:b'" with Names {"X"}. Names are listed in order of appearance,
    // with duplicates kept.
    if (token.Kind == TSqlTokenKind::Parameter && token.Text.front() == ':') {
      result.Text += '?';
      result.Names.emplace_back(token.Text.substr(1));
    } else {
      result.Text += token.Text;
    }
  }
  return result;
}

std::string FirstWord(std::string_view sql) {
  std::string trimmed = Trim(sql);
  size_t end = 0;
  while (end < trimmed.size() && !IsSpace(static_cast<unsigned char>(trimmed[end]))) ++end;
  return UpperCase(std::string_view(trimmed).substr(0, end));
}

bool IsClosedLiteral(std::string_view token) {
  if (token.size() < 2) return false;
  char close = token.front() == '[' ? ']' : token.front();
  for (size_t i = 1; i < token.size(); ++i) {
    // The first unescaped closing character must be the token's last: "'a''b'" is closed, while
    // "'a'b" and "'''" are not.
    if (token[i] != close) continue;
    if (i + 1 < token.size() && token[i + 1] == close) {
      ++i;
      continue;
    }
    return i == token.size() - 1;
  }
  return false;
}

std::string UnquoteLiteral(std::string_view token) {
  if (token.size() < 2) return std::string();
  char open = token.front();
  char close = open == '[' ? ']' : open;
  std::string_view body = token.substr(1);
  // The closing character is dropped only when present, so an unterminated literal still yields
  // its body.
  if (!body.empty() && body.back() == close) body.remove_suffix(1);
  std::string result;
  result.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    result += body[i];
    // A doubled closing character keeps one copy, so "[a]]b]" unquotes to "a]b".
    if (body[i] == close && i + 1 < body.size() && body[i + 1] == close) ++i;
  }
  return result;
}
