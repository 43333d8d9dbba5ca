/*
 * Turns JSON text into a TVariant in three stages. CheckJsonDepth first bounds the nesting in one
 * pass over the raw text. nlohmann::json then parses the text, and its parse errors are rethrown
 * as std::invalid_argument. Convert finally walks the parsed tree recursively, re-encoding strings
 * from UTF-8 (65001) into the caller's code page.
 */
#include "BatchHost.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/CodePage.h"

namespace {

TVariant Convert(const nlohmann::json& value, unsigned codePage) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return TVariant::Null();
    case nlohmann::json::value_t::boolean:
      return TVariant(value.get<bool>());
    case nlohmann::json::value_t::string:
      return TVariant(ConvertCodePage(value.get<std::string>(), 65001, codePage));
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
      const double whole = value.get<double>();
      // The range test runs on a double, so large unsigned values cannot wrap. For example,
      // 3000000000 exceeds 2147483647 and becomes a Double, while -5 becomes an Integer.
      if (whole >= std::numeric_limits<int32_t>::min() &&
          whole <= std::numeric_limits<int32_t>::max())
        return TVariant(static_cast<int>(value.get<int64_t>()));
      return TVariant(whole);
    }
    case nlohmann::json::value_t::number_float:
      return TVariant(value.get<double>());
    case nlohmann::json::value_t::array: {
      std::vector<TVariant> items;
      items.reserve(value.size());
      for (const auto& item : value) items.push_back(Convert(item, codePage));
      return TVariant::ArrayOf(std::move(items));
    }
    // JSON objects, and any other type not handled above, throw.
    default:
      throw std::invalid_argument("JSON objects have no meaning here; use arrays, texts, numbers");
  }
}

// Refuses nesting deeper than JsonMaxDepth before anything is built: the parser keeps
// one value per open bracket and the conversion recurses once per level, so a hostile
// "[[[[..." would cost memory and stack in proportion to its length. One pass over the
// text, brackets inside strings not counted.
void CheckJsonDepth(std::string_view json) {
  int depth = 0;
  bool inString = false;
  for (size_t at = 0; at < json.size(); ++at) {
    const char c = json[at];
    if (inString) {
      if (c == '\\') {
        // A backslash skips the character after it, so an escaped quote does not end the string;
        // in "a\"[" the bracket still counts as string content.
        ++at;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Square and curly brackets share one counter, so the 65th open bracket of either kind
      // throws and reports its 1-based position.
      if (++depth > JsonMaxDepth) {
        throw std::invalid_argument(
            fmt::format("JSON nested deeper than {} levels (at character {}); the parameters need "
                        "only a few levels",
                        JsonMaxDepth, at + 1));
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

}  // namespace

TVariant JsonToVariant(const std::string& json, unsigned codePage) {
  // The depth check runs before parsing, so the parser never builds deeply nested input.
  CheckJsonDepth(json);
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::invalid_argument(std::string("malformed JSON: ") + e.what());
  }
  return Convert(parsed, codePage);
}
