/*
 * Converts forms between the tagged binary form stream, an in-memory tree of TFormObject and
 * TFormValue, and an indented text syntax, and moves live components to and from the binary
 * stream. TWriter and TReader encode single tagged values; TFormParser reads a stream into the
 * tree, WriteFormObject writes it back, AppendObject prints it and TTextParser parses the text.
 * Writing a component walks its published properties straight onto the stream, while reading
 * parses the whole stream first, then TComponentReader creates children and sets properties.
 * References are collected on the way and resolved once every component exists, before any Loaded
 * hook runs.
 */
#include "vcl/FormStream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "platform/CodePage.h"
#include "vcl/Collection.h"
#include "vcl/ComponentState.h"
#include "vcl/Controls.h"
#include "vcl/TypInfo.h"

namespace {

// Nesting deeper than this is no form a person made: refuse it rather than recurse on.
constexpr int kMaxDepth = 64;

// Every mismatch between a stream value and what the caller asked for ends here with the same
// message.
[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// ---- ten-byte extended floats ----

std::array<uint8_t, 10> DoubleToExtended(double value) {
  // The result is the ten-byte extended layout: eight mantissa bytes, low byte first, with an
  // explicit leading 1 bit, then a 15-bit exponent biased by 16383 with the sign in its top bit.
  // Zero leaves every byte 0 apart from the sign.
  std::array<uint8_t, 10> bytes{};
  uint64_t mantissa = 0;
  uint16_t exponent = 0;
  bool negative = std::signbit(value);
  // NaN gets the top two mantissa bits and infinity only the top bit, both with an all-ones
  // exponent; ExtendedToDouble tells them apart by the same bits.
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    // Example: 1.0 gives fraction 0.5 and e = 1, so mantissa = 0.5 * 2^64 = 2^63 (only the top bit
    // set) and exponent = 1 - 1 + 16383 = 16383. Because fraction is at least 0.5 and below 1, the
    // scaled mantissa has bit 63 set and fits in 64 bits.
    double fraction = std::frexp(std::fabs(value), &e);  // [0.5, 1) * 2^e
    mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    exponent = static_cast<uint16_t>(e - 1 + 16383);
  }
  if (negative) exponent |= 0x8000;
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(mantissa >> (8 * i));
  bytes[8] = static_cast<uint8_t>(exponent & 0xFF);
  bytes[9] = static_cast<uint8_t>(exponent >> 8);
  return bytes;
}

double ExtendedToDouble(const std::array<uint8_t, 10>& bytes) {
  uint64_t mantissa = 0;
  // Mantissa bytes are stored low first, so the loop starts at byte 7 and shifts each earlier byte
  // in below it.
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[static_cast<size_t>(i)];
  uint16_t raw = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  bool negative = (raw & 0x8000) != 0;
  int exponent = raw & 0x7FFF;
  double value;
  if (exponent == 0x7FFF) {
    // Shifting out bit 63 leaves zero only for infinity's pattern; any lower bit set means NaN.
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else {
    // The value is mantissa * 2^(exponent - 16383 - 63), the binary point sitting just after bit
    // 63; for 1.0 that is 2^63 * 2^-63 = 1. An exponent of 0 is taken as 1, as the extended format
    // does for denormals.
    value = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  }
  return negative ? -value : value;
}

// ---- wide texts ----

std::wstring ToWide(std::u16string_view text) {
  // A UTF-16 pair is merged into one code point, so D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
  // = 0x1F600; a lone surrogate is copied through as its own value.
  std::wstring wide;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    wide.push_back(static_cast<wchar_t>(c));
  }
  return wide;
}

bool IsIntegerType(TValueType type) {
  return type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64;
}

bool IsStringType(TValueType type) {
  return type == vaString || type == vaLString || type == vaUTF8String || type == vaWString;
}

bool IsFloatType(TValueType type) {
  return type == vaExtended || type == vaSingle || type == vaDouble || type == vaDate || type == vaCurrency;
}

// Picks the narrowest tag that holds the value: 127 is vaInt8, 200 and -129 are vaInt16, 40000 is
// vaInt32.
TValueType SmallestIntegerType(int64_t value) {
  if (value >= -128 && value <= 127) return vaInt8;
  if (value >= -32768 && value <= 32767) return vaInt16;
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) return vaInt32;
  return vaInt64;
}

// A string value in the program's own 8-bit code page.
std::string StringOf(const TFormValue& value) {
  // Gives the text in the ANSI code page from GetACP: narrow strings unchanged, UTF-8 converted,
  // and UTF-16 widened through ToWide and then narrowed; any non-string tag throws.
  switch (value.Type) {
    case vaString:
    case vaLString: return value.Text;
    case vaUTF8String: return ConvertCodePage(value.Text, 65001, GetACP());
    case vaWString: return WideToAnsi(ToWide(value.Wide), GetACP());
    default: InvalidValue();
  }
}

}  // namespace

// ---- TWriter ----

void TWriter::WriteValue(TValueType value) {
  // Every value begins with this single tag byte, which TReader::ReadValue checks against the
  // known range.
  auto byte = static_cast<uint8_t>(value);
  WriteRaw(&byte, 1);
}

