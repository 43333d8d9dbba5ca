// The classic binary form format, byte for byte, its text form and the component reader.
#include "vcl/FormStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/BtChkBox.h"
#include "ui/F2Button.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/TypInfo.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Runs the write calls against a writer on a fresh memory stream and returns every byte written.
TBytes Written(const std::function<void(TWriter&)>& write) {
  TMemoryStream stream;
  TWriter writer(stream);
  write(writer);
  return stream.Bytes();
}

// Copies the characters alone, with no length byte and no terminator, so tests add their length
// prefixes by hand.
TBytes Bytes(std::string_view text) { return TBytes(text.begin(), text.end()); }

// Concatenates the parts in order.
TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct TIntegerCase {
  int64_t Value;
  TBytes Expected;
};

class WriteIntegerTest : public ::testing::TestWithParam<TIntegerCase> {};

// Every value must produce exactly the expected bytes, no wider form than needed.
TEST_P(WriteIntegerTest, UsesTheSmallestTagLittleEndian) {
  EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(GetParam().Value); }), GetParam().Expected);
}

// The values sit on the width boundaries. 127 fits one signed byte and 128 does not; -129 is one
// below the byte range; 70000 exceeds 16 bits; 2^40 exceeds 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Widths, WriteIntegerTest,
    ::testing::Values(TIntegerCase{0, {0x02, 0x00}}, TIntegerCase{-1, {0x02, 0xFF}},
                      TIntegerCase{127, {0x02, 0x7F}}, TIntegerCase{128, {0x03, 0x80, 0x00}},
                      TIntegerCase{-129, {0x03, 0x7F, 0xFF}},
                      TIntegerCase{70000, {0x04, 0x70, 0x11, 0x01, 0x00}},
                      TIntegerCase{int64_t{1} << 40, {0x13, 0, 0, 0, 0, 0, 1, 0, 0}}));

TEST(FormWriter, StringsAreShortUpTo255BytesAndLongBeyond) {
  EXPECT_EQ(Written([](TWriter& w) { w.WriteString("abc"); }), (TBytes{0x06, 3, 'a', 'b', 'c'}));
  std::string longText(256, 'x');
  // 256 bytes is one past the short limit of 255, so the long form is used: a tag, a four-byte
  // length, then the text.
  TBytes expected = Join({{0x0C, 0x00, 0x01, 0x00, 0x00}, Bytes(longText)});
  EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(longText); }), expected);
}

TEST(FormWriter, IdentifiersBooleansListsSetsAndBinary) {
  TBytes bytes = Written([](TWriter& w) {
    w.WriteIdent("clRed");
    w.WriteIdent("True");
    w.WriteBoolean(false);
    w.WriteIdent("nil");
    w.WriteListBegin();
    w.WriteInteger(5);
    w.WriteListEnd();
    w.WriteSet({"fsBold", "fsItalic"});
    w.WriteBinary({0xAB, 0xCD});
  });
  // Only clRed carries its text. True, false and nil each come out as a single tag, as does the
  // list framing around the 5. The set names are length-prefixed and end with a zero, and the
  // binary data follows a four-byte length.
  TBytes expected = Join({{0x07, 5},
                          Bytes("clRed"),
                          {0x09, 0x08, 0x0D, 0x01, 0x02, 0x05, 0x00, 0x0B, 6},
                          Bytes("fsBold"),
                          {8},
                          Bytes("fsItalic"),
                          {0, 0x0A, 2, 0, 0, 0, 0xAB, 0xCD}});
  EXPECT_EQ(bytes, expected);
}

TEST(FormWriter, FloatsAreTenByteExtended) {
  // 1.5 = 1.1b * 2^0: mantissa C000000000000000, exponent 3FFF.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteFloat(1.5); }),
            (TBytes{0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}));
  // 2.0 is 1.0b times 2^1, so the mantissa is 8000000000000000 and the exponent is 3FFF + 1 =
  // 4000. The sign bit then raises the top byte to C0.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteFloat(-2.0); }),
            (TBytes{0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}));
}

