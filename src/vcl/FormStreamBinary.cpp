// The binary form format: typed values written and read, and a whole stream as data.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/CodePage.h"
#include "vcl/FormStream.h"
#include "vcl/FormStreamDetail.h"

using formstream::InvalidValue;
using formstream::IsIntegerType;
using formstream::kMaxDepth;
using formstream::SmallestIntegerType;
using formstream::StringOf;

namespace {

// ---- ten-byte extended floats ----

std::array<uint8_t, 10> DoubleToExtended(double value) {
  // Packs a double into the ten-byte extended layout: eight mantissa bytes, low byte first, with
  // the integer bit stored explicitly at bit 63, then a 15-bit exponent biased by 16383 with the
  // sign in its top bit. Zero keeps exponent and mantissa at 0, so -0.0 comes out as exponent
  // 0x8000 only.
  std::array<uint8_t, 10> bytes{};
  uint64_t mantissa = 0;
  uint16_t exponent = 0;
  bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    // frexp splits the magnitude so that fraction lies in [0.5, 1). Scaling it by 2^64 puts its
    // leading bit at bit 63, and that fits a uint64 because fraction stays below 1. For 1.0, frexp
    // gives 0.5 and e = 1, so the mantissa is 0x8000000000000000 and the exponent is 1 - 1 + 16383
    // = 0x3FFF.
    double fraction = std::frexp(std::fabs(value), &e);  // [0.5, 1) * 2^e
    mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    exponent = static_cast<uint16_t>(e - 1 + 16383);
  }
  if (negative) exponent |= 0x8000;
  for (int i = 0; i < 8; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(mantissa >> (8 * i));
  bytes[8] = static_cast<uint8_t>(exponent & 0xFF);
  bytes[9] = static_cast<uint8_t>(exponent >> 8);
  return bytes;
}

// Reverses DoubleToExtended. The mantissa bytes are read from the top down so that byte 7 ends up
// highest, and the sign is taken from the top bit of the exponent word.
double ExtendedToDouble(const std::array<uint8_t, 10>& bytes) {
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[static_cast<size_t>(i)];
  uint16_t raw = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  bool negative = (raw & 0x8000) != 0;
  int exponent = raw & 0x7FFF;
  double value;
  if (exponent == 0x7FFF) {
    // Shifting out the explicit integer bit leaves only the fraction bits. All zero means
    // infinity, anything else means NaN.
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else {
    // The value is the mantissa times 2^(exponent - 16383 - 63). For mantissa 2^63 and exponent
    // 0x3FFF this gives exactly 1.0. Exponent 0 is treated as 1, as for denormal extendeds, and
    // ldexp turns values outside the double range into infinity or zero.
    value = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  }
  return negative ? -value : value;
}

// ---- wide texts ----

std::wstring ToWide(std::u16string_view text) {
  std::wstring wide;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // For the pair D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    wide.push_back(static_cast<wchar_t>(c));
  }
  return wide;
}

}  // namespace

// A string value in the program's own 8-bit code page.
std::string formstream::StringOf(const TFormValue& value) {
  // Plain and long strings are already in the 8-bit code page. UTF-8 text (code page 65001) and
  // wide text are converted to the active code page, and any other tag goes to InvalidValue.
  switch (value.Type) {
    case vaString:
    case vaLString:
      return value.Text;
    case vaUTF8String:
      return ConvertCodePage(value.Text, 65001, GetACP());
    case vaWString:
      return WideToAnsi(ToWide(value.Wide), GetACP());
    default:
      InvalidValue();
  }
}

// ---- TWriter ----

void TWriter::WriteValue(TValueType value) {
  auto byte = static_cast<uint8_t>(value);
  WriteRaw(&byte, 1);
}

