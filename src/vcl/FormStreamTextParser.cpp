// The text form read back into data, with the line of the first fault in every error.
#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "vcl/FormStream.h"
#include "vcl/FormStreamDetail.h"

using formstream::kMaxDepth;
using formstream::SmallestIntegerType;

// ---- text to data ----

namespace {

// End is both the kind of an empty token and the marker Scan sets once the text is used up.
enum class TTokenKind { End, Ident, Integer, Float, String, Symbol };

// Scan rebuilds this record from scratch for each token, so fields left over from the previous
// token never leak into the next one.
struct TToken {
  TTokenKind Kind = TTokenKind::End;
  std::string Text;     // identifier, symbol, string bytes
  std::u16string Wide;  // string as wide characters, when one is beyond 255
  bool IsWide = false;
  int64_t Int = 0;
  double Float = 0;
  // Set together with a Float kind; FloatValue turns it into vaSingle, vaCurrency or vaDate, and
  // with no suffix the value is vaExtended.
  char Suffix = 0;  // 's', 'c' or 'd' after a number
  int Line = 1;
};

class TTextParser {
 public:
  // Scans the first token at once, so Object can inspect token_ immediately.
  explicit TTextParser(std::string_view text) : text_(text) { Next(); }

  TFormObject Object() {
    Enter();
    TFormObject object;
    // The keyword picks the flags. "object" leaves them at zero, and any other word fails, so the
    // text must open with one of the three keywords.
    if (IsIdent("inherited")) {
      object.Flags = ffInherited;
    } else if (IsIdent("inline")) {
      object.Flags = ffInline;
    } else if (!IsIdent("object")) {
      Fail("'object' expected");
    }
    Next();
    // "Name: Class" gives both parts; a lone identifier is taken as the class, which leaves the
    // component unnamed.
    std::string first = TakeIdent("a component name or class");
    if (IsSymbol(':')) {
      Next();
      object.Name = first;
      object.ClassName = TakeIdent("a class name");
    } else {
      object.ClassName = first;
    }
    // An optional "[n]" after the class stores the child position and sets ffChildPos.
    if (IsSymbol('[')) {
      Next();
      object.Flags |= ffChildPos;
      object.ChildPos = TakeInteger();
      Expect(']');
    }
    // Properties and child objects may be mixed in any order. A nested keyword starts a recursive
    // Object call; anything else must be a property.
    while (!IsIdent("end")) {
      if (IsIdent("object") || IsIdent("inherited") || IsIdent("inline")) {
        object.Children.push_back(Object());
      } else {
        object.Properties.push_back(Property());
      }
    }
    Next();
    // Balances the Enter at the start, so depth_ counts only the objects and values still open.
    --depth_;
    return object;
  }

  void ExpectEnd() {
    if (token_.Kind != TTokenKind::End) Fail("end of text expected");
  }

 private:
  // The line reported is that of the current token, the one where parsing stopped.
  [[noreturn]] void Fail(const std::string& what) const {
    throw EParserError(fmt::format("{} on line {}", what, token_.Line));
  }

  // Each nested Object or Value enters one level deeper. Going past kMaxDepth throws before the
  // recursion can exhaust the stack.
  void Enter() {
    if (++depth_ > kMaxDepth) Fail("nesting too deep");
  }

  bool IsIdent(std::string_view word) const {
    return token_.Kind == TTokenKind::Ident && SameText(token_.Text, word);
  }
  // Reading Text[0] is safe because Scan always gives a Symbol token exactly one character.
  bool IsSymbol(char c) const { return token_.Kind == TTokenKind::Symbol && token_.Text[0] == c; }

  void Expect(char c) {
    if (!IsSymbol(c)) Fail(fmt::format("'{}' expected", c));
    Next();
  }

  std::string TakeIdent(const char* what) {
    if (token_.Kind != TTokenKind::Ident) Fail(fmt::format("{} expected", what));
    std::string text = token_.Text;
    Next();
    return text;
  }

  int64_t TakeInteger() {
    if (token_.Kind != TTokenKind::Integer) Fail("a number expected");
    int64_t value = token_.Int;
    Next();
    return value;
  }

