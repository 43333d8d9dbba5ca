// TdmZenk07: renumbers TS005 of the selected PALTS rows in two ordered passes.
//
// Job parameters (JobParams 1 to 4): TS001, TS002 and TS003 of the rows to renumber,
// and the prefix of the new numbers. Rows whose TS007 is 54 and whose TS006 is one of
// A, B, C, E form the second pass (numbered from 20001); the other selected rows form
// the first pass (numbered from 1).
#pragma once

#include <string>
#include <vector>

#include "batch/BaseBatchSD.h"

class TdmZenk07 : public TdmBatch {
 public:
  explicit TdmZenk07(TComponent* owner);
  const char* ClassName() const noexcept override { return "TdmZenk07"; }

  std::string filterTS001;
  std::string filterTS002;
  std::string filterTS003;
  std::string newTS005Prefix;
  std::vector<TVariant> rowValues;

  void InitBatch() override;
  bool GetJobParams() override;
  void PrepareBatch() override;
  void ProcessBatch() override;
  void DoOneBatch() override;

  // The first number of the second pass: 20001, moved up past a first pass so long
  // that its numbers would reach it.
  static int SecondPassStart(int firstPassCount);

 private:
  std::string SelectStatement(bool secondPass) const;
  std::string UpdateStatement() const;
  int RunPass(TQuery& query, int firstNumber);
  void TakeRow(int number);
  std::string LogLine() const;

  std::string rowIdColumn_;  // empty: rows are matched by their seven values alone
  bool statementsBuilt_ = false;
  bool chunked_ = false;     // updates grouped into transactions
  int rowsPerCommit_ = 1000;  // the connection's preference
  int rowsInChunk_ = 0;        // updates since the last commit
  // Servers take the updates of this many rows in one statement (1: row by row); a
  // row's log line is written once its update has run.
  int batchStatementRows_ = 1;
  TQuery* qryBatch_ = nullptr;
  // The same rows in ranges of sorted row identifiers (1: not used).
  int batchRanges_ = 1;
  TQuery* qryRangedBatch_ = nullptr;
  std::vector<std::vector<TVariant>> queuedRows_;
  std::vector<std::string> queuedLines_;
  std::string BatchUpdateStatement(int rows, int ranges) const;
  static int RangeStart(int range, int rows, int ranges);
  std::vector<size_t> BatchOrder(bool byRowId) const;
  TVariant BatchValues(const std::vector<size_t>& order, int ranges) const;
  bool SendBatch();
  bool Batchable(const std::vector<TVariant>& row) const;
  void QueueRow();
  void FlushRows();
  void UpdateOneRow();
  // Commits the group of updates; when the commit fails, the group's rows were not
  // kept, so they count as rolled back, not committed.
  void CommitChunk();
  TField* rowFields_[7] = {};     // TS001, TS002, TS003, TS004, TS005, TS007, TS008
  TField* rowIdField_ = nullptr;
};