// SmallestIntegerType picks the tag, and the value is then cast to that width and written in host
// byte order. For example, 100 takes one byte after vaInt8, and 40000 takes four bytes after
// vaInt32.
void TWriter::WriteInteger(int64_t value) {
  TValueType type = SmallestIntegerType(value);
  WriteValue(type);
  switch (type) {
    case vaInt8: {
      auto v = static_cast<int8_t>(value);
      WriteRaw(&v, 1);
      break;
    }
    case vaInt16: {
      auto v = static_cast<int16_t>(value);
      WriteRaw(&v, 2);
      break;
    }
    case vaInt32: {
      auto v = static_cast<int32_t>(value);
      WriteRaw(&v, 4);
      break;
    }
    default:
      WriteRaw(&value, 8);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

// Up to 255 bytes fit the one-byte length of WriteStr. Longer text gets vaLString and a four-byte
// length, so 300 bytes become the tag, the length 300 and the bytes.
void TWriter::WriteString(std::string_view value) {
  if (value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(value);
    return;
  }
  if (value.size() > std::numeric_limits<int32_t>::max())
    throw EWriteError("String too long for a form stream");
  WriteValue(vaLString);
  auto length = static_cast<uint32_t>(value.size());
  WriteRaw(&length, 4);
  WriteRaw(value.data(), value.size());
}

// The bytes go out as given, without code-page conversion, after a four-byte length.
void TWriter::WriteUTF8String(std::string_view value) {
  WriteValue(vaUTF8String);
  auto length = static_cast<uint32_t>(value.size());
  WriteRaw(&length, 4);
  WriteRaw(value.data(), value.size());
}

// The length counts UTF-16 units, not bytes. Each unit is written low byte first whatever the host
// order, and ReadWideChars assembles it the same way.
void TWriter::WriteWideString(std::u16string_view value) {
  WriteValue(vaWString);
  auto length = static_cast<uint32_t>(value.size());
  WriteRaw(&length, 4);
  for (char16_t c : value) {
    uint8_t pair[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    WriteRaw(pair, 2);
  }
}

// SameText makes the match case-insensitive, so "TRUE" is stored as the bare vaTrue tag and
// ReadIdent gives it back as "True".
void TWriter::WriteIdent(std::string_view ident) {
  if (SameText(ident, "False")) return WriteValue(vaFalse);
  if (SameText(ident, "True")) return WriteValue(vaTrue);
  if (SameText(ident, "nil")) return WriteValue(vaNil);
  if (SameText(ident, "Null")) return WriteValue(vaNull);
  WriteValue(vaIdent);
  WriteStr(ident);
}

void TWriter::WriteFloat(double value) {
  WriteValue(vaExtended);
  auto bytes = DoubleToExtended(value);
  WriteRaw(bytes.data(), bytes.size());
}

void TWriter::WriteSingle(float value) {
  WriteValue(vaSingle);
  WriteRaw(&value, 4);
}

void TWriter::WriteDouble(double value) {
  WriteValue(vaDouble);
  WriteRaw(&value, 8);
}

void TWriter::WriteDate(double value) {
  WriteValue(vaDate);
  WriteRaw(&value, 8);
}

void TWriter::WriteCurrency(int64_t scaledBy10000) {
  WriteValue(vaCurrency);
  WriteRaw(&scaledBy10000, 8);
}

void TWriter::WriteBinary(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > std::numeric_limits<int32_t>::max())
    throw EWriteError("Binary value too long for a form stream");
  WriteValue(vaBinary);
  auto length = static_cast<uint32_t>(bytes.size());
  WriteRaw(&length, 4);
  WriteRaw(bytes.data(), bytes.size());
}

// Each element is a short string and the list ends with an empty one. An empty element name would
// therefore end the set early on reading, so it is refused here.
void TWriter::WriteSet(const std::vector<std::string>& names) {
  WriteValue(vaSet);
  for (const std::string& name : names) {
    if (name.empty()) throw EWriteError("A set element needs a name");
    WriteStr(name);
  }
  WriteStr("");
}

// The one-byte length limits names to 255 bytes. The error shows only the first 40 characters.
void TWriter::WriteStr(std::string_view value) {
  if (value.size() > 255)
    throw EWriteError(fmt::format("Name too long for a form stream: {:.40}...", value));
  auto length = static_cast<uint8_t>(value.size());
  WriteRaw(&length, 1);
  WriteRaw(value.data(), value.size());
}

void TWriter::WriteSignature() { WriteRaw(kFormSignature, 4); }

// With no flags nothing is written, and the reader sees the class name's length byte first.
// Otherwise the byte's high nibble 0xF marks the prefix, and the child position follows only when
// ffChildPos is set.
void TWriter::WritePrefix(uint8_t flags, int childPos) {
  if (flags == 0) return;
  auto byte = static_cast<uint8_t>(0xF0 | flags);
  WriteRaw(&byte, 1);
  if (flags & ffChildPos) WriteInteger(childPos);
}

// The writer has no use for the read procedure. When there is data, the prefixed name goes out and
// writeData must write the value itself through this writer.
void TWriter::DefineProperty(const std::string& name, const TReaderProc&,
                             const TWriterProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WriteStr(prefix_ + name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
  // The procedure writes into a memory stream first, so the byte count is known for the vaBinary
  // length.
  if (!hasData || !writeData) return;
  WriteStr(prefix_ + name);
  TMemoryStream data;
  writeData(data);
  WriteBinary(data.Bytes());
}

// ---- TReader ----

TValueType TReader::ReadValue() {
  // The tags run without gaps from vaNull (0) to vaDouble (21), so every byte above 21 is unknown.
  uint8_t tag = ReadRaw<uint8_t>();
  if (tag > vaDouble)
    throw EReadError(fmt::format("Invalid property value: unknown value tag {}", tag));
  return static_cast<TValueType>(tag);
}

// Peeks by reading and then stepping back one byte. Unlike EndOfList, it still rejects an unknown
// tag.
TValueType TReader::NextValue() {
  TValueType type = ReadValue();
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return type;
}

// The byte is read raw, not through ReadValue, so that a name length above 21 is not rejected as a
// bad tag.
bool TReader::EndOfList() {
  uint8_t tag = ReadRaw<uint8_t>();
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return tag == vaNull;
}

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) InvalidValue();
}

// Each width is read at its own size and sign-extended into the int64 result. Any non-integer tag
// goes to InvalidValue.
int64_t TReader::ReadIntegerOf(TValueType type) {
  switch (type) {
    case vaInt8:
      return ReadRaw<int8_t>();
    case vaInt16:
      return ReadRaw<int16_t>();
    case vaInt32:
      return ReadRaw<int32_t>();
    case vaInt64:
      return ReadRaw<int64_t>();
    default:
      InvalidValue();
  }
}

// vaInt64 is refused because it may not fit. The other three widths always fit int32, so the cast
// loses nothing.
int32_t TReader::ReadInteger() {
  TValueType type = ReadValue();
  if (type == vaInt64) InvalidValue();
  return static_cast<int32_t>(ReadIntegerOf(type));
}

int64_t TReader::ReadInt64() { return ReadIntegerOf(ReadValue()); }

bool TReader::ReadBoolean() {
  TValueType type = ReadValue();
  if (type != vaTrue && type != vaFalse) InvalidValue();
  return type == vaTrue;
}

uint32_t TReader::ReadLength() {
  uint32_t length = ReadRaw<uint32_t>();
  // A length beyond what the stream still holds is a damaged stream, not a reason to
  // allocate gigabytes.
  if (static_cast<int64_t>(length) > stream_.Remaining()) throw EReadError("Stream read error");
  return length;
}

std::string TReader::ReadLongBytes() {
  std::string bytes(ReadLength(), '\0');
  stream_.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

// Each unit takes two bytes, so the check doubles the count. It does so in int64 so that a count
// near 2^32 cannot wrap before the comparison.
std::u16string TReader::ReadWideChars() {
  uint32_t count = ReadRaw<uint32_t>();
  if (static_cast<int64_t>(count) * 2 > stream_.Remaining()) throw EReadError("Stream read error");
  std::u16string text(count, u'\0');
  for (char16_t& c : text) {
    uint8_t pair[2];
    stream_.ReadBuffer(pair, 2);
    c = static_cast<char16_t>(pair[0] | (pair[1] << 8));
  }
  return text;
}

// The length is one byte, so a short string never exceeds 255 bytes.
std::string TReader::ReadStr() {
  uint8_t length = ReadRaw<uint8_t>();
  std::string text(length, '\0');
  stream_.ReadBuffer(text.data(), length);
  return text;
}

// The value is built as a TFormValue so that StringOf does the code-page conversion. vaLString and
// vaUTF8String share the four-byte-length read and differ only in that conversion.
std::string TReader::ReadString() {
  TFormValue value;
  value.Type = ReadValue();
  switch (value.Type) {
    case vaString:
      value.Text = ReadStr();
      break;
    case vaLString:
    case vaUTF8String:
      value.Text = ReadLongBytes();
      break;
    case vaWString:
      value.Wide = ReadWideChars();
      break;
    default:
      InvalidValue();
  }
  return StringOf(value);
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      InvalidValue();
  }
}

// Currency is stored scaled by 10000, so 12345 reads as 1.2345. Integer tags fall to the default
// and are widened, and ReadIntegerOf rejects everything else.
double TReader::ReadFloatOf(TValueType type) {
  switch (type) {
    case vaExtended: {
      std::array<uint8_t, 10> bytes;
      stream_.ReadBuffer(bytes.data(), bytes.size());
      return ExtendedToDouble(bytes);
    }
    case vaSingle:
      return ReadRaw<float>();
    case vaDouble:
    case vaDate:
      return ReadRaw<double>();
    case vaCurrency:
      return static_cast<double>(ReadRaw<int64_t>()) / 10000.0;
    default:
      return static_cast<double>(ReadIntegerOf(type));
  }
}

double TReader::ReadFloat() { return ReadFloatOf(ReadValue()); }

std::vector<uint8_t> TReader::ReadBinary() {
  CheckValue(vaBinary);
  std::string bytes = ReadLongBytes();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> TReader::ReadSet() {
  CheckValue(vaSet);
  std::vector<std::string> names;
  for (std::string name = ReadStr(); !name.empty(); name = ReadStr())
    names.push_back(std::move(name));
  return names;
}

void TReader::ReadSignature() {
  char signature[4];
  // Read reports the count instead of raising, so a stream shorter than four bytes gets "Invalid
  // stream format" rather than "Stream read error".
  if (stream_.Read(signature, 4) != 4 || std::memcmp(signature, kFormSignature, 4) != 0) {
    throw EReadError("Invalid stream format");
  }
}

// The value is parsed in full and discarded, so nested lists, sets and collections are skipped
// with the same checks as a real read.
void TReader::SkipValue() { ReadFormValue(*this); }

// ---- binary stream to data ----

struct TFormParser {
  TReader& Reader;
  int Depth = 0;

  void Enter() {
    if (++Depth > kMaxDepth) throw EReadError("Invalid stream format: nesting too deep");
  }

  // ReadValue has already rejected unknown tags, so the switch covers every tag the format has.
  // Binary bytes are kept in Text like long strings.
  TFormValue Value() {
    Enter();
    TFormValue value;
    value.Type = Reader.ReadValue();
    switch (value.Type) {
      case vaNull:
      case vaFalse:
      case vaTrue:
      case vaNil:
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        value.Int = Reader.ReadIntegerOf(value.Type);
        break;
      case vaCurrency:
        value.Int = Reader.ReadRaw<int64_t>();
        break;
      case vaExtended:
      case vaSingle:
      case vaDouble:
      case vaDate:
        value.Float = Reader.ReadFloatOf(value.Type);
        break;
      case vaString:
      case vaIdent:
        value.Text = Reader.ReadStr();
        break;
      case vaLString:
      case vaUTF8String:
      case vaBinary:
        value.Text = Reader.ReadLongBytes();
        break;
      case vaWString:
        value.Wide = Reader.ReadWideChars();
        break;
      case vaSet:
        for (std::string name = Reader.ReadStr(); !name.empty(); name = Reader.ReadStr())
          value.Names.push_back(name);
        break;
      case vaList:
        while (!Reader.EndOfList()) value.Items.push_back(Value());
        Reader.ReadListEnd();
        break;
      case vaCollection:
        value.Collection = Collection();
        break;
    }
    --Depth;
    return value;
  }

  // Each item is an optional integer order value, then a vaList and the item's properties ended by
  // vaNull. A final vaNull ends the collection.
  std::vector<TFormCollectionItem> Collection() {
    std::vector<TFormCollectionItem> items;
    while (!Reader.EndOfList()) {
      TFormCollectionItem item;
      if (IsIntegerType(Reader.NextValue())) item.Order = Value();
      Reader.ReadListBegin();
      item.Properties = Properties();
      items.push_back(std::move(item));
    }
    Reader.ReadListEnd();
    return items;
  }

  // Name-value pairs run until a zero byte. The value of each pair goes through Value, so a nested
  // list or collection counts towards the depth limit.
  std::vector<TFormProperty> Properties() {
    std::vector<TFormProperty> properties;
    while (!Reader.EndOfList()) {
      TFormProperty property;
      property.Name = Reader.ReadStr();
      if (property.Name.empty())
        throw EReadError("Invalid stream format: a property without a name");
      property.Value = Value();
      properties.push_back(std::move(property));
    }
    Reader.ReadListEnd();
    return properties;
  }

  TFormObject Object() {
    Enter();
    TFormObject object;
    // A header byte with the high nibble 0xF is a flags prefix, with the flags in the low nibble.
    // Any other byte already belongs to the class name, so the stream steps back to reread it as
    // its length.
    uint8_t first = Reader.ReadRaw<uint8_t>();
    if ((first & 0xF0) == 0xF0) {
      object.Flags = first & 0x0F;
      // Only the three known flag bits may be set. For example, a prefix byte of 0xF8 carries flag
      // bit 8 and is rejected.
      if (object.Flags & ~(ffInherited | ffChildPos | ffInline))
        throw EReadError("Invalid stream format");
      if (object.Flags & ffChildPos) object.ChildPos = Reader.ReadInt64();
    } else {
      Reader.Stream().Seek(-1, TSeekOrigin::soCurrent);
    }
    object.ClassName = Reader.ReadStr();
    if (object.ClassName.empty())
      throw EReadError("Invalid stream format: a component without a class name");
    object.Name = Reader.ReadStr();
    // The object's own properties come first, then the nested objects, each read by the same
    // method, until the object's end marker.
    object.Properties = Properties();
    while (!Reader.EndOfList()) object.Children.push_back(Object());
    Reader.ReadListEnd();
    --Depth;
    return object;
  }
};

TFormValue ReadFormValue(TReader& reader) {
  TFormParser parser{reader};
  return parser.Value();
}

// The signature comes first, then exactly one root object. The stream is left just past the root's
// end marker.
TFormObject ReadFormObject(TStream& stream) {
  TReader reader(stream);
  reader.ReadSignature();
  TFormParser parser{reader};
  return parser.Object();
}

// ---- data to binary stream ----

namespace {

// The tag the value came with is kept when it is wide enough, so a vaInt32 holding 5 still takes
// four bytes. A vaInt8 holding 1000 becomes vaInt16. The comparison relies on vaInt8 < vaInt16 <
// vaInt32 < vaInt64 in tag order.
void WriteTypedInteger(TWriter& writer, TValueType type, int64_t value) {
  // A value that does not fit the tag it came with is written in the width it needs.
  if (SmallestIntegerType(value) > type || !IsIntegerType(type)) type = SmallestIntegerType(value);
  writer.WriteValue(type);
  switch (type) {
    case vaInt8: {
      auto v = static_cast<int8_t>(value);
      writer.Stream().WriteBuffer(&v, 1);
      break;
    }
    case vaInt16: {
      auto v = static_cast<int16_t>(value);
      writer.Stream().WriteBuffer(&v, 2);
      break;
    }
    case vaInt32: {
      auto v = static_cast<int32_t>(value);
      writer.Stream().WriteBuffer(&v, 4);
      break;
    }
    default:
      writer.Stream().WriteBuffer(&value, 8);
  }
}

// Writes the tag, a four-byte length and the bytes unchanged. It serves vaLString, vaUTF8String
// and vaBinary.
void WriteLongBytes(TWriter& writer, TValueType type, const std::string& bytes) {
  writer.WriteValue(type);
  auto length = static_cast<uint32_t>(bytes.size());
  writer.Stream().WriteBuffer(&length, 4);
  writer.Stream().WriteBuffer(bytes.data(), bytes.size());
}

// The closing vaNull is the marker that TFormParser::Properties stops at.
void WriteProperties(TWriter& writer, const std::vector<TFormProperty>& properties) {
  for (const TFormProperty& property : properties) {
    writer.WriteStr(property.Name);
    WriteFormValue(writer, property.Value);
  }
  writer.WriteListEnd();
}

// Mirrors TFormParser::Object: optional prefix, class name, name, properties, children, end
// marker.
void WriteObject(TWriter& writer, const TFormObject& object) {
  writer.WritePrefix(object.Flags, static_cast<int>(object.ChildPos));
  writer.WriteStr(object.ClassName);
  writer.WriteStr(object.Name);
  WriteProperties(writer, object.Properties);
  for (const TFormObject& child : object.Children) WriteObject(writer, child);
  writer.WriteListEnd();
}

}  // namespace

// Writes each tag back in the shape TFormParser::Value reads it, so reading what this writes gives
// the same value.
void WriteFormValue(TWriter& writer, const TFormValue& value) {
  switch (value.Type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      writer.WriteValue(value.Type);
      break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      WriteTypedInteger(writer, value.Type, value.Int);
      break;
    case vaCurrency:
      writer.WriteCurrency(value.Int);
      break;
    case vaExtended:
      writer.WriteFloat(value.Float);
      break;
    case vaSingle:
      writer.WriteSingle(static_cast<float>(value.Float));
      break;
    case vaDouble:
      writer.WriteDouble(value.Float);
      break;
    case vaDate:
      writer.WriteDate(value.Float);
      break;
    case vaString:
      // A vaString longer than 255 bytes cannot carry a one-byte length, so it is written as
      // vaLString.
      if (value.Text.size() > 255) {
        WriteLongBytes(writer, vaLString, value.Text);
      } else {
        writer.WriteString(value.Text);
      }
      break;
    case vaIdent:
      // Written directly rather than through WriteIdent, so an identifier that reads "True" stays
      // vaIdent instead of becoming vaTrue.
      writer.WriteValue(vaIdent);
      writer.WriteStr(value.Text);
      break;
    case vaLString:
    case vaUTF8String:
    case vaBinary:
      WriteLongBytes(writer, value.Type, value.Text);
      break;
    case vaWString:
      writer.WriteWideString(value.Wide);
      break;
    case vaSet:
      writer.WriteSet(value.Names);
      break;
    case vaList:
      writer.WriteListBegin();
      for (const TFormValue& item : value.Items) WriteFormValue(writer, item);
      writer.WriteListEnd();
      break;
    case vaCollection:
      writer.WriteValue(vaCollection);
      for (const TFormCollectionItem& item : value.Collection) {
        // The order value, when present, comes before the item's vaList, which is what
        // TFormParser::Collection looks for with NextValue.
        if (item.Order) WriteFormValue(writer, *item.Order);
        writer.WriteListBegin();
        WriteProperties(writer, item.Properties);
      }
      writer.WriteListEnd();
      break;
  }
}

void WriteFormObject(TStream& stream, const TFormObject& object) {
  TWriter writer(stream);
  writer.WriteSignature();
  WriteObject(writer, object);
}

// Anything shorter than four bytes is not binary.
bool IsBinaryFormStream(std::string_view bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kFormSignature, 4) == 0;
}