TEST(FormReader, ReadsIntegersOfEveryWidthAndExtendedFloats) {
  // One value of each integer width and one extended float, read back to back from the same
  // stream. Each integer width is sign-extended.
  TMemoryStream stream(TBytes{0x02, 0xFE, 0x03, 0x00, 0x80, 0x04, 0x01, 0x00, 0x00, 0x80, 0x05,
                              0,    0,    0,    0,    0,    0,    0,    0xA0, 0x01, 0x40});
  TReader reader(stream);
  EXPECT_EQ(reader.ReadInteger(), -2);
  EXPECT_EQ(reader.ReadInteger(), -32768);
  EXPECT_EQ(reader.ReadInteger(), static_cast<int32_t>(0x80000001u));
  EXPECT_DOUBLE_EQ(reader.ReadFloat(), 5.0);  // 1.01b * 2^2
}

// A TForm with a label, as the classic writer lays it out.
TBytes HandMadeForm() {
  // The layout is the signature, then the class name and object name, each length-prefixed.
  // Properties are name and value pairs, and a zero ends each property list. The last two zeros
  // end the label's children and then the form's children.
  return Join({Bytes("TPF0"),
               {5},
               Bytes("TForm"),
               {5},
               Bytes("Form1"),
               {4},
               Bytes("Left"),
               {0x02, 10},
               {7},
               Bytes("Caption"),
               {0x06, 2},
               Bytes("Hi"),
               {0},
               {6},
               Bytes("TLabel"),
               {6},
               Bytes("Label1"),
               {7},
               Bytes("Caption"),
               {0x06, 3},
               Bytes("One"),
               {4},
               Bytes("Left"),
               {0x03, 0x2C, 0x01},
               {0},
               {0},
               {0}});
}

TEST(FormReader, CreatesTheFormAndItsControlsFromHandMadeBytes) {
  TMemoryStream stream(HandMadeForm());
  std::unique_ptr<TComponent> root = ReadComponentFromStream(stream);
  auto* form = dynamic_cast<TForm*>(root.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->Left(), 10);
  EXPECT_EQ(form->Caption(), "Hi");
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
  ASSERT_NE(label, nullptr);
  // The child read inside the form's list is parented to the form as well as owned by it.
  EXPECT_EQ(label->Parent(), form);
  EXPECT_EQ(label->Caption(), "One");
  EXPECT_EQ(label->Left(), 300);
}

TEST(FormText, BinaryToTextAndBackIsByteForByte) {
  TMemoryStream binary(HandMadeForm());
  // The text form indents two spaces per nesting level and quotes strings.
  std::string text = ObjectBinaryToText(binary);
  EXPECT_EQ(text,
            "object Form1: TForm\n  Left = 10\n  Caption = 'Hi'\n  object Label1: TLabel\n    "
            "Caption = 'One'\n"
            "    Left = 300\n  end\nend\n");
  TMemoryStream back;
  // Converting the text back must reproduce the original bytes exactly, not merely an equivalent
  // form.
  ObjectTextToBinary(text, back);
  EXPECT_EQ(back.Bytes(), HandMadeForm());
}