void TWriter::WriteInteger(int64_t value) {
  // Integers take the narrowest of four widths and are copied in the host's byte order, unlike
  // wide strings, which are written low byte first.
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
    default: WriteRaw(&value, 8);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteString(std::string_view value) {
  // Up to 255 bytes fit a vaString with a one-byte length; longer text becomes vaLString with a
  // four-byte length, capped at the int32_t maximum.
  if (value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(value);
    return;
  }
  if (value.size() > std::numeric_limits<int32_t>::max()) throw EWriteError("String too long for a form stream");
  WriteValue(vaLString);
  auto length = static_cast<uint32_t>(value.size());
  WriteRaw(&length, 4);
  WriteRaw(value.data(), value.size());
}

void TWriter::WriteUTF8String(std::string_view value) {
  WriteValue(vaUTF8String);
  auto length = static_cast<uint32_t>(value.size());
  WriteRaw(&length, 4);
  WriteRaw(value.data(), value.size());
}

void TWriter::WriteWideString(std::u16string_view value) {
  WriteValue(vaWString);
  auto length = static_cast<uint32_t>(value.size());
  WriteRaw(&length, 4);
  for (char16_t c : value) {
    // Each UTF-16 unit is written low byte first whatever the host, matching
    // TReader::ReadWideChars.
    uint8_t pair[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    WriteRaw(pair, 2);
  }
}

void TWriter::WriteIdent(std::string_view ident) {
  // The four literals are compared without case and stored as their own tags, so "true" reads back
  // through ReadIdent as "True".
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
  if (bytes.size() > std::numeric_limits<int32_t>::max()) throw EWriteError("Binary value too long for a form stream");
  WriteValue(vaBinary);
  auto length = static_cast<uint32_t>(bytes.size());
  WriteRaw(&length, 4);
  WriteRaw(bytes.data(), bytes.size());
}

void TWriter::WriteSet(const std::vector<std::string>& names) {
  WriteValue(vaSet);
  // Names follow one another with one-byte lengths and an empty name ends the set, so an empty
  // element would end it early and is refused.
  for (const std::string& name : names) {
    if (name.empty()) throw EWriteError("A set element needs a name");
    WriteStr(name);
  }
  WriteStr("");
}

void TWriter::WriteStr(std::string_view value) {
  // The error quotes only the first 40 characters of the over-long name.
  if (value.size() > 255) throw EWriteError(fmt::format("Name too long for a form stream: {:.40}...", value));
  auto length = static_cast<uint8_t>(value.size());
  WriteRaw(&length, 1);
  WriteRaw(value.data(), value.size());
}

void TWriter::WriteSignature() { WriteRaw(kFormSignature, 4); }

void TWriter::WritePrefix(uint8_t flags, int childPos) {
  // No byte is written when no flag is set; otherwise the flags sit in the low nibble of a byte
  // whose high nibble is 0xF0, followed by the child position when ffChildPos is set.
  // TFormParser::Object recognises the prefix by that high nibble.
  if (flags == 0) return;
  auto byte = static_cast<uint8_t>(0xF0 | flags);
  WriteRaw(&byte, 1);
  if (flags & ffChildPos) WriteInteger(childPos);
}

void TWriter::DefineProperty(const std::string& name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
  // Only writeData matters when writing. Nothing is written, not even the name, when hasData is
  // false or no writer is given; prefix_, set by WriteProperties, gives a sub-object's defined
  // property its dotted path.
  if (!hasData || !writeData) return;
  WriteStr(prefix_ + name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, const TStreamProc&, const TStreamProc& writeData,
                                   bool hasData) {
  if (!hasData || !writeData) return;
  WriteStr(prefix_ + name);
  // The callback writes into a scratch memory stream, whose bytes are then stored as a single
  // vaBinary value.
  TMemoryStream data;
  writeData(data);
  WriteBinary(data.Bytes());
}

// ---- TReader ----

TValueType TReader::ReadValue() {
  uint8_t tag = ReadRaw<uint8_t>();
  // Tags above vaDouble are rejected, so vaDouble has to stay the highest tag value.
  if (tag > vaDouble) throw EReadError(fmt::format("Invalid property value: unknown value tag {}", tag));
  return static_cast<TValueType>(tag);
}

TValueType TReader::NextValue() {
  TValueType type = ReadValue();
  // Peeks: the tag is read and validated, then the position moves back one byte so the next read
  // sees it again.
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return type;
}

bool TReader::EndOfList() {
  // A vaNull tag byte ends every list of properties, children, list items and collection items; it
  // is only peeked here and left for ReadListEnd.
  uint8_t tag = ReadRaw<uint8_t>();
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return tag == vaNull;
}

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) InvalidValue();
}

int64_t TReader::ReadIntegerOf(TValueType type) {
  switch (type) {
    case vaInt8: return ReadRaw<int8_t>();
    case vaInt16: return ReadRaw<int16_t>();
    case vaInt32: return ReadRaw<int32_t>();
    case vaInt64: return ReadRaw<int64_t>();
    default: InvalidValue();
  }
}

int32_t TReader::ReadInteger() {
  TValueType type = ReadValue();
  // vaInt64 is refused rather than cut down to 32 bits; every narrower tag fits int32_t.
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

std::u16string TReader::ReadWideChars() {
  uint32_t count = ReadRaw<uint32_t>();
  // Each unit takes two bytes, so count * 2 is compared with what is left; the 64-bit product
  // cannot overflow for a 32-bit count.
  if (static_cast<int64_t>(count) * 2 > stream_.Remaining()) throw EReadError("Stream read error");
  std::u16string text(count, u'\0');
  for (char16_t& c : text) {
    uint8_t pair[2];
    stream_.ReadBuffer(pair, 2);
    c = static_cast<char16_t>(pair[0] | (pair[1] << 8));
  }
  return text;
}

std::string TReader::ReadStr() {
  // Short strings and names carry a one-byte length, so at most 255 bytes are read.
  uint8_t length = ReadRaw<uint8_t>();
  std::string text(length, '\0');
  stream_.ReadBuffer(text.data(), length);
  return text;
}

std::string TReader::ReadString() {
  TFormValue value;
  value.Type = ReadValue();
  switch (value.Type) {
    case vaString: value.Text = ReadStr(); break;
    case vaLString:
    case vaUTF8String: value.Text = ReadLongBytes(); break;
    case vaWString: value.Wide = ReadWideChars(); break;
    default: InvalidValue();
  }
  // Whatever string tag was found, the caller gets bytes in the ANSI code page.
  return StringOf(value);
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: InvalidValue();
  }
}

double TReader::ReadFloatOf(TValueType type) {
  switch (type) {
    case vaExtended: {
      std::array<uint8_t, 10> bytes;
      stream_.ReadBuffer(bytes.data(), bytes.size());
      return ExtendedToDouble(bytes);
    }
    case vaSingle: return ReadRaw<float>();
    case vaDouble:
    case vaDate: return ReadRaw<double>();
    // Currency is an int64 scaled by 10000: 12345 reads as 1.2345.
    case vaCurrency: return static_cast<double>(ReadRaw<int64_t>()) / 10000.0;
    // Integer tags are accepted as floats; any other tag reaches ReadIntegerOf and throws there.
    default: return static_cast<double>(ReadIntegerOf(type));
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
  // The loop ends at the empty name that WriteSet puts after the last element.
  for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) names.push_back(std::move(name));
  return names;
}

void TReader::ReadSignature() {
  char signature[4];
  // A short read and a wrong signature give the same error.
  if (stream_.Read(signature, 4) != 4 || std::memcmp(signature, kFormSignature, 4) != 0) {
    throw EReadError("Invalid stream format");
  }
}

// A fresh parser reads the whole value, nested lists and collections included, so all its bytes
// are passed over; its depth count starts at zero.
void TReader::SkipValue() { ReadFormValue(*this); }

// ---- binary stream to data ----

struct TFormParser {
  // Reader is borrowed for the parser's life; Depth counts the Value and Object calls now open,
  // and Enter throws once it passes kMaxDepth.
  TReader& Reader;
  int Depth = 0;

  void Enter() {
    if (++Depth > kMaxDepth) throw EReadError("Invalid stream format: nesting too deep");
  }

  TFormValue Value() {
    Enter();
    TFormValue value;
    value.Type = Reader.ReadValue();
    switch (value.Type) {
      // These tags carry no payload: the tag alone is the value.
      case vaNull:
      case vaFalse:
      case vaTrue:
      case vaNil: break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: value.Int = Reader.ReadIntegerOf(value.Type); break;
      // Currency keeps its raw scaled int64 in Int so it can be written back unchanged, instead of
      // the double ReadFloatOf would give.
      case vaCurrency: value.Int = Reader.ReadRaw<int64_t>(); break;
      case vaExtended:
      case vaSingle:
      case vaDouble:
      case vaDate: value.Float = Reader.ReadFloatOf(value.Type); break;
      case vaString:
      // An identifier shares the short-string layout of a one-byte length and its bytes.
      case vaIdent: value.Text = Reader.ReadStr(); break;
      case vaLString:
      case vaUTF8String:
      // Binary data is kept as raw bytes in Text, with the same four-byte length as long strings.
      case vaBinary: value.Text = Reader.ReadLongBytes(); break;
      case vaWString: value.Wide = Reader.ReadWideChars(); break;
      case vaSet:
        for (std::string name = Reader.ReadStr(); !name.empty(); name = Reader.ReadStr()) value.Names.push_back(name);
        break;
      // Items are read until the vaNull end marker, each through Value so nested lists count
      // toward the depth limit.
      case vaList:
        while (!Reader.EndOfList()) value.Items.push_back(Value());
        Reader.ReadListEnd();
        break;
      case vaCollection: value.Collection = Collection(); break;
    }
    --Depth;
    return value;
  }

  std::vector<TFormCollectionItem> Collection() {
    std::vector<TFormCollectionItem> items;
    while (!Reader.EndOfList()) {
      TFormCollectionItem item;
      // An item may start with an integer order value; the tag is only peeked so Value can read it
      // whole.
      if (IsIntegerType(Reader.NextValue())) item.Order = Value();
      // The item's properties follow as a list and end at a vaNull like any other property list.
      Reader.ReadListBegin();
      item.Properties = Properties();
      items.push_back(std::move(item));
    }
    // The vaNull after the last item closes the collection.
    Reader.ReadListEnd();
    return items;
  }

  std::vector<TFormProperty> Properties() {
    std::vector<TFormProperty> properties;
    while (!Reader.EndOfList()) {
      TFormProperty property;
      property.Name = Reader.ReadStr();
      // An empty name is refused, so a damaged stream cannot yield a nameless property.
      if (property.Name.empty()) throw EReadError("Invalid stream format: a property without a name");
      property.Value = Value();
      properties.push_back(std::move(property));
    }
    Reader.ReadListEnd();
    return properties;
  }

  TFormObject Object() {
    Enter();
    TFormObject object;
    // The first byte is either a flag prefix, known by its high nibble 0xF0 as WritePrefix writes
    // it, or the length byte of the class name; in the second case the position moves back so
    // ReadStr sees it.
    uint8_t first = Reader.ReadRaw<uint8_t>();
    if ((first & 0xF0) == 0xF0) {
      object.Flags = first & 0x0F;
      // Only the three known flags may be set; any other bit in the low nibble makes the stream
      // invalid.
      if (object.Flags & ~(ffInherited | ffChildPos | ffInline)) throw EReadError("Invalid stream format");
      if (object.Flags & ffChildPos) object.ChildPos = Reader.ReadInt64();
    } else {
      Reader.Stream().Seek(-1, TSeekOrigin::soCurrent);
    }
    object.ClassName = Reader.ReadStr();
    if (object.ClassName.empty()) throw EReadError("Invalid stream format: a component without a class name");
    object.Name = Reader.ReadStr();
    // Properties end at a vaNull; child objects with the same layout follow, and one more vaNull
    // ends this object.
    object.Properties = Properties();
    while (!Reader.EndOfList()) object.Children.push_back(Object());
    Reader.ReadListEnd();
    --Depth;
    return object;
  }
};

TFormValue ReadFormValue(TReader& reader) {
  // Depth starts at zero for each call.
  TFormParser parser{reader};
  return parser.Value();
}

TFormObject ReadFormObject(TStream& stream) {
  TReader reader(stream);
  // The four-byte signature must come before the root object.
  reader.ReadSignature();
  TFormParser parser{reader};
  return parser.Object();
}

// ---- data to binary stream ----

namespace {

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
    default: writer.Stream().WriteBuffer(&value, 8);
  }
}