  TFormProperty Property() {
    TFormProperty property;
    property.Name = TakeIdent("a property name");
    Expect('=');
    property.Value = Value();
    return property;
  }

  // Chooses the value's shape from the kind of the current token; symbols lead to sets, lists,
  // collections or binary data.
  TFormValue Value() {
    Enter();
    TFormValue value;
    switch (token_.Kind) {
      case TTokenKind::Integer:
        // Stores the integer in the narrowest type that holds it; for example 300 becomes vaInt16
        // and -129 also becomes vaInt16.
        value.Type = SmallestIntegerType(token_.Int);
        value.Int = token_.Int;
        Next();
        break;
      case TTokenKind::Float:
        value = FloatValue();
        break;
      case TTokenKind::String:
        value = StringValue();
        break;
      case TTokenKind::Ident: {
        std::string ident = TakeIdent("a value");
        // The four literal words match without regard to case, so "TRUE" is vaTrue. Any other
        // identifier is kept as vaIdent text.
        if (SameText(ident, "False"))
          value.Type = vaFalse;
        else if (SameText(ident, "True"))
          value.Type = vaTrue;
        else if (SameText(ident, "nil"))
          value.Type = vaNil;
        else if (SameText(ident, "Null"))
          value.Type = vaNull;
        else {
          value.Type = vaIdent;
          value.Text = ident;
        }
        break;
      }
      case TTokenKind::Symbol:
        value = CompoundValue();
        break;
      // Reached only when the text ends where a value should start.
      case TTokenKind::End:
        Fail("a value expected");
    }
    --depth_;
    return value;
  }

  TFormValue FloatValue() {
    TFormValue value;
    value.Float = token_.Float;
    switch (token_.Suffix) {
      case 's':
        value.Type = vaSingle;
        break;
      case 'd':
        value.Type = vaDate;
        break;
      case 'c':
        value.Type = vaCurrency;
        // A currency value is also kept as a fixed-point integer scaled by 10000; for example 1.5c
        // gives Int 15000.
        value.Int = static_cast<int64_t>(std::llround(token_.Float * 10000.0));
        break;
      default:
        value.Type = vaExtended;
    }
    Next();
    return value;
  }

  // Joins string tokens separated by '+'. Once any piece is wide, the whole result becomes
  // vaWString; otherwise it stays bytes.
  TFormValue StringValue() {
    std::string bytes;
    std::u16string wide;
    bool isWide = false;
    for (;;) {
      // On the first wide piece, the bytes gathered so far are moved into the wide buffer so that
      // the earlier pieces keep their place.
      if (token_.IsWide && !isWide) {
        isWide = true;
        wide.assign(bytes.begin(), bytes.end());
      }
      if (isWide) {
        if (token_.IsWide) {
          wide += token_.Wide;
        } else {
          wide.append(token_.Text.begin(), token_.Text.end());
        }
      } else {
        bytes += token_.Text;
      }
      Next();
      if (!IsSymbol('+')) break;
      Next();
      if (token_.Kind != TTokenKind::String) Fail("a string expected after '+'");
    }
    TFormValue value;
    if (isWide) {
      value.Type = vaWString;
      value.Wide = std::move(wide);
    } else {
      // More than 255 bytes needs the long form; for example 256 bytes gives vaLString and 255
      // bytes gives vaString.
      value.Type = bytes.size() > 255 ? vaLString : vaString;
      value.Text = std::move(bytes);
    }
    return value;
  }

