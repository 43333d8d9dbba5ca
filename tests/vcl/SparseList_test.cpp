// The sparse list against a dense list whose missing entries are empty: every
// rearranging operation must leave both holding the same entries.
#include "vcl/SparseList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dense twin: entries as a vector, "" for a missing one.
std::vector<std::string> Dense(const TSparseList<std::string>& list, size_t size) {
  // Indices at or past size are left out, so entries pushed beyond the end by an operation are not
  // compared.
  std::vector<std::string> dense(size);
  for (const auto& [index, text] : list) {
    if (static_cast<size_t>(index) < size) dense[static_cast<size_t>(index)] = text;
  }
  return dense;
}

// One case: its test name, the kind of operation and up to two indices; B is unused by insert and
// truncate.
struct TOperation {
  const char* Name;
  char Kind;  // 'i' insert, 'm' move, 's' swap, 't' truncate
  int A, B;
};

class SparseListOperation : public ::testing::TestWithParam<TOperation> {};

TEST_P(SparseListOperation, MatchesTheDenseList) {
  const TOperation& op = GetParam();
  // Entries start at 1, 2, 5 and 8 in a list viewed as 12 slots.
  constexpr size_t kSize = 12;
  TSparseList<std::string> sparse;
  std::vector<std::string> dense(kSize);
  for (int index : {1, 2, 5, 8}) {
    sparse.At(index) = "e" + std::to_string(index);
    dense[static_cast<size_t>(index)] = "e" + std::to_string(index);
  }
  switch (op.Kind) {
    case 'i':
      // Insert opens an empty slot at A and shifts later entries up by one.
      sparse.Insert(op.A);
      dense.insert(dense.begin() + op.A, std::string());
      break;
    case 'm': {
      // Move takes the slot at A out and puts it back at B, shifting the slots between; the dense
      // twin mirrors this with erase then insert.
      sparse.Move(op.A, op.B);
      std::string moved = dense[static_cast<size_t>(op.A)];
      dense.erase(dense.begin() + op.A);
      dense.insert(dense.begin() + op.B, moved);
      break;
    }
    case 's':
      sparse.Swap(op.A, op.B);
      std::swap(dense[static_cast<size_t>(op.A)], dense[static_cast<size_t>(op.B)]);
      break;
    case 't':
      // Truncate drops every entry at A or beyond.
      sparse.Truncate(op.A);
      for (size_t i = static_cast<size_t>(op.A); i < dense.size(); ++i) dense[i].clear();
      break;
  }
  // Insert made the dense list one longer; trimming back to 12 matches Dense, which also ignores
  // indices past 12.
  dense.resize(kSize);
  EXPECT_EQ(Dense(sparse, kSize), dense);
  // Operations over missing slots must not leave stored empty strings behind.
  for (const auto& [index, text] : sparse)
    EXPECT_FALSE(text.empty()) << "an empty entry was made at " << index;
}

// Cases cover inserts before, between, on and after entries, moves both ways, onto an empty slot,
// to the next slot and onto itself, swaps among present and missing entries, and truncation inside
// the list and to nothing.
INSTANTIATE_TEST_SUITE_P(
    Operations, SparseListOperation,
    ::testing::Values(
        TOperation{"InsertBeforeAll", 'i', 0, 0}, TOperation{"InsertBetween", 'i', 3, 0},
        TOperation{"InsertOnAnEntry", 'i', 5, 0}, TOperation{"InsertAfterAll", 'i', 10, 0},
        TOperation{"MoveDownOverEntries", 'm', 1, 9}, TOperation{"MoveUpOverEntries", 'm', 8, 0},
        TOperation{"MoveAMissingEntry", 'm', 3, 9}, TOperation{"MoveToTheNextSlot", 'm', 2, 3},
        TOperation{"MoveOntoItself", 'm', 5, 5}, TOperation{"SwapTwoEntries", 's', 2, 8},
        TOperation{"SwapWithAMissingEntry", 's', 5, 10}, TOperation{"SwapTwoMissing", 's', 0, 11},
        TOperation{"TruncateInside", 't', 5, 0}, TOperation{"TruncateToNothing", 't', 0, 0}),
    [](const ::testing::TestParamInfo<TOperation>& paramInfo) { return paramInfo.param.Name; });

// Storage is per entry, not per index: one entry at 1,048,576 gives size 1, and inserting at 0
// shifts it to 1,048,577 without adding entries.
TEST(SparseList, AFarEntryCostsOneEntry) {
  TSparseList<std::string> list;
  list.At(1 << 20) = "far";
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_EQ(*list.Find(1 << 20), "far");
  EXPECT_EQ(list.Find((1 << 20) - 1), nullptr);
  list.Insert(0);
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_EQ(*list.Find((1 << 20) + 1), "far");
}

}  // namespace
