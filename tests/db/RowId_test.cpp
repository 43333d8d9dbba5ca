#include "db/RowId.h"

#include <gtest/gtest.h>

namespace {

struct TOrderCase {
  const char* Lower;
  const char* Higher;
};

class RowIdOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(RowIdOrder, KeysSortAsTheServerSortsItsRowIds) {
  const std::string lower = RowIdOrderKey(GetParam().Lower);
  const std::string higher = RowIdOrderKey(GetParam().Higher);
  ASSERT_FALSE(lower.empty());
  ASSERT_FALSE(higher.empty());
  EXPECT_LT(lower, higher);
  EXPECT_EQ(lower, RowIdOrderKey(GetParam().Lower)) << "the same row id gives the same key";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RowIdOrder,
    ::testing::Values(
        // Whole numbers by value, not as texts.
        TOrderCase{"9", "10"}, TOrderCase{"0", "9223372036854775807"},
        // PostgreSQL: block first, then the line pointer, each by value.
        TOrderCase{"(0,9)", "(0,10)"}, TOrderCase{"(9,65535)", "(10,1)"}, TOrderCase{"(0,1)", "(4294967295,1)"},
        // Oracle: base-64 digits A-Z a-z 0-9 + / in that order, field by field.
        TOrderCase{"AAAR3sAAEAAAACXAAA", "AAAR3sAAEAAAACXAAB"}, TOrderCase{"AAAR3sAAEAAAACXAAZ", "AAAR3sAAEAAAACXAAa"},
        TOrderCase{"AAAR3sAAEAAAACXAAz", "AAAR3sAAEAAAACXAA0"}, TOrderCase{"AAAR3sAAEAAAACXAA9", "AAAR3sAAEAAAACXAA+"},
        TOrderCase{"AAAR3sAAEAAAACXAA+", "AAAR3sAAEAAAACXAA/"}, TOrderCase{"AAAR3sAAEAAAACX/AA", "AAAR3sAAFAAAAAAAAA"}));

TEST(RowIdOrder, UnknownFormsHaveNoKey) {
  for (const char* rowId : {"", "-5", "12a", "(1,2", "(a,1)", "(1,70000)", "(1,)", "(,1)", "(4294967296,1)",
                            "AAAR3sAAEAAAACXAA", "AAAR3sAAEAAAACXAA.", "AAAR3sAAEAAAACXAAAA", "99999999999999999999"}) {
    EXPECT_EQ(RowIdOrderKey(rowId), "") << rowId;
  }
}

TEST(RowIdOrder, OnlyTheEnginesOwnRowIdsHaveAKnownOrder) {
  for (const char* column : {"rowid", "ROWID", "RowId", "ctid", "CTID"}) EXPECT_TRUE(IsEngineRowId(column)) << column;
  for (const char* column : {"", "RID", "ZVROWID", "rowid2", "oid", "%%physloc%%"}) {
    EXPECT_FALSE(IsEngineRowId(column)) << column;
  }
}

}  // namespace