// Length-prefixed bytes under any tag, with no 255-byte limit; used for vaLString, vaUTF8String
// and vaBinary.
void WriteLongBytes(TWriter& writer, TValueType type, const std::string& bytes) {
  writer.WriteValue(type);
  auto length = static_cast<uint32_t>(bytes.size());
  writer.Stream().WriteBuffer(&length, 4);
  writer.Stream().WriteBuffer(bytes.data(), bytes.size());
}

void WriteProperties(TWriter& writer, const std::vector<TFormProperty>& properties) {
  for (const TFormProperty& property : properties) {
    writer.WriteStr(property.Name);
    WriteFormValue(writer, property.Value);
  }
  writer.WriteListEnd();
}

// The layout mirrors TFormParser::Object: optional prefix, class name, name, properties ending in
// vaNull, children, and a closing vaNull.
void WriteObject(TWriter& writer, const TFormObject& object) {
  writer.WritePrefix(object.Flags, static_cast<int>(object.ChildPos));
  writer.WriteStr(object.ClassName);
  writer.WriteStr(object.Name);
  WriteProperties(writer, object.Properties);
  for (const TFormObject& child : object.Children) WriteObject(writer, child);
  writer.WriteListEnd();
}

}  // namespace

void WriteFormValue(TWriter& writer, const TFormValue& value) {
  switch (value.Type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: writer.WriteValue(value.Type); break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: WriteTypedInteger(writer, value.Type, value.Int); break;
    case vaCurrency: writer.WriteCurrency(value.Int); break;
    case vaExtended: writer.WriteFloat(value.Float); break;
    case vaSingle: writer.WriteSingle(static_cast<float>(value.Float)); break;
    case vaDouble: writer.WriteDouble(value.Float); break;
    case vaDate: writer.WriteDate(value.Float); break;
    case vaString:
      // Text over 255 bytes cannot take a one-byte length, so it is written as vaLString instead
      // of the tag it carries.
      if (value.Text.size() > 255) {
        WriteLongBytes(writer, vaLString, value.Text);
      } else {
        writer.WriteString(value.Text);
      }
      break;
    case vaIdent:
      // Written directly rather than through WriteIdent, so an identifier spelled True or nil
      // stays vaIdent instead of becoming a literal tag.
      writer.WriteValue(vaIdent);
      writer.WriteStr(value.Text);
      break;
    case vaLString:
    case vaUTF8String:
    case vaBinary: WriteLongBytes(writer, value.Type, value.Text); break;
    case vaWString: writer.WriteWideString(value.Wide); break;
    case vaSet: writer.WriteSet(value.Names); break;
    case vaList:
      writer.WriteListBegin();
      for (const TFormValue& item : value.Items) WriteFormValue(writer, item);
      writer.WriteListEnd();
      break;
    case vaCollection:
      writer.WriteValue(vaCollection);
      for (const TFormCollectionItem& item : value.Collection) {
        // The order value, when present, goes before its item's list marker, where
        // TFormParser::Collection peeks for an integer.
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
  // The signature goes first, as ReadFormObject requires.
  writer.WriteSignature();
  WriteObject(writer, object);
}

// ---- data to text ----

namespace {

// Two spaces per nesting level.
std::string Indent(int level) { return std::string(static_cast<size_t>(level) * 2, ' '); }

// Printable ASCII stays in quotes; every other byte (control characters, GB and BIG5
// bytes) is written as #n, so that the text is plain ASCII and reads back byte for byte.
std::string QuoteBytes(std::string_view bytes) {
  // An empty string still needs its pair of quotes to read back as a string. Example: It's
  // followed by byte 200 becomes 'It''s'#200, the inner quote doubled as the text parser expects.
  if (bytes.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      if (!quoted) out += '\'';
      quoted = true;
      out += c;
      if (c == '\'') out += '\'';
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += fmt::format("#{}", static_cast<int>(c));
    }
  }
  if (quoted) out += '\'';
  return out;
}

std::string QuoteWide(std::u16string_view text) {
  // Same rules as QuoteBytes, but a code above 255 is written as #n with its UTF-16 unit value,
  // which makes ScanString read the string back as wide.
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
  // fmt prints the shortest form, so 3.0 comes out as "3"; adding ".0" keeps the text parser from
  // reading it back as an integer.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

std::string CurrencyText(int64_t scaled) {
  bool negative = scaled < 0;
  // The magnitude is taken in unsigned arithmetic so the most negative int64 works too. Example:
  // -12345 prints as -1.2345c, which FloatValue turns back into -12345.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  return fmt::format("{}{}.{:04}c", negative ? "-" : "", magnitude / 10000, magnitude % 10000);
}

void AppendValue(std::string& out, const TFormValue& value, int level);

// Each property goes on its own line at the given indent, as Name = value.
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
    // Hex digits run 32 bytes per row, each row on a new line one level deeper than the property.
    if (i % 32 == 0) out += "\n" + Indent(level + 1);
    out += fmt::format("{:02X}", static_cast<unsigned char>(bytes[i]));
  }
  out += "}";
}

void AppendValue(std::string& out, const TFormValue& value, int level) {
  switch (value.Type) {
    case vaNull: out += "Null"; break;
    case vaFalse: out += "False"; break;
    case vaTrue: out += "True"; break;
    case vaNil: out += "nil"; break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: out += std::to_string(value.Int); break;
    case vaCurrency: out += CurrencyText(value.Int); break;
    case vaExtended:
    // Both print without a suffix, and the text parser turns an unsuffixed float into vaExtended.
    case vaDouble: out += FloatText(value.Float); break;
    // The s and d suffixes are what FloatValue uses to choose vaSingle and vaDate again.
    case vaSingle: out += FloatText(value.Float) + "s"; break;
    case vaDate: out += FloatText(value.Float) + "d"; break;
    case vaString:
    case vaLString:
    // All three narrow string tags print alike; the parser picks vaString or vaLString again by
    // length alone.
    case vaUTF8String: out += QuoteBytes(value.Text); break;
    case vaWString: out += QuoteWide(value.Wide); break;
    // Identifiers print bare, so enum names, references and event names read back as vaIdent.
    case vaIdent: out += value.Text; break;
    case vaBinary: AppendBinary(out, value.Text, level); break;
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
        // Only the order's Int is printed, in brackets after item, as CollectionItem expects.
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
  // inline wins over inherited when both flags are set; with neither the keyword is object.
  const char* keyword = (object.Flags & ffInline) ? "inline" : (object.Flags & ffInherited) ? "inherited" : "object";
  out += Indent(level) + keyword + " ";
  // A nameless component prints as its class alone, which TTextParser::Object reads back with an
  // empty Name.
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

// ---- text to data ----

namespace {

enum class TTokenKind { End, Ident, Integer, Float, String, Symbol };

// One token of lookahead; IsWide tells which of Text and Wide holds a string, and Line is where
// the token starts, used in error messages.
struct TToken {
  TTokenKind Kind = TTokenKind::End;
  std::string Text;       // identifier, symbol, string bytes
  std::u16string Wide;    // string as wide characters, when one is beyond 255
  bool IsWide = false;
  int64_t Int = 0;
  double Float = 0;
  char Suffix = 0;        // 's', 'c' or 'd' after a number
  int Line = 1;
};

// Parses the text syntax with one token of lookahead in token_: tokenEnd_ marks where that token
// stops, and Next moves pos_ there and scans the following token. The constructor scans the first
// token, so Object can be called at once. depth_ counts open Object and Value calls, limited by
// kMaxDepth as in the binary parser.
class TTextParser {
 public:
  explicit TTextParser(std::string_view text) : text_(text) { Next(); }

  TFormObject Object() {
    Enter();
    TFormObject object;
    // The keyword chooses the flag: inherited and inline set theirs, object sets none, and any
    // other word fails.
    if (IsIdent("inherited")) {
      object.Flags = ffInherited;
    } else if (IsIdent("inline")) {
      object.Flags = ffInline;
    } else if (!IsIdent("object")) {
      Fail("'object' expected");
    }
    Next();
    // The first identifier is the class unless a colon follows, as in object Button1: TButton.
    std::string first = TakeIdent("a component name or class");
    if (IsSymbol(':')) {
      Next();
      object.Name = first;
      object.ClassName = TakeIdent("a class name");
    } else {
      object.ClassName = first;
    }
    // An optional [n] gives the child position and sets ffChildPos.
    if (IsSymbol('[')) {
      Next();
      object.Flags |= ffChildPos;
      object.ChildPos = TakeInteger();
      Expect(']');
    }
    // Properties and child objects may be mixed in any order until end; a child starts with one of
    // the three keywords.
    while (!IsIdent("end")) {
      if (IsIdent("object") || IsIdent("inherited") || IsIdent("inline")) {
        object.Children.push_back(Object());
      } else {
        object.Properties.push_back(Property());
      }
    }
    Next();
    --depth_;
    return object;
  }

  void ExpectEnd() {
    // Anything after the root's end other than whitespace is an error.
    if (token_.Kind != TTokenKind::End) Fail("end of text expected");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // Messages carry the line of the current token.
    throw EParserError(fmt::format("{} on line {}", what, token_.Line));
  }

  void Enter() {
    if (++depth_ > kMaxDepth) Fail("nesting too deep");
  }

  // Keywords and literals are compared without case.
  bool IsIdent(std::string_view word) const { return token_.Kind == TTokenKind::Ident && SameText(token_.Text, word); }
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

  TFormValue Value() {
    Enter();
    TFormValue value;
    switch (token_.Kind) {
      case TTokenKind::Integer:
        // The integer tag is chosen by size, so 300 becomes vaInt16.
        value.Type = SmallestIntegerType(token_.Int);
        value.Int = token_.Int;
        Next();
        break;
      case TTokenKind::Float: value = FloatValue(); break;
      case TTokenKind::String: value = StringValue(); break;
      case TTokenKind::Ident: {
        std::string ident = TakeIdent("a value");
        // Literal words map to their own tags whatever their case; any other identifier is a
        // vaIdent, such as an enum name or a component reference.
        if (SameText(ident, "False")) value.Type = vaFalse;
        else if (SameText(ident, "True")) value.Type = vaTrue;
        else if (SameText(ident, "nil")) value.Type = vaNil;
        else if (SameText(ident, "Null")) value.Type = vaNull;
        else {
          value.Type = vaIdent;
          value.Text = ident;
        }
        break;
      }
      case TTokenKind::Symbol: value = CompoundValue(); break;
      case TTokenKind::End: Fail("a value expected");
    }
    --depth_;
    return value;
  }

  TFormValue FloatValue() {
    TFormValue value;
    value.Float = token_.Float;
    // The suffix chooses the tag: 1.5s is vaSingle, 2.0d is vaDate, 12c is vaCurrency with Int =
    // llround(12 * 10000) = 120000, and no suffix gives vaExtended.
    switch (token_.Suffix) {
      case 's': value.Type = vaSingle; break;
      case 'd': value.Type = vaDate; break;
      case 'c':
        value.Type = vaCurrency;
        value.Int = static_cast<int64_t>(std::llround(token_.Float * 10000.0));
        break;
      default: value.Type = vaExtended;
    }
    Next();
    return value;
  }

  // Joins parts chained with +, such as 'ab' + #13#10. Once any part is wide, everything gathered
  // so far is widened byte by byte and the result is vaWString; otherwise it is vaString, or
  // vaLString when longer than 255 bytes.
  TFormValue StringValue() {
    std::string bytes;
    std::u16string wide;
    bool isWide = false;
    for (;;) {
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
      value.Type = bytes.size() > 255 ? vaLString : vaString;
      value.Text = std::move(bytes);
    }
    return value;
  }

  TFormValue CompoundValue() {
    TFormValue value;
    char symbol = token_.Text[0];
    // Binary data is read straight from the text by HexBytes, since hex such as 0A1B would
    // otherwise scan as a number followed by an identifier.
    if (symbol == '{') {
      value.Type = vaBinary;
      value.Text = HexBytes();
      return value;
    }
    if (symbol != '[' && symbol != '(' && symbol != '<') Fail(fmt::format("unexpected '{}'", symbol));
    Next();
    switch (symbol) {
      case '[':
        value.Type = vaSet;
        while (!IsSymbol(']')) {
          value.Names.push_back(TakeIdent("a set element"));
          // A comma just before the closing bracket is accepted, so [a,] reads like [a].
          if (IsSymbol(',')) Next();
          else if (!IsSymbol(']')) Fail("',' or ']' expected");
        }
        Next();
        break;
      case '(':
        value.Type = vaList;
        while (!IsSymbol(')')) value.Items.push_back(Value());
        Next();
        break;
      case '<':
        value.Type = vaCollection;
        while (!IsSymbol('>')) value.Collection.push_back(CollectionItem());
        Next();
        break;
      default: Fail(fmt::format("unexpected '{}'", symbol));
    }
    return value;
  }

  TFormCollectionItem CollectionItem() {
    // An item is the word item, an optional [n] order, then properties up to end.
    if (!IsIdent("item")) Fail("'item' expected");
    Next();
    TFormCollectionItem item;
    if (IsSymbol('[')) {
      Next();
      TFormValue order;
      order.Int = TakeInteger();
      // The order's tag is chosen by size, as for any other integer.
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
    // Reading starts at tokenEnd_, just after the {, and counts line breaks so later errors report
    // the right line. After the } pos_ moves past it and Scan is called directly, because Next
    // would reset pos_ to the { token's end. Example: {0A 1b} gives two bytes, 10 and 27.
    std::string bytes;
    int high = -1;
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
        bytes.push_back(static_cast<char>(high * 16 + digit));
        high = -1;
      }
    }
    if (high >= 0) Fail("an even number of hexadecimal digits expected");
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

  void Next() {
    // pos_ moves to where the current token ended before the next one is scanned.
    pos_ = tokenEnd_;
    Scan();
  }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // A newline is counted as it is passed, since it is also whitespace and skipped.
      if (c == '\n') ++line_;
      if (!std::isspace(static_cast<unsigned char>(c))) break;
      ++pos_;
    }
  }

  void Scan() {
    SkipBlanks();
    // Resetting token_ clears every field, so no suffix or wide text carries over; at the end of
    // the text the token keeps Kind End.
    token_ = TToken{};
    token_.Line = line_;
    if (pos_ >= text_.size()) {
      tokenEnd_ = pos_;
      return;
    }
    char c = text_[pos_];
    size_t p = pos_;
    // Identifiers may contain dots, so Font.Name and Form1.Button1 each scan as a single token.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (p < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[p])) || text_[p] == '_' || text_[p] == '.')) ++p;
      token_.Kind = TTokenKind::Ident;
      token_.Text = std::string(text_.substr(pos_, p - pos_));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
      p = ScanNumber(p);
    } else if (c == '\'' || c == '#') {
      p = ScanString(p);
    } else {
      // Anything else is a one-character symbol, such as = ( ) [ ] < > { } : , or +.
      token_.Kind = TTokenKind::Symbol;
      token_.Text = std::string(1, c);
      ++p;
    }
    tokenEnd_ = p;
  }

  size_t ScanNumber(size_t p) {
    size_t start = p;
    // $ starts a hexadecimal integer of up to 16 digits: $FF is 255, and $FFFFFFFFFFFFFFFF wraps
    // to -1 in the cast to int64_t.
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
    if (number == "-" ) Fail("a number expected");
    // A trailing s, c or d in either case is a type suffix and makes the token a float even
    // without a dot, so 12c is a currency value.
    char suffix = p < text_.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(text_[p]))) : 0;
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
    // The whole number text must be consumed, which rejects forms like 1.2.3 or a bare 1e;
    // out-of-range values fail as well.
    if (end != number.c_str() + number.size() || errno == ERANGE) Fail(fmt::format("invalid number {}", number));
    return p;
  }

  size_t ScanString(size_t p) {
    token_.Kind = TTokenKind::String;
    std::u16string wide;
    // One token gathers quoted runs and #n codes written next to each other, such as 'a'#13#10'b'.
    // Each quoted byte becomes one unit with no UTF-8 decoding, and a doubled quote inside a run
    // stands for one quote.
    while (p < text_.size() && (text_[p] == '\'' || text_[p] == '#')) {
      if (text_[p] == '#') {
        ++p;
        uint32_t code = 0;
        size_t digits = 0;
        while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) {
          code = code * 10 + static_cast<uint32_t>(text_[p++] - '0');
          // Codes stop at five digits and 0xFFFF, one UTF-16 unit each.
          if (++digits > 5 || code > 0xFFFF) Fail("character code too large");
        }
        if (digits == 0) Fail("a character code expected after '#'");
        wide.push_back(static_cast<char16_t>(code));
        // Any code above 255 makes the whole token wide; otherwise every unit fits a byte and Text
        // gets them back narrowed.
        if (code > 255) token_.IsWide = true;
        continue;
      }
      ++p;
      for (;;) {
        // A quoted run may not cross a line break.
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

  // text_ is a view, so the text passed in must outlive the parser.
  std::string_view text_;
  size_t pos_ = 0;
  size_t tokenEnd_ = 0;
  int line_ = 1;
  int depth_ = 0;
  TToken token_;
};

}  // namespace

