/*
 * Checks the SQL text helpers. ParseParameters turns each :name outside quoted literals and
 * comments into ? and lists the names in the order they are met, with repeats kept. FirstWord
 * trims the text and gives its leading word in upper case. TokenizeSQL splits text into typed
 * pieces that join back to the input byte for byte. UnquoteLiteral and IsClosedLiteral handle
 * literals whose closing quote is escaped by doubling it.
 */
#include "db/SqlText.h"

#include <gtest/gtest.h>

namespace {

struct TParamCase {
  const char* Sql;
  const char* Text;
  std::vector<std::string> Names;
};

class ParseParametersCases : public ::testing::TestWithParam<TParamCase> {};

TEST_P(ParseParametersCases, ReplacesNamesOutsideLiteralsInOrder) {
  const TParamCase& c = GetParam();
  TParsedSQL parsed = ParseParameters(c.Sql);
  EXPECT_EQ(parsed.Text, c.Text);
  EXPECT_EQ(parsed.Names, c.Names);
}

// Each case is one ParseParameters call. A :: cast, a colon followed by a space, and a colon
// inside a literal that is never closed all stay as they are. A name may start with a digit or an
// underscore.
INSTANTIATE_TEST_SUITE_P(
    SqlText, ParseParametersCases,
    ::testing::Values(
        TParamCase{
            " WHERE TYPE=:IDType and ID=:IDCode", " WHERE TYPE=? and ID=?", {"IDType", "IDCode"}},
        TParamCase{"SET A=:A WHERE B=:A", "SET A=? WHERE B=?", {"A", "A"}},
        TParamCase{
            "WHERE A=':x' AND B=\":y\" AND C=:z", "WHERE A=':x' AND B=\":y\" AND C=?", {"z"}},
        TParamCase{"WHERE A='it''s :x' AND B=:b", "WHERE A='it''s :x' AND B=?", {"b"}},
        TParamCase{
            "WHERE A=\"say \"\":x\"\"\" AND B=:b", "WHERE A=\"say \"\":x\"\"\" AND B=?", {"b"}},
        TParamCase{"SELECT a::text FROM t", "SELECT a::text FROM t", {}},
        TParamCase{"SELECT 1 -- :x\nFROM t WHERE a=:a", "SELECT 1 -- :x\nFROM t WHERE a=?", {"a"}},
        TParamCase{"SELECT /* :x */ :a", "SELECT /* :x */ ?", {"a"}},
        TParamCase{"NVL(:TS001,CHR(3))", "NVL(?,CHR(3))", {"TS001"}},
        TParamCase{"WHERE T=:1 AND U=:_u2", "WHERE T=? AND U=?", {"1", "_u2"}},
        TParamCase{"WHERE A=': unterminated :x", "WHERE A=': unterminated :x", {}},
        TParamCase{"WHERE A = : B", "WHERE A = : B", {}}));

TEST(FirstWord, TrimsAndTakesTheWordInUpperCase) {
  EXPECT_EQ(FirstWord("  select * from t"), "SELECT");
  EXPECT_EQ(FirstWord("\r\n Update $$PALTS SET"), "UPDATE");
  EXPECT_EQ(FirstWord("INSERT"), "INSERT");
  // Text that is only whitespace gives an empty word.
  EXPECT_EQ(FirstWord("   "), "");
}

TEST(TokenizeSQL, PiecesJoinToTheTextByteForByte) {
  const std::string sql =
      "SELECT \"a\"\"b\", 'c''d', [e f], x.y, 1.5e3, ?, :p -- c\n/* d */ <= >= <> || \xC5\xFA";
  std::string joined;
  // Concatenating every token's Text must rebuild the input, so no byte may be dropped or
  // duplicated between pieces.
  for (const TSqlToken& token : TokenizeSQL(sql)) joined += token.Text;
  EXPECT_EQ(joined, sql);
}

TEST(TokenizeSQL, KeepsLiteralsAndMultiByteNamesWhole) {
  // The BIG5 character A7 5C has a backslash as its second byte; 0xC5FA is a GB one.
  std::vector<TSqlToken> tokens = TokenizeSQL("\xC5\xFA\xA7\x5C='it''s'");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].Kind, TSqlTokenKind::Word);
  EXPECT_EQ(tokens[0].Text, "\xC5\xFA\xA7\x5C");
  EXPECT_EQ(tokens[2].Kind, TSqlTokenKind::String);
  EXPECT_EQ(tokens[2].Text, "'it''s'");
}

TEST(UnquoteLiteral, MakesDoubledQuotesSingle) {
  EXPECT_EQ(UnquoteLiteral("'it''s'"), "it's");
  EXPECT_EQ(UnquoteLiteral("\"a\"\"b\""), "a\"b");
  // A bracketed name escapes its closing bracket by doubling it, the same way quotes do.
  EXPECT_EQ(UnquoteLiteral("[a]]b]"), "a]b");
  EXPECT_TRUE(IsClosedLiteral("'it''s'"));
  // The doubled quote at the end is an escaped quote, not the closing one.
  EXPECT_FALSE(IsClosedLiteral("'it''"));
  EXPECT_FALSE(IsClosedLiteral("\"abc"));
}

}  // namespace
