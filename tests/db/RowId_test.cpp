/*
 * Checks TRowId and RowIdOrderKey, which turn a row-id text of a given form into a key whose
 * string order is the order the engine gives its row ids. A parametrized test takes pairs that
 * must sort lower then higher, and requires keys that are not empty, in that order, and the same
 * key for the same text each time. A table of malformed texts must each give an empty key. Only
 * the three engine forms count as engine row ids, and the other forms give no key for any text.
 */
#include "db/RowId.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One ordering case: Lower must get a strictly smaller key than Higher under Form.
struct TOrderCase {
  TRowIdForm Form;
  const char* Lower;
  const char* Higher;
};

class RowIdOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(RowIdOrder, KeysSortAsTheServerSortsItsRowIds) {
  const TRowId rowId{"rid", GetParam().Form};
  const std::string lower = rowId.OrderKey(GetParam().Lower);
  const std::string higher = rowId.OrderKey(GetParam().Higher);
  ASSERT_FALSE(lower.empty());
  ASSERT_FALSE(higher.empty());
  EXPECT_LT(lower, higher);
  // Two calls on the same text must agree, so keys taken from different rows can be compared.
  EXPECT_EQ(lower, rowId.OrderKey(GetParam().Lower)) << "the same row id gives the same key";
}

constexpr TRowIdForm Number = TRowIdForm::WholeNumber;
constexpr TRowIdForm Tuple = TRowIdForm::TupleId;
constexpr TRowIdForm Oracle = TRowIdForm::OracleRowId;

// Each pair is one that plain text comparison gets wrong or one at a boundary: as texts, '10'
// sorts before '9', and '(10,1)' sorts before '(9,65535)'.
INSTANTIATE_TEST_SUITE_P(
    Forms, RowIdOrder,
    ::testing::Values(
        // Whole numbers by value, not as texts.
        TOrderCase{Number, "9", "10"}, TOrderCase{Number, "0", "9223372036854775807"},
        // PostgreSQL: block first, then the line pointer, each by value.
        TOrderCase{Tuple, "(0,9)", "(0,10)"}, TOrderCase{Tuple, "(9,65535)", "(10,1)"},
        TOrderCase{Tuple, "(0,1)", "(4294967295,1)"},
        // Oracle: base-64 digits A-Z a-z 0-9 + / in that order, field by field.
        TOrderCase{Oracle, "AAAR3sAAEAAAACXAAA", "AAAR3sAAEAAAACXAAB"},
        TOrderCase{Oracle, "AAAR3sAAEAAAACXAAZ", "AAAR3sAAEAAAACXAAa"},
        TOrderCase{Oracle, "AAAR3sAAEAAAACXAAz", "AAAR3sAAEAAAACXAA0"},
        TOrderCase{Oracle, "AAAR3sAAEAAAACXAA9", "AAAR3sAAEAAAACXAA+"},
        TOrderCase{Oracle, "AAAR3sAAEAAAACXAA+", "AAAR3sAAEAAAACXAA/"},
        TOrderCase{Oracle, "AAAR3sAAEAAAACX/AA", "AAAR3sAAFAAAAAAAAA"}));

// The rejected texts sit just past the accepted ones. 9223372036854775807 passes as a number but
// 9223372036854775808 does not. Block 4294967295 passes but 4294967296 does not. A line pointer of
// 65535 passes but 70000 does not. ORACLE texts of 17 or 19 characters, or with a '.', fail.
TEST(RowIdOrder, TextsNotOfTheFormHaveNoKey) {
  const struct {
    TRowIdForm Form;
    std::vector<const char*> Texts;
  } cases[] = {
      {Number,
       {"", "-5", "12a", "99999999999999999999", "9223372036854775808", "(1,2)",
        "AAAR3sAAEAAAACXAAA"}},
      {Tuple,
       {"", "(1,2", "(a,1)", "(1,70000)", "(1,)", "(,1)", "(4294967296,1)", "12",
        "AAAR3sAAEAAAACXAAA"}},
      {Oracle,
       {"", "AAAR3sAAEAAAACXAA", "AAAR3sAAEAAAACXAA.", "AAAR3sAAEAAAACXAAAA", "(1,2)", "12"}},
  };
  for (const auto& c : cases) {
    for (const char* text : c.Texts) EXPECT_EQ(RowIdOrderKey(c.Form, text), "") << text;
  }
}

// The three engine forms must report IsEngineRowId. None and Own must not, and they must give an
// empty key even for texts that the engine forms accept.
TEST(RowIdOrder, OnlyTheEnginesOwnRowIdsHaveAKnownOrder) {
  for (TRowIdForm form : {Number, Tuple, Oracle})
    EXPECT_TRUE((TRowId{"rid", form}.IsEngineRowId()));
  for (TRowIdForm form : {TRowIdForm::None, TRowIdForm::Own}) {
    const TRowId rowId{"rid", form};
    EXPECT_FALSE(rowId.IsEngineRowId());
    for (const char* text : {"9", "(0,1)", "AAAR3sAAEAAAACXAAA"})
      EXPECT_EQ(rowId.OrderKey(text), "") << text;
  }
}

}  // namespace
