// Form streams: the classic binary form format (signature "TPF0") and its text form.
//
// A form stream holds one root component: a header (class name and name), its
// properties, each a name and a typed value, ended by vaNull, then the nested
// components the same way, ended by vaNull. A component that stores more than its
// published properties defines them through TFilerHooks::DefineProperties.
//
//   TMemoryStream stream;
//   WriteComponentToStream(stream, *form);            // binary, "TPF0" first
//   std::string text = ObjectBinaryToText(stream);    // "object Form1: TForm ..."
//   auto copy = ReadComponentFromStream(stream);      // a new form with its controls
//
// Reading checks the whole stream before it creates anything: a truncated or corrupted
// stream raises EReadError and leaves no object behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"
#include "vcl/Streams.h"

// The value tags, one byte in front of every value.
enum TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// Flags of a component header (a prefix byte 0xF0 | flags when any is set).
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

inline constexpr char kFormSignature[4] = {'T', 'P', 'F', '0'};

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;
using TStreamProc = std::function<void(TStream& stream)>;

// What a component's DefineProperties talks to: the writer writes the properties that
// have data, the reader calls the read procedure of the property it meets.
class TFiler {
 public:
  virtual ~TFiler() = default;
  virtual void DefineProperty(const std::string& name, const TReaderProc& readData,
                              const TWriterProc& writeData, bool hasData) = 0;
  // The value is a binary block; the procedures read or write its bytes.
  virtual void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                                    const TStreamProc& writeData, bool hasData) = 0;
};

// Components (or persistent objects they publish) that take part in streaming beyond
// their published properties mix this in.
class TFilerHooks {
 public:
  virtual ~TFilerHooks() = default;
  // Defines the extra properties, after the published ones.
  virtual void DefineProperties(TFiler& /*filer*/) {}
  // Called once every component of the stream has been read.
  virtual void Loaded() {}
};

// Writes values in the binary format.
class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& stream) : stream_(stream) {}

  void WriteValue(TValueType value);
  // The smallest of vaInt8, vaInt16, vaInt32, else vaInt64.
  void WriteInteger(int64_t value);
  void WriteBoolean(bool value);
  // vaString up to 255 bytes, vaLString beyond.
  void WriteString(std::string_view value);
  void WriteUTF8String(std::string_view value);
  void WriteWideString(std::u16string_view value);
  // "False", "True", "nil" and "Null" become their own tags.
  void WriteIdent(std::string_view ident);
  void WriteFloat(double value);  // vaExtended, ten bytes
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteDate(double value);
  void WriteCurrency(int64_t scaledBy10000);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteBinary(const std::vector<uint8_t>& bytes);
  // A set of element names.
  void WriteSet(const std::vector<std::string>& names);
  // A short string without a tag: a length byte and the bytes (EWriteError past 255).
  void WriteStr(std::string_view value);
  void WriteSignature();
  void WritePrefix(uint8_t flags, int childPos);

  // The component as the root of a stream (signature, header, properties, children).
  void WriteRootComponent(TComponent& root);
  void WriteComponent(TComponent& component);

  void DefineProperty(const std::string& name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  TStream& Stream() noexcept { return stream_; }

 private:
  void WriteProperties(TPersistent& object, const std::string& prefix);
  void WriteChildren(TComponent& component);
  void WriteReference(const std::string& name, const TComponent* component);
  void WriteRaw(const void* data, size_t count) { stream_.WriteBuffer(data, count); }

  TStream& stream_;
  TComponent* root_ = nullptr;
  std::string prefix_;
};

// Reads values in the binary format. Every failure is EReadError: "Stream read error"
// for a stream that ends early, "Invalid property value" for a value of another kind
// than asked, "Invalid stream format" for a stream that is not a form stream.
class TReader {
 public:
  explicit TReader(TStream& stream) : stream_(stream) {}