TEST(FormText, EveryValueKindSurvivesTextAndBack) {
  TFormObject object;
  object.ClassName = "TThing";
  object.Name = "Thing1";
  auto add = [&](const char* name, TFormValue value) {
    object.Properties.push_back({name, std::move(value)});
  };
  TFormValue v;
  v.Type = vaString;
  // The string mixes a quote, a control byte and non-ASCII bytes that the text form must escape
  // and restore.
  v.Text = "it's \x01\xB0\xA1";  // a quote, a control byte and GB bytes
  add("Text", v);
  v = {};
  v.Type = vaWString;
  v.Wide = u"A\u4E2D";
  add("Wide", v);
  v = {};
  v.Type = vaBinary;
  v.Text = std::string("\x00\x01\xFF", 3);
  add("Data", v);
  v = {};
  v.Type = vaSet;
  v.Names = {"a", "b"};
  add("Set", v);
  TFormValue inner;
  inner.Type = vaInt16;
  inner.Int = 1000;
  v = {};
  v.Type = vaList;
  v.Items = {inner, inner};
  add("List", v);
  v = {};
  v.Type = vaExtended;
  v.Float = 0.25;
  add("Ratio", v);
  v = {};
  v.Type = vaCollection;
  TFormCollectionItem item;
  item.Properties.push_back({"Width", inner});
  v.Collection = {item, item};
  add("Panels", v);

  TMemoryStream first;
  WriteFormObject(first, object);
  // The stream is rewound because writing leaves the position at the end, where a read would find
  // nothing.
  first.SetPosition(0);
  std::string text = ObjectBinaryToText(first);
  TMemoryStream second;
  ObjectTextToBinary(text, second);
  // The text is printed on failure to show which value did not survive.
  EXPECT_EQ(second.Bytes(), first.Bytes()) << text;
}

TEST(FormReader, TruncatedStreamsFailAtEveryLength) {
  TBytes whole = HandMadeForm();
  // Every prefix shorter than the whole, including the empty one, must fail with EReadError.
  for (size_t length = 0; length < whole.size(); ++length) {
    TMemoryStream stream(TBytes(whole.begin(), whole.begin() + static_cast<long>(length)));
    EXPECT_THROW(ReadComponentFromStream(stream), EReadError) << "length " << length;
  }
}

TEST(FormReader, UnknownValueTagIsAnError) {
  TBytes bytes = HandMadeForm();
  // The offset skips the 4-byte signature, then length plus "TForm", length plus "Form1", and
  // length plus "Left". That lands on the value tag, and 0x40 is the 64 in the message.
  bytes[4 + 1 + 5 + 1 + 5 + 1 + 4] = 0x40;  // the tag of Left's value
  TMemoryStream stream(bytes);
  try {
    ReadComponentFromStream(stream);
    FAIL() << "no error";
  } catch (const EReadError& error) {
    EXPECT_STREQ(error.what(), "Invalid property value: unknown value tag 64");
  }
}

TEST(FormReader, ValueOfTheWrongKindNamesTheProperty) {
  TBytes bytes = Join({Bytes("TPF0"),
                       {5},
                       Bytes("TForm"),
                       {5},
                       Bytes("Form1"),
                       {4},
                       Bytes("Left"),
                       {0x06, 1, 'x'},
                       {0},
                       {0}});
  TMemoryStream stream(bytes);
  try {
    ReadComponentFromStream(stream);
    FAIL() << "no error";
  } catch (const EReadError& error) {
    EXPECT_STREQ(error.what(), "Error reading Form1.Left: Invalid property value");
  }
}

TEST(FormReader, SignatureAndUnknownClassesAreReported) {
  // A stream without the form signature is rejected.
  TMemoryStream notForm(Bytes("PK\x03\x04 hello"));
  EXPECT_THROW(ReadComponentFromStream(notForm), EReadError);
  TBytes bytes = Join({Bytes("TPF0"),
                       {5},
                       Bytes("TForm"),
                       {1},
                       Bytes("F"),
                       {0},
                       {7},
                       Bytes("TNoSuch"),
                       {1},
                       Bytes("N"),
                       {0},
                       {0},
                       {0}});
  TMemoryStream stream(bytes);
  // An unknown class gives EClassNotFound, not the generic EReadError.
  EXPECT_THROW(ReadComponentFromStream(stream), EClassNotFound);
}

TEST(FormReader, ALengthBeyondTheStreamDoesNotAllocateIt) {
  TBytes bytes = Join({Bytes("TPF0"),
                       {5},
                       Bytes("TForm"),
                       {1},
                       Bytes("F"),
                       {4},
                       Bytes("Data"),
                       {0x0A, 0xFF, 0xFF, 0xFF, 0x7F}});
  TMemoryStream stream(bytes);
  EXPECT_THROW(ReadFormObject(stream), EReadError);
}