// The root object must be the only thing in the text.
TFormObject ParseFormText(std::string_view text) {
  TTextParser parser(text);
  TFormObject object = parser.Object();
  parser.ExpectEnd();
  return object;
}

bool IsBinaryFormStream(std::string_view bytes) {
  // Only the four-byte signature is checked.
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kFormSignature, 4) == 0;
}

// Both conversions pass through the TFormObject tree rather than copying stream to text directly.
std::string ObjectBinaryToText(TStream& input) { return FormObjectToText(ReadFormObject(input)); }

void ObjectTextToBinary(std::string_view text, TStream& output) { WriteFormObject(output, ParseFormText(text)); }

// ---- identifiers of integer properties ----

namespace {

// One name for one integer value in the identifier tables below.
struct TIdentMapEntry {
  int64_t Value;
  const char* Name;
};

// Lookups scan these tables in order: ToIdent returns the first entry with the value, FromIdent
// the first name that matches without case.
constexpr TIdentMapEntry kColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
};

constexpr TIdentMapEntry kCharsets[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"}, {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"}, {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
};

constexpr TIdentMapEntry kCursors[] = {
    {0, "crDefault"}, {-2, "crArrow"}, {-4, "crIBeam"}, {-11, "crHourGlass"}, {-21, "crHandPoint"},
};