  // The next tag, consumed; a tag outside the format raises EReadError.
  TValueType ReadValue();
  // The next tag, not consumed.
  TValueType NextValue();
  // Only the end marker is tested: what follows may be a property name, whose length
  // byte can exceed every tag.
  bool EndOfList();
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  // vaInt8, vaInt16 or vaInt32.
  int32_t ReadInteger();
  // Any integer tag.
  int64_t ReadInt64();
  bool ReadBoolean();
  // vaString, vaLString, vaUTF8String or vaWString (wide texts in the system code page).
  std::string ReadString();
  std::string ReadIdent();  // vaIdent, and the tags of False, True, nil and Null
  double ReadFloat();       // any floating-point tag or an integer
  std::vector<uint8_t> ReadBinary();
  std::vector<std::string> ReadSet();
  // A short string without a tag.
  std::string ReadStr();
  void ReadSignature();
  // Skips one value of any kind.
  void SkipValue();

  TStream& Stream() noexcept { return stream_; }

 private:
  friend struct TFormParser;
  void CheckValue(TValueType expected);
  int64_t ReadIntegerOf(TValueType type);
  std::string ReadLongBytes();
  std::u16string ReadWideChars();
  double ReadFloatOf(TValueType type);
  template <class T>
  T ReadRaw() {
    T value{};
    stream_.ReadBuffer(&value, sizeof value);
    return value;
  }
  uint32_t ReadLength();

  TStream& stream_;
};

// ---- the stream as data: what the converters and tools work on ----

struct TFormProperty;
struct TFormCollectionItem;

struct TFormValue {
  TValueType Type = vaNull;
  int64_t Int = 0;                 // integers; currency scaled by 10000
  double Float = 0;                // vaExtended, vaSingle, vaDouble, vaDate
  std::string Text;                // strings, identifiers, binary bytes
  std::u16string Wide;             // vaWString
  std::vector<TFormValue> Items;   // vaList
  std::vector<std::string> Names;  // vaSet
  std::vector<TFormCollectionItem> Collection;
};

struct TFormProperty {
  std::string Name;
  TFormValue Value;
};

struct TFormCollectionItem {
  std::optional<TFormValue> Order;  // an integer when the item has one
  std::vector<TFormProperty> Properties;
};

struct TFormObject {
  uint8_t Flags = 0;
  int64_t ChildPos = 0;
  std::string ClassName;
  std::string Name;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// Binary form stream (from the stream's position) to data and back.
TFormObject ReadFormObject(TStream& stream);
void WriteFormObject(TStream& stream, const TFormObject& object);
// One value as binary, and back (the reader must take exactly one value).
void WriteFormValue(TWriter& writer, const TFormValue& value);
TFormValue ReadFormValue(TReader& reader);

// The text form: "object Name: TClass", "Prop = value" lines, "end". Parse errors raise
// EParserError with the line number.
BALTROVE_EXCEPTION(EParserError, EFilerError);
std::string FormObjectToText(const TFormObject& object);
TFormObject ParseFormText(std::string_view text);

// Converters between the two forms. A stream that starts with the signature is binary.
std::string ObjectBinaryToText(TStream& input);
void ObjectTextToBinary(std::string_view text, TStream& output);
bool IsBinaryFormStream(std::string_view bytes);

// ---- components ----

void WriteComponentToStream(TStream& stream, TComponent& root);
// Creates the root component and everything nested in it. A root class that the
// program does not know is created as fallbackRootClass (a form's own class, as
// "TForm1", stands for a form); pass empty to refuse it. Nested components of unknown
// classes raise EClassNotFound. All or nothing: on any failure nothing is left behind.
std::unique_ptr<TComponent> ReadComponentFromStream(TStream& stream, TComponent* owner = nullptr,
                                                    const std::string& fallbackRootClass = "TForm");
// Reads the stream's properties and nested components into an existing root. The
// stream is first read into a scratch object of the same class, so that a stream that
// fails leaves the root as it was.
void ReadComponentInto(TComponent& root, TStream& stream);

// Colour, character-set and cursor names as forms write them ("clBtnFace").
std::optional<std::string> ColorToIdent(int64_t color);
std::optional<int64_t> IdentToColor(std::string_view ident);