TEST(FormText, ParseErrorsGiveTheLine) {
  try {
    // The stray ")" is on the third line, and the message must say so.
    ParseFormText("object F: TForm\n  Caption = 'x'\n  Left = )\nend\n");
    FAIL() << "no error";
  } catch (const EParserError& error) {
    EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
  }
  // A string left open to the end of its line is also a parse error.
  EXPECT_THROW(ParseFormText("object F: TForm\n  Caption = 'open\nend\n"), EParserError);
}

TEST(FormStreamComponents, AFormWrittenAndReadBackIsTheSameForm) {
  TForm form(nullptr);
  form.SetName("Form1");
  form.SetCaption("Orders");
  auto* edit = new TEdit(&form);
  edit->SetName("Edit1");
  edit->SetParent(&form);
  edit->SetText("hello");
  edit->SetBounds(5, 6, 70, 21);
  edit->Font().SetColor(clRed);
  TMemoryStream stream;
  // A form built in code is written, rewound and read as a new component tree. The edit's text,
  // bounds and font colour must come back.
  WriteComponentToStream(stream, form);
  stream.SetPosition(0);
  std::unique_ptr<TComponent> copy = ReadComponentFromStream(stream);
  auto* copied = dynamic_cast<TEdit*>(copy->FindComponent("Edit1"));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Text(), "hello");
  EXPECT_EQ(copied->Left(), 5);
  EXPECT_EQ(copied->Width(), 70);
  EXPECT_EQ(copied->Font().Color(), clRed);
  EXPECT_EQ(dynamic_cast<TForm*>(copy.get())->Caption(), "Orders");
}

// ---- component references ----

// The component a reference property of the named component holds, read through its
// published property as any streaming code would.
TComponent* Referenced(TComponent& form, const std::string& component,
                       const std::string& property) {
  // Returns null when either the component or the property does not exist.
  TComponent* owner = form.FindComponent(component);
  if (!owner) return nullptr;
  const TPropInfo* prop = GetPropInfo(*owner, property);
  if (!prop) return nullptr;
  return dynamic_cast<TComponent*>(GetObjectProp(*owner, *prop));
}

// Converts text to binary, rewinds the stream and reads the components from it.
std::unique_ptr<TComponent> FormFromText(const std::string& text) {
  TMemoryStream binary;
  ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  return ReadComponentFromStream(binary);
}

// Writes the live components to binary, then renders that binary as text.
std::string TextOf(TComponent& form) {
  TMemoryStream binary;
  WriteComponentToStream(binary, form);
  binary.SetPosition(0);
  return ObjectBinaryToText(binary);
}

struct TReferenceCase {
  const char* Component;  // the component whose property names another
  const char* Property;
  const char* Target;
  // Each case gives the form text whose component Component refers through Property to Target.
  const char* Form;  // the form's text; the reference may come before its target
};

class ReferenceRoundTrip : public ::testing::TestWithParam<TReferenceCase> {};

TEST_P(ReferenceRoundTrip, TextToBinaryToTextKeepsTheReferenceByName) {
  const TReferenceCase& c = GetParam();
  std::unique_ptr<TComponent> form = FormFromText(c.Form);
  TComponent* target = form->FindComponent(c.Target);
  ASSERT_NE(target, nullptr);
  // The reference must point to the component read from the same form, even when the target is
  // read later.
  EXPECT_EQ(Referenced(*form, c.Component, c.Property), target);

  std::string text = TextOf(*form);
  // The reference is written back as the bare name of its target.
  EXPECT_NE(text.find(std::string(c.Property) + " = " + c.Target + "\n"), std::string::npos)
      << text;
  std::unique_ptr<TComponent> again = FormFromText(text);
  EXPECT_EQ(Referenced(*again, c.Component, c.Property), again->FindComponent(c.Target));
  // A second round trip must give the same text.
  EXPECT_EQ(TextOf(*again), text);
}