template <size_t N>
std::optional<std::string> ToIdent(const TIdentMapEntry (&map)[N], int64_t value) {
  for (const auto& entry : map) {
    if (entry.Value == value) return std::string(entry.Name);
  }
  return std::nullopt;
}

template <size_t N>
std::optional<int64_t> FromIdent(const TIdentMapEntry (&map)[N], std::string_view ident) {
  for (const auto& entry : map) {
    if (SameText(entry.Name, ident)) return entry.Value;
  }
  return std::nullopt;
}

// The property's type name picks the table; TColor, TFontCharset and TCursor values print as names
// when listed, and all other integers as numbers.
std::optional<std::string> IntegerIdent(const TPropInfo& prop, int64_t value) {
  if (prop.TypeName == "TColor") return ToIdent(kColors, value);
  if (prop.TypeName == "TFontCharset") return ToIdent(kCharsets, value);
  if (prop.TypeName == "TCursor") return ToIdent(kCursors, value);
  return std::nullopt;
}

std::optional<int64_t> IdentInteger(const TPropInfo& prop, std::string_view ident) {
  if (prop.TypeName == "TColor") return FromIdent(kColors, ident);
  if (prop.TypeName == "TFontCharset") return FromIdent(kCharsets, ident);
  if (prop.TypeName == "TCursor") return FromIdent(kCursors, ident);
  return std::nullopt;
}

}  // namespace