  TFormValue CompoundValue() {
    TFormValue value;
    char symbol = token_.Text[0];
    // Binary data is read straight from the raw text after the '{'. For that reason this branch
    // runs before Next, which would tokenize the hex digits.
    if (symbol == '{') {
      value.Type = vaBinary;
      value.Text = HexBytes();
      return value;
    }
    if (symbol != '[' && symbol != '(' && symbol != '<')
      Fail(fmt::format("unexpected '{}'", symbol));
    Next();
    switch (symbol) {
      case '[':
        value.Type = vaSet;
        // Both "[]" and a trailing comma such as "[a,]" are accepted, because the loop checks for
        // ']' again after each comma.
        while (!IsSymbol(']')) {
          value.Names.push_back(TakeIdent("a set element"));
          if (IsSymbol(','))
            Next();
          else if (!IsSymbol(']'))
            Fail("',' or ']' expected");
        }
        Next();
        break;
      case '(':
        // A list holds any values, each read by a recursive Value call, up to the closing ')'.
        value.Type = vaList;
        while (!IsSymbol(')')) value.Items.push_back(Value());
        Next();
        break;
      case '<':
        // A collection is a series of "item ... end" blocks up to the closing '>'.
        value.Type = vaCollection;
        while (!IsSymbol('>')) value.Collection.push_back(CollectionItem());
        Next();
        break;
      default:
        Fail(fmt::format("unexpected '{}'", symbol));
    }
    return value;
  }

  TFormCollectionItem CollectionItem() {
    if (!IsIdent("item")) Fail("'item' expected");
    Next();
    TFormCollectionItem item;
    // An optional "[n]" gives the item an order value, typed by size just as plain integers are.
    if (IsSymbol('[')) {
      Next();
      TFormValue order;
      order.Int = TakeInteger();
      order.Type = SmallestIntegerType(order.Int);
      item.Order = order;
      Expect(']');
    }
    while (!IsIdent("end")) item.Properties.push_back(Property());
    Next();
    return item;
  }

  // The hex digits up to '}', read straight from the text (whitespace between them).
  std::string HexBytes() {
    std::string bytes;
    int high = -1;
    // Starts just past the '{' token. Newlines are counted here because SkipBlanks never sees this
    // text.
    pos_ = tokenEnd_;
    for (;; ++pos_) {
      if (pos_ >= text_.size()) Fail("'}' expected");
      char c = text_[pos_];
      if (c == '}') break;
      if (c == '\n') ++line_;
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      int digit = HexDigit(c);
      if (digit < 0) Fail("a hexadecimal digit expected");
      if (high < 0) {
        high = digit;
      } else {
        // Two digits make one byte, high digit first; for example "4A" gives 74.
        bytes.push_back(static_cast<char>(high * 16 + digit));
        high = -1;
      }
    }
    if (high >= 0) Fail("an even number of hexadecimal digits expected");
    // Steps over the '}' and calls Scan directly, because pos_ is already where the next token
    // starts.
    ++pos_;
    Scan();
    return bytes;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Scanning resumes where the current token ended.
  void Next() {
    pos_ = tokenEnd_;
    Scan();
  }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') ++line_;
      if (!std::isspace(static_cast<unsigned char>(c))) break;
      ++pos_;
    }
  }

