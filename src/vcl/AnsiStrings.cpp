/*
 * Implements the double-byte-aware text helpers by walking characters, not bytes. A lead byte and
 * the byte after it form one unit, so a trail byte is never folded to upper case and never taken
 * as the start of a match. A lead byte in the last position counts as a one-byte character.
 */
#include "vcl/AnsiStrings.h"

namespace {

// Walks the text a character at a time; the callback gets each character's bytes.
template <class F>
void ForEachChar(std::string_view text, F&& visit) {
  for (size_t i = 0; i < text.size();) {
    size_t length =
        IsDbcsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    visit(i, length);
    i += length;
  }
}

// Only one-byte characters fold: 'q' on its own becomes 'Q', while the same byte as the second
// half of a two-byte character stays unchanged.
unsigned char FoldedByte(std::string_view text, size_t i, size_t charLength) {
  auto c = static_cast<unsigned char>(text[i]);
  if (charLength == 1 && c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  return c;
}

// Both texts walked character by character; the folded bytes compared.
int CompareFolded(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    size_t la = IsDbcsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size() ? 2 : 1;
    size_t lb = IsDbcsLeadByte(static_cast<unsigned char>(b[j])) && j + 1 < b.size() ? 2 : 1;
    for (size_t k = 0; k < la && k < lb; ++k) {
      unsigned char ca = FoldedByte(a, i + k, la);
      unsigned char cb = FoldedByte(b, j + k, lb);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Equal bytes but different widths happen only with a lone lead byte at a text's end; the
    // one-byte character then sorts first.
    if (la != lb) return la < lb ? -1 : 1;
    i += la;
    j += lb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

std::string AnsiUpperCase(std::string_view text) {
  std::string result(text);
  ForEachChar(text, [&](size_t i, size_t length) {
    result[i] = static_cast<char>(FoldedByte(text, i, length));
  });
  return result;
}

int AnsiCompareText(std::string_view a, std::string_view b) { return CompareFolded(a, b); }

int AnsiCompareStr(std::string_view a, std::string_view b) {
  if (int folded = CompareFolded(a, b); folded != 0) return folded;
  // Same letters: lower case sorts first, so compare the raw bytes the other way round.
  int raw = a.compare(b);
  // A raw comparison puts 'A' (0x41) before 'a' (0x61), so its sign is flipped: "a" against "A"
  // gives -1.
  return raw < 0 ? 1 : (raw > 0 ? -1 : 0);
}

size_t AnsiPos(std::string_view text, std::string_view sub) {
  if (sub.empty()) return std::string_view::npos;
  size_t found = std::string_view::npos;
  ForEachChar(text, [&](size_t i, size_t) {
    if (found == std::string_view::npos && text.substr(i, sub.size()) == sub) found = i;
  });
  return found;
}
