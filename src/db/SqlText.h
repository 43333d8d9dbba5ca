// Scanning SQL texts: string literals, ":name" parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text with every ":name" outside string literals ('...' and "...", with doubled
// quote characters inside) replaced by '?', and the names in order of appearance.
// "::" (a cast) is not a parameter.
struct TParsedSQL {
  std::string Text;
  std::vector<std::string> Names;
};
TParsedSQL ParseParameters(std::string_view sql);

// The first word of a statement (trimmed, up to the first blank), in upper case.
std::string FirstWord(std::string_view sql);
