/*
 * Tests the text helpers through fixed inputs and their expected outputs: token cutting, field
 * extraction, repeated replacement, quoting, HTML escaping, and reading entries out of a parameter
 * array. The GetParamValue fixture builds one five-element array that both of its tests read. Its
 * elements are a text, a null, two arrays whose first entries are the single characters 5 and 4,
 * and an array holding a nested array and an empty entry.
 */
#include "batch/TextUtils.h"

#include <gtest/gtest.h>

TEST(CutToken, SplitsAtFirstSeparatorOrTakesAll) {
  std::string s = "UPDATE X SET A=1 SET B";
  std::string t;
  // The separator is matched as a whole string. Only its first occurrence splits the text, and
  // both its spaces are dropped.
  CutToken(s, " SET ", t);
  EXPECT_EQ(t, "UPDATE X");
  EXPECT_EQ(s, "A=1 SET B");
  s = "no separator";
  CutToken(s, ";", t);
  EXPECT_EQ(t, "no separator");
  EXPECT_EQ(s, "");
}

TEST(ExtractField, CountsFromOneAndKeepsEmptyFields) {
  struct TCase {
    const char* text;
    int n;
    const char* expected;
  };
  // Two spaces in a row leave an empty second field, so asking for field 2 gives "" rather than
  // the next word. A field past the last one also gives "".
  const TCase cases[] = {{"UPDATE $$X", 2, "$$X"}, {"UPDATE  $$X", 2, ""}, {"a,b,c", 3, "c"},
                         {"a,b,c", 4, ""},         {"a,,c", 2, ""},        {"a", 1, "a"}};
  for (const TCase& c : cases) {
    // The case picks the comma separator when its text has a comma and a space otherwise. The "a"
    // case therefore splits on a space.
    const std::string separator = std::string(c.text).find(',') != std::string::npos ? "," : " ";
    EXPECT_EQ(ExtractField(c.text, separator, c.n), c.expected) << c.text << " #" << c.n;
  }
}

TEST(ReplaceAll, RestartsUnlessTheReplacementHoldsTheOldText) {
  // "aaaa" becomes "aa" in one pass and then "a" on the rescan. When the new text holds the old
  // one, as "$$" inside "$$$$", there is only one pass.
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "a", false), "a");
  EXPECT_EQ(ReplaceAll("x$$y$$", "$$", "$$$$", false), "x$$$$y$$$$");
  // With the last argument true, the result comes back without its outer spaces.
  EXPECT_EQ(ReplaceAll(" abc ", "ABC", "abc", true), "abc");
  EXPECT_EQ(ReplaceAll(" a-b ", "-", "+", true), "a+b");
}

TEST(QuoteValue, DoublesOnlyTheGivenQuote) {
  EXPECT_EQ(QuoteValue("O'Neil \"x\"", '\''), "O''Neil \"x\"");
  EXPECT_EQ(QuoteValue("O'Neil \"x\"", '"'), "O'Neil \"\"x\"\"");
}

TEST(HtmlEscape, EscapesMarkupCharacters) { EXPECT_EQ(HtmlEscape("a<b>&c"), "a&lt;b&gt;&amp;c"); }

class GetParamValueTest : public ::testing::Test {
 protected:
  TVariant params = TVariant::ArrayOf(
      {TVariant("Q1"), TVariant::Null(),
       TVariant::ArrayOf({TVariant(std::string(1, '\x05')), TVariant("a"), TVariant("b")}),
       TVariant::ArrayOf({TVariant(std::string(1, '\x04')), TVariant("x"), TVariant("y")}),
       TVariant::ArrayOf(
           {TVariant("m"), TVariant::ArrayOf({TVariant("p"), TVariant("q")}), TVariant()})});
};

TEST_F(GetParamValueTest, ReadsElementsAndNestedEntries) {
  EXPECT_EQ(GetParamValue(params, 0).AsString(), "Q1");
  EXPECT_TRUE(GetParamValue(params, 1).IsNull());
  // With a second index, GetParamValue descends into an array element. The comments on the
  // following checks give the rule for each kind of element.
  EXPECT_EQ(GetParamValue(params, 0, 0).AsString(), "Q1");    // not an array: element itself
  EXPECT_EQ(GetParamValue(params, 1, 0).AsString(), "");      // null element: empty text
  EXPECT_EQ(GetParamValue(params, 2, 0).AsString(), "a");     // marker 5: 0 becomes 1
  EXPECT_EQ(GetParamValue(params, 2, 3).AsString(), "b");     // high + 1 becomes high
  EXPECT_EQ(GetParamValue(params, 3, 0).AsString(), "x");     // marker 4: entry after clamping
  EXPECT_EQ(GetParamValue(params, 4, 1, 5).AsString(), "q");  // t clamped to the high bound
  EXPECT_EQ(GetParamValue(params, 4, 2, 0).AsString(), "");   // empty entry
}

// Index 5 is one past the fixture's last element. A text is no array at all, so it raises the more
// general variant error.
TEST_F(GetParamValueTest, IndexOutsideBoundsRaises) {
  EXPECT_THROW(GetParamValue(params, 5), EVariantBadIndexError);
  EXPECT_THROW(GetParamValue(TVariant("no array"), 0), EVariantError);
}