// Lookups in the colour table alone, for callers outside form reading and writing.
std::optional<std::string> ColorToIdent(int64_t color) { return ToIdent(kColors, color); }
std::optional<int64_t> IdentToColor(std::string_view ident) { return FromIdent(kColors, ident); }

// ---- writing components ----

namespace {

// Font, Color, Ctl3D and ShowHint follow the parent while the matching Parent...
// property is True; they are not stored then, because reading any of them back would
// set that Parent... property to False and the form would no longer follow its parent.
bool TakenFromParent(const TPersistent& object, const std::string& name) {
  static const char* const kFollowed[] = {"Font", "Color", "Ctl3D", "ShowHint"};
  bool followed = false;
  for (const char* candidate : kFollowed) followed = followed || SameText(name, candidate);
  if (!followed) return false;
  // For Font the lookup is ParentFont; the value is left out only when that property exists, has
  // an ordinal getter and reads non-zero.
  const TPropInfo* parent = GetPropInfo(object, "Parent" + name);
  return parent && parent->GetOrd && parent->GetOrd(object) != 0;
}

std::vector<std::string> SetNames(const TPropInfo& prop, int64_t bits) {
  std::vector<std::string> names;
  // Bit i stands for EnumNames[i]: bits 5 (binary 101) give the first and third names. At most 63
  // bits are looked at.
  for (size_t i = 0; i < prop.EnumNames.size() && i < 63; ++i) {
    if (bits & (int64_t{1} << i)) names.push_back(prop.EnumNames[i]);
  }
  return names;
}

void WriteOrdinal(TWriter& writer, const TPropInfo& prop, int64_t value) {
  switch (prop.Kind) {
    case TTypeKind::Enumeration:
      // Enumerations of type Boolean are written as True or False tags; every other enumeration by
      // its value's name as an identifier.
      if (prop.TypeName == "Boolean") {
        writer.WriteBoolean(value != 0);
      } else {
        writer.WriteIdent(GetEnumName(prop, value));
      }
      break;
    case TTypeKind::Set: writer.WriteSet(SetNames(prop, value)); break;
    default:
      // Known colours, charsets and cursors go out as identifiers such as clBtnFace; anything else
      // as the narrowest integer.
      if (auto ident = IntegerIdent(prop, value)) {
        writer.WriteIdent(*ident);
      } else {
        writer.WriteInteger(value);
      }
  }
}

}  // namespace

void TWriter::WriteProperties(TPersistent& object, const std::string& prefix) {
  for (const TPropInfo* prop : GetPropList(object)) {
    // Events are never stored; Name is left out because WriteComponent already writes it in the
    // component's header.
    if (prop->Kind == TTypeKind::Method || SameText(prop->Name, "Name")) continue;
    if (prop->Stored && !prop->Stored(object)) continue;
    if (TakenFromParent(object, prop->Name)) continue;
    std::string name = prefix + prop->Name;
    switch (prop->Kind) {
      case TTypeKind::Integer:
      case TTypeKind::Char:
      case TTypeKind::Enumeration:
      case TTypeKind::Set: {
        if (!prop->GetOrd) break;
        int64_t value = prop->GetOrd(object);
        // A value equal to the declared default is not written, so a panel with Color = clBtnFace
        // stores no Color line.
        if (prop->Default && *prop->Default == value) break;
        WriteStr(name);
        WriteOrdinal(*this, *prop, value);
        break;
      }
      case TTypeKind::String: {
        if (!prop->GetStr) break;
        std::string value = prop->GetStr(object);
        // Empty strings are skipped unless the property sets StoreEmpty.
        if (value.empty() && !prop->StoreEmpty) break;
        WriteStr(name);
        WriteString(value);
        break;
      }
      case TTypeKind::Float: {
        if (!prop->GetFloat) break;
        double value = prop->GetFloat(object);
        // A zero float is never written, whatever the property's default.
        if (value == 0) break;
        WriteStr(name);
        WriteFloat(value);
        break;
      }
      case TTypeKind::Class: {
        TPersistent* sub = prop->GetObject ? prop->GetObject(object) : nullptr;
        // A property with a component setter is written as a name through WriteReference, not as
        // nested data.
        if (prop->SetComponent) {
          WriteReference(name, dynamic_cast<TComponent*>(sub));
          break;
        }
        // A missing object writes nothing, and a component object without a setter is not written
        // here either.
        if (!sub || dynamic_cast<TComponent*>(sub)) break;
        if (auto* strings = dynamic_cast<TStringList*>(sub)) {
          if (strings->Count() == 0) break;
          // A string list goes out under Name.Strings as a list of strings, which ApplyProperty
          // routes to ApplyStrings on reading.
          WriteStr(name + ".Strings");
          WriteListBegin();
          for (const std::string& line : strings->Lines()) WriteString(line);
          WriteListEnd();
        } else if (auto* collection = dynamic_cast<TCollection*>(sub)) {
          if (collection->Count() == 0) break;
          WriteStr(name);
          // Each collection item is its own property list with no order value; reading clears the
          // collection and adds items in this order.
          WriteValue(vaCollection);
          for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Item(i), "");
            WriteListEnd();
          }
          WriteListEnd();
        } else {
          // Any other persistent is flattened: its properties are written with this property's
          // name and a dot in front, such as Font. followed by each font property's name.
          WriteProperties(*sub, name + ".");
        }
        break;
      }
      case TTypeKind::Method: break;
    }
  }
  // Defined properties run with prefix_ set to this prefix, so their names get the same dotted
  // path; the caller's prefix_ is put back afterwards.
  if (auto* hooks = dynamic_cast<TFilerHooks*>(&object)) {
    std::string saved = prefix_;
    prefix_ = prefix;
    hooks->DefineProperties(*this);
    prefix_ = saved;
  }
}

// A reference is kept by name: plain for a component of the form being written (or the
// form itself), qualified by its owner's name for a component of another form. A
// reference to nothing, or to a component without a name, cannot be named and is left
// out, as an unset reference is.
void TWriter::WriteReference(const std::string& name, const TComponent* component) {
  // With root_ being Form1, a button owned by Form1 is written as Button1, and one owned by Form2
  // as Form2.Button1.
  if (!component || component->Name().empty()) return;
  std::string reference = component->Name();
  const TComponent* owner = component->Owner();
  if (component != root_ && owner != root_) {
    // An owner without a name cannot qualify the reference, so the property is skipped.
    if (!owner || owner->Name().empty()) return;
    reference = owner->Name() + "." + reference;
  }
  WriteStr(name);
  WriteIdent(reference);
}

