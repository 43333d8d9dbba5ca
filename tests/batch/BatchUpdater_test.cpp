// The framework's updater on a real SQLite company: what it counts and logs is what the
// table holds, whatever the engine undoes.
#include "batch/BatchUpdater.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "batch/BaseBatchSD.h"
#include "fixtures/BatchCompany.h"

namespace {

// Rows of a small table ITEMS (ID, VAL), changed by rowid: each update row is
// (new value, old value, rowid).
class TItemWriter : public TRowWriter {
 public:
  explicit TItemWriter(TdmBatch& module) : module_(module) {
    module_.SetQuerySQL(*module_.qryTemp,
                        "UPDATE CO1..ITEMS SET VAL=:V WHERE VAL=:OLD AND rowid=:R");
  }
  int64_t UpdateRow(const TUpdateRow& row) override {
    ++statements;
    module_.ExecQuery(*module_.qryTemp,
                      TVariant::ArrayOf({TVariant(row.Value(0)), TVariant(row.Value(1)),
                                         TVariant(row.Value(2))}));
    return module_.qryTemp->RowsAffected();
  }
  int64_t UpdateRows(const std::vector<const TUpdateRow*>& rows) override {
    ++statements;
    // Each row named by its rowid and guarded by the value it was read with.
    std::string cases, guards, ids;
    std::vector<TVariant> values;
    for (const TUpdateRow* row : rows) {
      cases += " WHEN " + row->Value(2) + " THEN :V" + std::to_string(values.size());
      values.emplace_back(row->Value(0));
    }
    for (const TUpdateRow* row : rows) {
      guards += " WHEN " + row->Value(2) + " THEN :O" + std::to_string(values.size());
      values.emplace_back(row->Value(1));
      ids += (ids.empty() ? "" : ",") + row->Value(2);
    }
    module_.SetQuerySQL(*module_.qryOther, "UPDATE CO1..ITEMS SET VAL=CASE rowid" + cases +
                                               " END WHERE rowid IN (" + ids +
                                               ") AND VAL=CASE rowid" + guards + " END");
    module_.ExecQuery(*module_.qryOther, TVariant::ArrayOf(values));
    return module_.qryOther->RowsAffected();
  }
  std::string UpdateLine(const TUpdateRow& row) const override { return "set " + row.Value(0); }
  int statements = 0;

