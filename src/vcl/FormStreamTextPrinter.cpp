// The text form of a form stream, as people read it: "object Name: TClass", one
// "Prop = value" line per property, "end".
#include <fmt/format.h>

#include <cmath>

#include "vcl/FormStream.h"

// ---- data to text ----

namespace {

std::string Indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

// Printable ASCII stays in quotes; every other byte (control characters, GB and BIG5
// bytes) is written as #n, so that the text is plain ASCII and reads back byte for byte.
std::string QuoteBytes(std::string_view bytes) {
  if (bytes.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (char c : bytes) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      if (!quoted) out += '\'';
      quoted = true;
      out += c;
      if (c == '\'') out += '\'';
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += fmt::format("#{}", static_cast<int>(code));
    }
  }
  if (quoted) out += '\'';
  return out;
}

std::string QuoteWide(std::u16string_view text) {
  if (text.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (char16_t c : text) {
    if (c >= 32 && c < 127) {
      if (!quoted) out += '\'';
      quoted = true;
      out += static_cast<char>(c);
      if (c == u'\'') out += '\'';
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += fmt::format("#{}", static_cast<int>(c));
    }
  }
  if (quoted) out += '\'';
  return out;
}

std::string FloatText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

std::string CurrencyText(int64_t scaled) {
  bool negative = scaled < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  return fmt::format("{}{}.{:04}c", negative ? "-" : "", magnitude / 10000, magnitude % 10000);
}

void AppendValue(std::string& out, const TFormValue& value, int level);

void AppendProperties(std::string& out, const std::vector<TFormProperty>& properties, int level) {
  for (const TFormProperty& property : properties) {
    out += Indent(level) + property.Name + " = ";
    AppendValue(out, property.Value, level);
    out += "\n";
  }
}

void AppendBinary(std::string& out, std::string_view bytes, int level) {
  out += "{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 32 == 0) out += "\n" + Indent(level + 1);
    out += fmt::format("{:02X}", static_cast<unsigned char>(bytes[i]));
  }
  out += "}";
}

void AppendValue(std::string& out, const TFormValue& value, int level) {
  switch (value.Type) {
    case vaNull:
      out += "Null";
      break;
    case vaFalse:
      out += "False";
      break;
    case vaTrue:
      out += "True";
      break;
    case vaNil:
      out += "nil";
      break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      out += std::to_string(value.Int);
      break;
    case vaCurrency:
      out += CurrencyText(value.Int);
      break;
    case vaExtended:
    case vaDouble:
      out += FloatText(value.Float);
      break;
    case vaSingle:
      out += FloatText(value.Float) + "s";
      break;
    case vaDate:
      out += FloatText(value.Float) + "d";
      break;
    case vaString:
    case vaLString:
    case vaUTF8String:
      out += QuoteBytes(value.Text);
      break;
    case vaWString:
      out += QuoteWide(value.Wide);
      break;
    case vaIdent:
      out += value.Text;
      break;
    case vaBinary:
      AppendBinary(out, value.Text, level);
      break;
    case vaSet: {
      out += "[";
      for (size_t i = 0; i < value.Names.size(); ++i) out += (i ? ", " : "") + value.Names[i];
      out += "]";
      break;
    }
    case vaList:
      out += "(";
      for (const TFormValue& item : value.Items) {
        out += "\n" + Indent(level + 1);
        AppendValue(out, item, level + 1);
      }
      out += ")";
      break;
    case vaCollection:
      out += "<";
      for (const TFormCollectionItem& item : value.Collection) {
        out += "\n" + Indent(level + 1) + "item";
        if (item.Order) out += fmt::format(" [{}]", item.Order->Int);
        out += "\n";
        AppendProperties(out, item.Properties, level + 2);
        out += Indent(level + 1) + "end";
      }
      out += ">";
      break;
  }
}

void AppendObject(std::string& out, const TFormObject& object, int level) {
  const char* keyword = (object.Flags & ffInline)      ? "inline"
                        : (object.Flags & ffInherited) ? "inherited"
                                                       : "object";
  out += Indent(level) + keyword + " ";
  if (!object.Name.empty()) out += object.Name + ": ";
  out += object.ClassName;
  if (object.Flags & ffChildPos) out += fmt::format(" [{}]", object.ChildPos);
  out += "\n";
  AppendProperties(out, object.Properties, level + 1);
  for (const TFormObject& child : object.Children) AppendObject(out, child, level + 1);
  out += Indent(level) + "end\n";
}

}  // namespace

std::string FormObjectToText(const TFormObject& object) {
  std::string out;
  AppendObject(out, object, 0);
  return out;
}

std::string ObjectBinaryToText(TStream& input) { return FormObjectToText(ReadFormObject(input)); }