void TWriter::WriteChildren(TComponent& component) {
  std::vector<TComponent*> children;
  // The root also writes the components it owns that are not controls; controls are written under
  // their parent container, and only those the root owns. Non-controls come first.
  if (&component == root_) {
    for (int i = 0; i < component.ComponentCount(); ++i) {
      if (!dynamic_cast<TControl*>(component.Components(i))) children.push_back(component.Components(i));
    }
  }
  if (auto* container = dynamic_cast<TWinControl*>(&component)) {
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* control = container->Controls(i);
      if (control->Owner() == root_) children.push_back(control);
    }
  }
  for (TComponent* child : children) WriteComponent(*child);
}

void TWriter::WriteComponent(TComponent& component) {
  // Layout: class name, component name, properties ending in vaNull, children, then a second
  // vaNull; no flag prefix is written here.
  WriteStr(component.ClassName());
  WriteStr(component.Name());
  WriteProperties(component, "");
  WriteListEnd();
  WriteChildren(component);
  WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent& root) {
  // root_ tells WriteReference and WriteChildren which component is the form; it is cleared after
  // writing.
  root_ = &root;
  WriteSignature();
  WriteComponent(root);
  root_ = nullptr;
}

void WriteComponentToStream(TStream& stream, TComponent& root) {
  TWriter writer(stream);
  writer.WriteRootComponent(root);
}

// ---- reading components ----

namespace {

// Finds the defined property of a name and hands it the value.
class TDefinitionReader : public TFiler {
 public:
  // Passed to a component's DefineProperties in place of a real filer: it looks for one defined
  // property by name, compared without case, and hands it the value already parsed. Only the first
  // match is used.
  TDefinitionReader(std::string name, const TFormValue& value) : name_(std::move(name)), value_(value) {}
  bool Found() const noexcept { return found_; }

  void DefineProperty(const std::string& name, const TReaderProc& readData, const TWriterProc&, bool) override {
    if (found_ || !SameText(name, name_) || !readData) return;
    found_ = true;
    // readData expects a TReader, so the parsed value is written back into a memory stream and
    // read from its start; bytes left unread mean the callback read something other than the value
    // the stream held.
    TMemoryStream bytes;
    TWriter writer(bytes);
    WriteFormValue(writer, value_);
    bytes.SetPosition(0);
    TReader reader(bytes);
    readData(reader);
    if (bytes.Remaining() != 0) InvalidValue();
  }

  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData, const TStreamProc&, bool) override {
    if (found_ || !SameText(name, name_) || !readData) return;
    found_ = true;
    if (value_.Type != vaBinary) InvalidValue();
    // Binary data is handed over as a memory stream over the raw bytes.
    TMemoryStream bytes(value_.Text);
    readData(bytes);
  }

 private:
  std::string name_;
  const TFormValue& value_;
  bool found_ = false;
};

int64_t SetBits(const TPropInfo& prop, const TFormValue& value) {
  if (value.Type != vaSet) InvalidValue();
  int64_t bits = 0;
  for (const std::string& name : value.Names) {
    int64_t index = GetEnumValue(prop, name);
    // Indices stay within 0..62 so the shift never reaches the sign bit; a negative or larger
    // index fails. Example: names at indices 0 and 2 give bits 5.
    if (index < 0 || index > 62) InvalidValue();
    bits |= int64_t{1} << index;
  }
  return bits;
}

int64_t OrdinalOf(const TPropInfo& prop, const TFormValue& value) {
  switch (prop.Kind) {
    case TTypeKind::Enumeration: {
      // Boolean enumerations take only the True and False tags; any other enumeration only an
      // identifier naming one of its values.
      if (prop.TypeName == "Boolean") {
        if (value.Type != vaTrue && value.Type != vaFalse) InvalidValue();
        return value.Type == vaTrue ? 1 : 0;
      }
      if (value.Type != vaIdent) InvalidValue();
      int64_t ordinal = GetEnumValue(prop, value.Text);
      if (ordinal < 0) InvalidValue();
      return ordinal;
    }
    case TTypeKind::Set: return SetBits(prop, value);
    case TTypeKind::Char:
      // A Char property also accepts a one-byte narrow string; otherwise it falls through to the
      // integer rules.
      if (IsStringType(value.Type) && value.Text.size() == 1) return static_cast<unsigned char>(value.Text[0]);
      [[fallthrough]];
    default:
      // Integers are taken as they are, identifiers only for types with a table, so clRed works
      // for a TColor but not for a plain Integer.
      if (IsIntegerType(value.Type)) return value.Int;
      if (value.Type == vaIdent) {
        if (auto known = IdentInteger(prop, value.Text)) return *known;
      }
      InvalidValue();
  }
}

// Applies a parsed form tree to a root component. Apply marks each component as loading and
// records it in loaded_; references wait in references_ until FinishLoading, which must follow
// Apply. context_ holds the Component.Property being read, for error messages.
class TComponentReader {
 public:
  explicit TComponentReader(TComponent& root) : root_(root) {}

  // Reads the object's properties and nested components into the component.
  void Apply(const TFormObject& object, TComponent& component) {
    // Components are marked before their properties are set, so setters already see csLoading and
    // csReading.
    Mark(component);
    for (const TFormProperty& property : object.Properties) {
      // The context uses the class name when the component has none.
      std::string name = component.Name().empty() ? std::string(component.ClassName()) : component.Name();
      context_ = fmt::format("{}.{}", name, property.Name);
      try {
        ApplyProperty(component, property.Name, property.Value);
      } catch (const EClassNotFound&) {
        throw;
      } catch (const Exception& error) {
        throw EReadError(fmt::format("Error reading {}: {}", context_, error.what()));
      }
    }
    // Children are applied after their parent's properties, depth first.
    for (const TFormObject& child : object.Children) Apply(child, ChildFor(child, component));
  }

  // References are set once every component of the form exists (a reference may name a
  // component that comes later in the stream); then every component read hears that
  // loading is over, in the order they were read.
  void FinishLoading() {
    ResolveReferences();
    for (TComponent* component : loaded_) {
      SetStateFlags(*component, csLoading | csReading, false);
      if (auto* hooks = dynamic_cast<TFilerHooks*>(component)) hooks->Loaded();
    }
    loaded_.clear();
  }

 private:
  void Mark(TComponent& component) {
    SetStateFlags(component, csLoading | csReading, true);
    loaded_.push_back(&component);
  }

  TComponent& ChildFor(const TFormObject& object, TComponent& container) {
    // A component already on the root with the same name and class is reused, which is how
    // ReadComponentInto fills an existing form; otherwise the class's factory makes a new one with
    // the root as owner.
    TComponent* existing = object.Name.empty() ? nullptr : root_.FindComponent(object.Name);
    if (existing && SameText(existing->ClassName(), object.ClassName)) return *existing;
    const TClassInfo* info = FindClassInfo(object.ClassName);
    if (!info || !info->Factory()) throw EClassNotFound(fmt::format("Class {} not found", object.ClassName));
    TComponent* child = info->Factory()(&root_);
    child->SetName(object.Name);
    auto* control = dynamic_cast<TControl*>(child);
    auto* parent = dynamic_cast<TWinControl*>(&container);
    // Only a control inside a TWinControl container gets a parent; any other child is only owned.
    if (control && parent) control->SetParent(parent);
    return *child;
  }