 private:
  TdmBatch& module_;
};

class BatchUpdaterTest : public ::testing::Test {
 protected:
  BatchUpdaterTest() {
    company.Exec("CO1", "CREATE TABLE ITEMS (ID INTEGER, VAL TEXT)");
    for (int i = 1; i <= 20; ++i)
      company.Exec("CO1", fmt::format("INSERT INTO ITEMS VALUES ({0}, 'old{0}')", i));
    module.LogEnabled = true;
    module.SetCompanyID("C1");
  }
  void Run(int rowsPerCommit, int rowsPerStatement) {
    TItemWriter writer(module);
    TBatchUpdater updater(module, writer, rowsPerCommit, rowsPerStatement);
    for (int i = 1; i <= 20; ++i)
      updater.Add(
          TUpdateRow({fmt::format("new{}", i), fmt::format("old{}", i), std::to_string(i)}));
    updater.Finish();
    statements = writer.statements;
  }
  int Changed() const {
    return std::stoi(
        company.Rows("CO1", "SELECT count(*) FROM ITEMS WHERE VAL = 'new' || ID")[0][0]);
  }
  int LoggedUpdates() const {
    int lines = 0;
    for (const std::string& line : {module.LogLines ? module.LogLines->Text() : std::string()}) {
      for (size_t at = line.find("set new"); at != std::string::npos;
           at = line.find("set new", at + 1))
        ++lines;
    }
    return lines;
  }
  TBatchCompany company;
  TdmBatch module{nullptr};
  int statements = 0;
};

TEST_F(BatchUpdaterTest, EveryRowCommittedIsCountedAndLoggedOnce) {
  Run(6, 4);
  EXPECT_EQ(Changed(), 20);
  EXPECT_EQ(module.CommitCount, 20);
  EXPECT_EQ(module.RollBackCount, 0);
  EXPECT_EQ(LoggedUpdates(), 20);
  // Batches of four, the last of each group short: 4+2 per group of six, 4 for the rest.
  EXPECT_LT(statements, 20);
}

// A rule that refuses row 9: on its own (ABORT) or with its whole transaction
// (ROLLBACK), in batches or row by row, only row 9 stays old.
TEST_F(BatchUpdaterTest, RefusedRowStaysOldWhateverTheEngineUndoes) {
  for (const char* raise : {"ABORT", "ROLLBACK"}) {
    for (int rowsPerStatement : {1, 4}) {
      company.Exec("CO1", "UPDATE ITEMS SET VAL = 'old' || ID; DROP TRIGGER IF EXISTS refuse");
      company.Exec("CO1",
                   fmt::format("CREATE TRIGGER refuse BEFORE UPDATE ON ITEMS WHEN NEW.VAL = 'new9' "
                               "BEGIN SELECT RAISE({}, 'nine is refused'); END",
                               raise));
      module.CommitCount = 0;
      module.RollBackCount = 0;
      module.LogLines.reset();
      Run(6, rowsPerStatement);
      const std::string setup = fmt::format("{} in statements of {}", raise, rowsPerStatement);
      EXPECT_EQ(Changed(), 19) << setup;
      EXPECT_EQ(company.Rows("CO1", "SELECT VAL FROM ITEMS WHERE ID = 9")[0][0], "old9") << setup;
      EXPECT_EQ(module.CommitCount, 19) << setup;
      EXPECT_EQ(module.RollBackCount, 1) << setup;
      EXPECT_EQ(LoggedUpdates(), 19) << setup;
    }
  }
}

// A row changed after it was read is left as the other user made it.
TEST_F(BatchUpdaterTest, RowChangedMeanwhileIsLeftAloneAndLogged) {
  company.Exec("CO1", "UPDATE ITEMS SET VAL = 'theirs' WHERE ID = 5");
  Run(6, 4);
  EXPECT_EQ(company.Rows("CO1", "SELECT VAL FROM ITEMS WHERE ID = 5")[0][0], "theirs");
  EXPECT_EQ(module.CommitCount, 19);
  EXPECT_EQ(module.RollBackCount, 1);
  EXPECT_NE(module.LogLines->Text().find(
                "Not updated: the row was changed by someone else after it was read: set new5"),
            std::string::npos);
}

// Rows of the open transaction are not claimed when the run fails before its commit.
TEST_F(BatchUpdaterTest, AbandonedTransactionIsRolledBackAndCountedSo) {
  TItemWriter writer(module);
  {
    TBatchUpdater updater(module, writer, 10, 1);
    for (int i = 1; i <= 13; ++i)
      updater.Add(
          TUpdateRow({fmt::format("new{}", i), fmt::format("old{}", i), std::to_string(i)}));
    updater.Abandon();
  }
  EXPECT_EQ(Changed(), 10);
  EXPECT_EQ(module.CommitCount, 10);
  EXPECT_EQ(module.RollBackCount, 3);
  EXPECT_EQ(LoggedUpdates(), 10);
}

TEST(UpdateRow, KeepsEveryValueAsGiven) {
  const std::string withNul("a\0b", 3);
  const TUpdateRow row({"", withNul, std::string(70000, 'x'), "last"});
  ASSERT_EQ(row.Count(), 4u);
  EXPECT_EQ(row.Value(0), "");
  EXPECT_EQ(row.Value(1), withNul);
  EXPECT_EQ(row.Value(2).size(), 70000u);
  EXPECT_EQ(row.Value(3), "last");
  EXPECT_THROW(row.Value(4), std::out_of_range);
}

}  // namespace
