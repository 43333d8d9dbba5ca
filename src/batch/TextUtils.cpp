/*
 * Text and parameter helpers: cutting and extracting separated fields, replacement that cannot
 * loop, quote doubling, HTML escaping and reading parameter arrays. In the parameter reads, every
 * index is checked against the first-dimension bounds by CheckedElement before the element is
 * read.
 */
#include "batch/TextUtils.h"

#include "platform/SysUtils.h"

// Example: s "a,b,c" with separator "," gives token "a" and leaves s "b,c"; an empty separator
// counts as not found.
void CutToken(std::string& s, std::string_view separator, std::string& token) {
  const size_t p = separator.empty() ? std::string::npos : s.find(separator);
  if (p == std::string::npos) {
    token = std::move(s);
    s.clear();
    return;
  }
  token = s.substr(0, p);
  s.erase(0, p + separator.size());
}

std::string ExtractField(std::string_view s, std::string_view separator, int n) {
  // A field number below 1 gives empty text; with an empty separator the whole text is field 1 and
  // there is no other field.
  if (n < 1 || separator.empty()) return n == 1 ? std::string(s) : std::string();
  size_t start = 0;
  for (int field = 1;; ++field) {
    const size_t p = s.find(separator, start);
    if (field == n)
      return std::string(s.substr(start, p == std::string_view::npos ? p : p - start));
    if (p == std::string_view::npos) return {};
    start = p + separator.size();
  }
}

TVariant IIF(bool condition, const TVariant& a, const TVariant& b) { return condition ? a : b; }

std::string ReplaceAll(std::string_view s, std::string_view oldText, std::string_view newText,
                       bool trim) {
  std::string result(s);
  if (!oldText.empty() && !SameText(oldText, newText)) {
    if (newText.find(oldText) != std::string_view::npos) {
      // Searching again from the start would find the replacement itself forever:
      // replace each occurrence once, left to right.
      std::string out;
      size_t start = 0;
      // Example: "aba" with "a" replaced by "aa" gives "aabaa".
      for (size_t p; (p = result.find(oldText, start)) != std::string::npos;
           start = p + oldText.size()) {
        out.append(result, start, p - start);
        out.append(newText);
      }
      out.append(result, start, std::string::npos);
      result = std::move(out);
    } else {
      // The search restarts from the beginning after each replacement, so occurrences
      // that a replacement brings together are replaced too.
      for (size_t p; (p = result.find(oldText)) != std::string::npos;)
        result.replace(p, oldText.size(), newText);
    }
  }
  return trim ? Trim(result) : result;
}

std::string QuoteValue(std::string_view value, char quote) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    out.push_back(c);
    // Only doubles, adding no surrounding quotes: "it's" with ' gives "it''s".
    if (c == quote) out.push_back(c);
  }
  return out;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

namespace {

const TVariant& CheckedElement(const TVariant& array, int index) {
  if (index < array.LowBound(1) || index > array.HighBound(1))
    throw EVariantBadIndexError("Variant or safe array index out of bounds");
  return array.At({index});
}

TVariant EmptyTextOr(const TVariant& value) {
  return value.IsEmptyOrNull() ? TVariant(std::string()) : value;
}

TVariant NestedRead(const TVariant& element, int s, int t) {
  const TVariant& entry = CheckedElement(element, s);
  if (t == -1) return entry;
  if (entry.IsArray()) {
    const int high = entry.HighBound(1);
    // Example: with upper bound 3, t 7 reads element 3 and t -2 reads element 0.
    const int clamped = t < 0 ? 0 : (t > high ? high : t);
    return CheckedElement(entry, clamped);
  }
  // A scalar entry ignores t; Empty or Null comes back as empty text.
  return EmptyTextOr(entry);
}

}  // namespace

TVariant GetParamValue(const TVariant& params, uint16_t index, int subIndex1, int subIndex2) {
  const TVariant& element = CheckedElement(params, index);
  if (subIndex1 == -1) return element;
  if (!element.IsArray()) return EmptyTextOr(element);

  const std::string marker = CheckedElement(element, 0).AsString();
  // When element 0 is one of the two one-character markers, the first sub-index is moved into
  // range: 0 becomes 1, and the upper bound + 1 becomes the upper bound (with bound 4, 5 reads 4).
  const bool clamp = marker == std::string(1, '\x05') || marker == std::string(1, '\x04');
  int s = subIndex1;
  if (clamp) {
    if (s == 0) s = 1;
    if (s == element.HighBound(1) + 1) s = element.HighBound(1);
  }
  // With this marker the element is read directly and subIndex2 is ignored.
  if (marker == std::string(1, '\x04')) return CheckedElement(element, s);
  return NestedRead(element, s, subIndex2);
}
