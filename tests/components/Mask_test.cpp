#include "vcl/Mask.h"

#include <gtest/gtest.h>

namespace {

struct TFormatCase {
  const char* Mask;
  const char* Value;
  const char* Expected;
};

class FormatMaskTextCases : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatMaskTextCases, LaysTheValueOutInTheMask) {
  const TFormatCase& c = GetParam();
  EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Expected) << c.Mask << " / " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatMaskTextCases,
    ::testing::Values(
        // Literals saved: the value brings them and they meet their places.
        TFormatCase{"!9999/99/99;1;_", "2001/05/01", "2001/05/01"},
        TFormatCase{"!9999/99/99;1;_", "2001/05", "2001/05/  "},
        TFormatCase{"!9999/99/99;1;_", "", "    /  /  "},
        // Literals not saved: the value holds only what goes into the input places.
        TFormatCase{"000-000;0;_", "12345", "123-45 "},
        TFormatCase{"!000-000;0;_", "12345", " 12-345"},
        TFormatCase{"000-000;0;_", "1234567", "123-456"},
        // "\" makes the next character a literal; "_" stands for a blank.
        TFormatCase{"\\A00;0", "12", "A12"}, TFormatCase{"00_00;0", "1234", "12 34"},
        // No mask: the value as it is.
        TFormatCase{"", "free text", "free text"}));

TEST(EditMask, FieldsGiveSavingAndTheBlankCharacter) {
  EXPECT_TRUE(MaskGetMaskSave("!9999/99/99;1;_"));
  EXPECT_FALSE(MaskGetMaskSave("000;0;_"));
  EXPECT_TRUE(MaskGetMaskSave("000"));
  EXPECT_EQ(MaskGetMaskBlank("000;1;*"), '*');
  EXPECT_EQ(MaskGetMaskBlank("000;1"), '_');
  EXPECT_EQ(MaskGetMaskBlank("000"), '_');
}

TEST(EditMask, PlacesKnowTheirKindCaseAndNeed) {
  TEditMaskInfo info = ParseEditMask(">L<l<>a;0");
  ASSERT_EQ(info.Places.size(), 3u);
  EXPECT_FALSE(info.Places[0].Literal);
  EXPECT_TRUE(info.Places[0].Required);
  EXPECT_EQ(info.Places[0].Case, TMaskCase::mcUpper);
  EXPECT_FALSE(info.Places[1].Required);
  EXPECT_EQ(info.Places[1].Case, TMaskCase::mcLower);
  EXPECT_EQ(info.Places[2].Case, TMaskCase::mcNone);
  EXPECT_FALSE(info.Reverse);
  EXPECT_TRUE(ParseEditMask("!99").Reverse);
}

TEST(EditMask, TextsThatMeanLittleStillMakeMasks) {
  // A trailing "\" stands for nothing; a mask of literals only has no input place.
  EXPECT_EQ(ParseEditMask("99\\").Places.size(), 2u);
  TEditMaskInfo literals = ParseEditMask("--");
  EXPECT_EQ(literals.Places.size(), 2u);
  EXPECT_EQ(FormatMaskText("--", "123"), "--");
  // Empty fields keep the defaults; a separator escaped belongs to the mask.
  EXPECT_EQ(MaskGetMaskBlank("99;;"), '_');
  EXPECT_EQ(ParseEditMask("9\\;9").Places.size(), 3u);
  EXPECT_EQ(MaskEmptyText(";;"), "");
}

TEST(EditMask, EmptyTextOfAMaskShowsItsLiterals) {
  EXPECT_EQ(MaskEmptyText("!9999/99/99;1;_"), "    /  /  ");
  EXPECT_EQ(MaskEmptyText("!9999/99/99;0;_"), "");
  EXPECT_EQ(MaskEmptyText("99:99;1;_"), "  :  ");
  EXPECT_EQ(MaskEmptyText(""), "");
}

TEST(MaskEdit, ShowsBlanksAndGivesTheValueWithSpaces) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("!9999/99/99;1;_");
  EXPECT_EQ(edit.EditText(), "____/__/__");
  EXPECT_EQ(edit.Text(), "    /  /  ");
  edit.SetText("2001/05/31");
  EXPECT_EQ(edit.EditText(), "2001/05/31");
  EXPECT_EQ(edit.Text(), "2001/05/31");
}

TEST(MaskEdit, WithoutSavedLiteralsTheValueHoldsOnlyInput) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("000-000;0;*");
  edit.SetText("12345");
  EXPECT_EQ(edit.EditText(), "123-45*");
  EXPECT_EQ(edit.Text(), "12345");
}

TEST(MaskEdit, ANewMaskTakesTheInputCharacters) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("00-00;0;_");
  edit.SetText("1234");
  edit.SetEditMask("0000;1;_");
  EXPECT_EQ(edit.EditText(), "1234");
  edit.SetEditMask(std::string());
  EXPECT_EQ(edit.Text(), "1234");
  EXPECT_FALSE(edit.IsMasked());
}

TEST(MaskEdit, TypingFillsInputPlacesAndStepsOverLiterals) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask(">LL-00;1;_");
  edit.SetSelStart(0);
  for (char c : std::string("ab1x2")) edit.Perform(WM_CHAR, static_cast<unsigned char>(c));
  // Letters became upper case, the digit 1 went past the literal, the "x" did not fit.
  EXPECT_EQ(edit.EditText(), "AB-12");
  edit.Perform(WM_CHAR, VK_BACK);
  EXPECT_EQ(edit.EditText(), "AB-1_");
  edit.Perform(WM_CHAR, VK_BACK);
  edit.Perform(WM_CHAR, VK_BACK);
  EXPECT_EQ(edit.EditText(), "A_-__");
}

TEST(MaskEdit, ReadOnlyIgnoresTyping) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("00;1;_");
  edit.SetReadOnly(true);
  edit.Perform(WM_CHAR, '5');
  EXPECT_EQ(edit.EditText(), "__");
}

}  // namespace