  // The line is recorded after the blanks are skipped, so errors point at the token itself.
  // Identifiers may contain '.', so "Font.Name" is a single token.
  void Scan() {
    SkipBlanks();
    token_ = TToken{};
    token_.Line = line_;
    if (pos_ >= text_.size()) {
      tokenEnd_ = pos_;
      return;
    }
    char c = text_[pos_];
    size_t p = pos_;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (p < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[p])) ||
                                  text_[p] == '_' || text_[p] == '.'))
        ++p;
      token_.Kind = TTokenKind::Ident;
      token_.Text = std::string(text_.substr(pos_, p - pos_));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
      p = ScanNumber(p);
    } else if (c == '\'' || c == '#') {
      p = ScanString(p);
    } else {
      token_.Kind = TTokenKind::Symbol;
      token_.Text = std::string(1, c);
      ++p;
    }
    tokenEnd_ = p;
  }

  // A '$' number takes at most 16 hex digits. A decimal number may have a '-', a '.' and an
  // exponent with a sign, and a trailing s, c or d in either case makes it a float; for example
  // "12d" is read as 12 with a date suffix.
  size_t ScanNumber(size_t p) {
    size_t start = p;
    if (text_[p] == '$') {
      ++p;
      uint64_t value = 0;
      size_t digits = 0;
      while (p < text_.size() && HexDigit(text_[p]) >= 0) {
        value = value * 16 + static_cast<uint64_t>(HexDigit(text_[p++]));
        if (++digits > 16) Fail("number too large");
      }
      if (digits == 0) Fail("a hexadecimal number expected");
      token_.Kind = TTokenKind::Integer;
      token_.Int = static_cast<int64_t>(value);
      return p;
    }
    if (text_[p] == '-') ++p;
    bool isFloat = false;
    while (p < text_.size()) {
      char c = text_[p];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++p;
      } else if (c == '.' || c == 'e' || c == 'E') {
        isFloat = true;
        ++p;
        if ((c == 'e' || c == 'E') && p < text_.size() && (text_[p] == '-' || text_[p] == '+')) ++p;
      } else {
        break;
      }
    }
    std::string number(text_.substr(start, p - start));
    if (number == "-") Fail("a number expected");
    char suffix = p < text_.size()
                      ? static_cast<char>(std::tolower(static_cast<unsigned char>(text_[p])))
                      : 0;
    if (suffix == 's' || suffix == 'c' || suffix == 'd') {
      isFloat = true;
      token_.Suffix = suffix;
      ++p;
    }
    errno = 0;
    char* end = nullptr;
    if (isFloat) {
      token_.Kind = TTokenKind::Float;
      token_.Float = std::strtod(number.c_str(), &end);
    } else {
      token_.Kind = TTokenKind::Integer;
      token_.Int = std::strtoll(number.c_str(), &end, 10);
    }
    // strtod or strtoll must use up the whole text, so something like "1.2.3" fails; ERANGE
    // rejects a value that overflows.
    if (end != number.c_str() + number.size() || errno == ERANGE)
      Fail(fmt::format("invalid number {}", number));
    return p;
  }

  // Quoted runs and #codes that follow each other with no blanks form one token; for example
  // 'a'#13#10'b' is four characters. A doubled quote stands for a single quote, and a newline
  // inside quotes fails.
  size_t ScanString(size_t p) {
    token_.Kind = TTokenKind::String;
    std::u16string wide;
    while (p < text_.size() && (text_[p] == '\'' || text_[p] == '#')) {
      if (text_[p] == '#') {
        ++p;
        uint32_t code = 0;
        size_t digits = 0;
        while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) {
          code = code * 10 + static_cast<uint32_t>(text_[p++] - '0');
          // Codes are limited to 65535, the range of one char16_t.
          if (++digits > 5 || code > 0xFFFF) Fail("character code too large");
        }
        if (digits == 0) Fail("a character code expected after '#'");
        wide.push_back(static_cast<char16_t>(code));
        // A code above 255 does not fit in a byte, so the token is marked wide and keeps its
        // characters in Wide instead of Text.
        if (code > 255) token_.IsWide = true;
        continue;
      }
      ++p;
      for (;;) {
        if (p >= text_.size() || text_[p] == '\n') Fail("unterminated string");
        if (text_[p] == '\'') {
          if (p + 1 < text_.size() && text_[p + 1] == '\'') {
            wide.push_back(u'\'');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        wide.push_back(static_cast<unsigned char>(text_[p++]));
      }
    }
    if (token_.IsWide) {
      token_.Wide = std::move(wide);
    } else {
      token_.Text.assign(wide.begin(), wide.end());
    }
    return p;
  }

  // pos_ is where scanning begins, and tokenEnd_ is just past token_. line_ counts the newlines
  // passed, and depth_ counts the Object and Value calls still open.
  std::string_view text_;
  size_t pos_ = 0;
  size_t tokenEnd_ = 0;
  int line_ = 1;
  int depth_ = 0;
  TToken token_;
};

}  // namespace

// The text must hold exactly one object with nothing after it; ExpectEnd fails on any further
// token.
TFormObject ParseFormText(std::string_view text) {
  TTextParser parser(text);
  TFormObject object = parser.Object();
  parser.ExpectEnd();
  return object;
}

// The text is fully parsed before WriteFormObject runs, so a parse error throws before anything is
// written to output.
void ObjectTextToBinary(std::string_view text, TStream& output) {
  WriteFormObject(output, ParseFormText(text));
}