INSTANTIATE_TEST_SUITE_P(
    EveryReferenceProperty, ReferenceRoundTrip,
    ::testing::Values(
        TReferenceCase{"F2", "F2Control", "Edit1",
                       "object Form1: TForm\n"
                       "  object F2: TF2Button\n    F2Control = Edit1\n  end\n"
                       "  object Edit1: TEdit\n    Left = 10\n    Top = 20\n    Width = 100\n    "
                       "Height = 21\n  end\n"
                       "end\n"},
        TReferenceCase{
            "Box", "PopupMenu", "Menu1",
            "object Form1: TForm\n"
            "  object Menu1: TPopupMenu\n  end\n"
            "  object Box: TBitCheckBox\n    Caption = 'Tick'\n    PopupMenu = Menu1\n  end\n"
            "end\n"},
        TReferenceCase{"Kip", "PopupMenu", "Menu1",
                       "object Form1: TForm\n"
                       "  object Kip: TKipCheckBox\n    PopupMenu = Menu1\n  end\n"
                       "  object Menu1: TPopupMenu\n  end\n"
                       "end\n"}));

TEST(FormReferences, TheLookupButtonIsAlignedToTheEditItNames) {
  std::unique_ptr<TComponent> form = FormFromText(
      "object Form1: TForm\n"
      "  object F2: TF2Button\n    Gap = 4\n    F2Control = Edit1\n  end\n"
      "  object Edit1: TEdit\n    Left = 10\n    Top = 20\n    Width = 100\n    Height = 21\n  "
      "end\n"
      "end\n");
  auto* button = dynamic_cast<TF2Button*>(form->FindComponent("F2"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->F2Control(), form->FindComponent("Edit1"));
  // 114 is Edit1's Left of 10 plus its Width of 100 plus the Gap of 4. The button also takes
  // Edit1's Top of 20 and uses its Height of 21 as its Width.
  EXPECT_EQ(button->Left(), 114);
  EXPECT_EQ(button->Top(), 20);
  EXPECT_EQ(button->Width(), 21);
}

TEST(FormReferences, AnUnsetReferenceIsNotWritten) {
  TForm form(nullptr);
  form.SetName("Form1");
  auto* button = new TF2Button(&form);
  button->SetName("F2");
  button->SetParent(&form);
  std::string text = TextOf(form);
  // With F2Control never set, no line for it appears in the text at all.
  EXPECT_EQ(text.find("F2Control"), std::string::npos) << text;
}

struct TBadReference {
  const char* Value;
  const char* Error;
};

class BadReference : public ::testing::TestWithParam<TBadReference> {};

TEST_P(BadReference, IsAReadErrorThatNamesIt) {
  // The form holds a TPopupMenu named Menu1, so one case can name an existing component of the
  // wrong type.
  std::string text = std::string(
                         "object Form1: TForm\n  object Menu1: TPopupMenu\n  end\n"
                         "  object F2: TF2Button\n    F2Control = ") +
                     GetParam().Value + "\n  end\nend\n";
  try {
    FormFromText(text);
    FAIL() << "read without error";
  } catch (const EReadError& error) {
    EXPECT_STREQ(error.what(), GetParam().Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BadReference,
    ::testing::Values(
        TBadReference{"Edit9",
                      "Error reading F2.F2Control: no component named Edit9 in form Form1; name a "
                      "component of the form "
                      "or leave the property out"},
        TBadReference{"Form2.Edit1",
                      "Error reading F2.F2Control: no component named Form2.Edit1 in form Form1; "
                      "name a component of "
                      "the form or leave the property out"},
        TBadReference{"Menu1",
                      "Error reading F2.F2Control: Menu1 is a TPopupMenu, not a TWinControl"},
        TBadReference{"12", "Error reading F2.F2Control: Invalid property value"},
        TBadReference{"'Edit1'", "Error reading F2.F2Control: Invalid property value"}));

}  // namespace
