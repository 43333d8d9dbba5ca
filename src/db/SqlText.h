// Scanning SQL texts: string literals, ":name" parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text with every ":name" outside string literals ('...' and "...", with doubled
// quote characters inside) replaced by '?', and the names in order of appearance.
// "::" (a cast) is not a parameter. Comments ("--" to the end of the line, "/* */")
// hold no parameters either: the engine would not see a '?' there.
struct TParsedSQL {
  std::string Text;
  std::vector<std::string> Names;
};
TParsedSQL ParseParameters(std::string_view sql);

// The first word of a statement (trimmed, up to the first blank), in upper case.
std::string FirstWord(std::string_view sql);

// A lexical piece of a statement. The pieces of a text, joined, give the text back
// byte for byte, so a driver can rewrite some pieces and leave the rest untouched.
enum class TSqlTokenKind {
  Space,    // blanks and line breaks
  Comment,  // "-- ..." up to the line end, "/* ... */"
  Word,     // keyword or name; may hold '@', '#', '$' and multi-byte characters
  Number,
  String,      // '...'
  QuotedText,  // "..." (a name or a text, by dialect)
  Bracketed,   // [...]
  Parameter,   // '?' or ":name"
  Symbol,      // operators and punctuation; "<=", ">=", "<>", "!=", "==", "||", "::" whole
};

struct TSqlToken {
  TSqlTokenKind Kind;
  std::string_view Text;
};

// Cuts a statement into tokens. An unterminated literal runs to the end of the text,
// so that the engine reports it. Multi-byte characters (GB, BIG5) stay whole.
std::vector<TSqlToken> TokenizeSQL(std::string_view sql);

// Whether a quoted token ends with its closing quote (an unterminated literal runs to
// the end of the text).
bool IsClosedLiteral(std::string_view token);

// The content of a quoted token with its doubled quote characters made single
// ("'it''s'" -> "it's").
std::string UnquoteLiteral(std::string_view token);