  void ApplyProperty(TPersistent& object, const std::string& name, const TFormValue& value) {
    TPersistent* target = &object;
    size_t start = 0;
    // Walks a dotted name: for Lines.Strings, Lines must be a class property whose object becomes
    // the target, leaving Strings. The walk stops at the first part that is not a class property,
    // and the rest, dots included, is then looked up only among defined properties.
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
      std::string part = name.substr(start, dot - start);
      const TPropInfo* prop = GetPropInfo(*target, part);
      if (!prop || prop->Kind != TTypeKind::Class) break;
      TPersistent* sub = GetObjectProp(*target, *prop);
      // A class property with no object cannot take a sub-property.
      if (!sub) InvalidValue();
      target = sub;
      start = dot + 1;
    }
    std::string last = name.substr(start);
    if (auto* strings = dynamic_cast<TStringList*>(target); strings && SameText(last, "Strings")) {
      return ApplyStrings(*strings, value);
    }
    const TPropInfo* prop = last.find('.') == std::string::npos ? GetPropInfo(*target, last) : nullptr;
    if (!prop) {
      // Names the type info does not know are offered to DefineProperties; reading fails only when
      // nothing claims them.
      if (auto* hooks = dynamic_cast<TFilerHooks*>(target)) {
        TDefinitionReader definition(last, value);
        hooks->DefineProperties(definition);
        if (definition.Found()) return;
      }
      throw EReadError(fmt::format("Property {} does not exist", last));
    }
    SetProperty(*target, *prop, value);
  }

  static void ApplyStrings(TStringList& strings, const TFormValue& value) {
    if (value.Type != vaList) InvalidValue();
    // The new lines are gathered first, so a bad item throws before the list is changed.
    TStringList lines;
    for (const TFormValue& item : value.Items) lines.Add(StringOf(item));
    strings.Assign(lines);
  }

  void ApplyCollection(TCollection& collection, const TFormValue& value) {
    if (value.Type != vaCollection) InvalidValue();
    // The collection is emptied and rebuilt; order values from the stream are not used.
    collection.Clear();
    for (const TFormCollectionItem& item : value.Collection) {
      TCollectionItem& added = collection.AddItem();
      for (const TFormProperty& property : item.Properties) ApplyProperty(added, property.Name, property.Value);
    }
  }

  void SetProperty(TPersistent& target, const TPropInfo& prop, const TFormValue& value) {
    switch (prop.Kind) {
      case TTypeKind::Integer:
      case TTypeKind::Char:
      case TTypeKind::Enumeration:
      case TTypeKind::Set: SetOrdProp(target, prop, OrdinalOf(prop, value)); break;
      case TTypeKind::String: SetStrProp(target, prop, StringOf(value)); break;
      case TTypeKind::Float:
        // Float properties also take integers and currency, which is divided by 10000 back to a
        // plain value.
        if (IsIntegerType(value.Type)) {
          SetFloatProp(target, prop, static_cast<double>(value.Int));
        } else if (value.Type == vaCurrency) {
          SetFloatProp(target, prop, static_cast<double>(value.Int) / 10000.0);
        } else if (IsFloatType(value.Type)) {
          SetFloatProp(target, prop, value.Float);
        } else {
          InvalidValue();
        }
        break;
      case TTypeKind::Class: {
        // A reference setter defers the value to FinishLoading; otherwise only a collection can be
        // read into a class property.
        if (prop.SetComponent) return AddReference(target, prop, value);
        TPersistent* sub = GetObjectProp(target, prop);
        if (auto* collection = dynamic_cast<TCollection*>(sub)) return ApplyCollection(*collection, value);
        InvalidValue();
      }
      case TTypeKind::Method:
        // Handlers are the program's own code: a stream can name them but not bind them.
        if (value.Type != vaIdent && value.Type != vaNil) InvalidValue();
        break;
    }
  }

  // A reference names a component by its name, or by its form's name and its name.
  void AddReference(TPersistent& target, const TPropInfo& prop, const TFormValue& value) {
    // nil clears the reference at once; a name is queued with a copy of the current context_,
    // since context_ changes with the next property.
    if (value.Type == vaNil) return prop.SetComponent(target, nullptr);
    if (value.Type != vaIdent || value.Text.empty()) InvalidValue();
    references_.push_back(TReference{&target, &prop, value.Text, context_});
  }

  // Example with root Form1: Button1 and Form1.Button1 both find the component named Button1,
  // Form1 alone gives the root, and Form2.Button1 gives null because only the root's own name may
  // qualify a reference.
  TComponent* FindReferenced(const std::string& name) const {
    std::string local = name;
    if (size_t dot = name.find('.'); dot != std::string::npos) {
      if (!SameText(name.substr(0, dot), root_.Name())) return nullptr;
      local = name.substr(dot + 1);
    }
    if (!root_.Name().empty() && SameText(local, root_.Name())) return &root_;
    return root_.FindComponent(local);
  }

  void ResolveReferences() {
    for (const TReference& reference : references_) {
      TComponent* component = FindReferenced(reference.Name);
      if (!component) {
        // The error names the form by its name, or by its class when it has none.
        std::string form = root_.Name().empty() ? std::string(root_.ClassName()) : root_.Name();
        throw EReadError(fmt::format("Error reading {}: no component named {} in form {}; name a component of the "
                                     "form or leave the property out",
                                     reference.Context, reference.Name, form));
      }
      try {
        reference.Prop->SetComponent(*reference.Target, component);
      } catch (const Exception& error) {
        throw EReadError(fmt::format("Error reading {}: {}", reference.Context, error.what()));
      }
    }
    references_.clear();
  }

  struct TReference {
    TPersistent* Target;
    const TPropInfo* Prop;
    std::string Name;
    std::string Context;  // "Component.Property", for the error
  };

  TComponent& root_;
  std::vector<TComponent*> loaded_;
  std::vector<TReference> references_;
  std::string context_;
};

const TClassInfo& RootClassFor(const TFormObject& object, const std::string& fallback) {
  const TClassInfo* info = FindClassInfo(object.ClassName);
  // When the stream's class is unknown or has no factory, the fallback class is tried, unless the
  // fallback is empty.
  if ((!info || !info->Factory()) && !fallback.empty()) info = FindClassInfo(fallback);
  if (!info || !info->Factory()) throw EClassNotFound(fmt::format("Class {} not found", object.ClassName));
  return *info;
}

std::unique_ptr<TComponent> CreateFromObject(const TFormObject& object, const TClassInfo& info, TComponent* owner) {
  // The stream's name is set before any property is applied, so the root's name is known to
  // FindReferenced and to error contexts.
  std::unique_ptr<TComponent> root(info.Factory()(owner));
  root->SetName(object.Name);
  TComponentReader reader(*root);
  reader.Apply(object, *root);
  reader.FinishLoading();
  return root;
}

}  // namespace

std::unique_ptr<TComponent> ReadComponentFromStream(TStream& stream, TComponent* owner,
                                                     const std::string& fallbackRootClass) {
  TFormObject object = ReadFormObject(stream);
  // The root's class comes from the stream unless only the fallback has a factory.
  return CreateFromObject(object, RootClassFor(object, fallbackRootClass), owner);
}

void ReadComponentInto(TComponent& root, TStream& stream) {
  TFormObject object = ReadFormObject(stream);
  if (const TClassInfo* own = ClassInfoOf(root); own && own->Factory()) {
    CreateFromObject(object, *own, nullptr);  // a trial on a scratch object: it must read whole
  }
  // Only once the trial has gone through is the given root changed; without a registered factory
  // for its class the trial is skipped.
  TComponentReader reader(root);
  reader.Apply(object, root);
  reader.FinishLoading();
}
