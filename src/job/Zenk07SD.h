// TdmZenk07: renumbers TS005 of the selected PALTS rows in two ordered passes.
//
// Job parameters (JobParams 1 to 4): TS001, TS002 and TS003 of the rows to renumber,
// and the prefix of the new numbers. Rows whose TS007 is 54 and whose TS006 is one of
// A, B, C, E form the second pass (numbered from 20001); the other selected rows form
// the first pass (numbered from 1).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/BaseBatchSD.h"
#include "batch/BatchUpdater.h"

class TdmZenk07 : public TdmBatch {
 public:
  explicit TdmZenk07(TComponent* owner);
  const char* ClassName() const noexcept override { return "TdmZenk07"; }

  std::string filterTS001;
  std::string filterTS002;
  std::string filterTS003;
  std::string newTS005Prefix;
  // The one-row update's parameter values, by position (new TS005, the seven values
  // read); sized in PrepareBatch. Batched rows are bound straight from their packed form.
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
  class TWriter;
  friend class TWriter;
  std::string SelectStatement(bool secondPass) const;
  std::string UpdateStatement() const;
  std::string BatchUpdateStatement(int rows, int ranges) const;
  static int RangeStart(int range, int rows, int ranges);
  void OpenPasses();
  int RunPass(TQuery& query, int firstNumber);
  std::string NewNumber(int number) const;
  std::string LogLine(const TUpdateRow& row) const;
  bool Batchable(const TUpdateRow& row) const;
  std::vector<size_t> BatchOrder(const std::vector<const TUpdateRow*>& rows, bool byRowId) const;
  std::vector<std::string> BatchValues(const std::vector<const TUpdateRow*>& rows,
                                       const std::vector<size_t>& order, int ranges) const;
  template <typename TTexts>
  static int64_t RunUpdate(TQuery& query, const TTexts& values, const char* what);
  int64_t UpdateRows(const std::vector<const TUpdateRow*>& rows);
  int64_t UpdateOneRow(const TUpdateRow& row);

  std::string rowIdColumn_;  // empty: rows are matched by their seven values alone
  TRowId rowId_;
  bool statementsBuilt_ = false;
  // Servers take the updates of this many rows in one statement (1: row by row).
  int batchStatementRows_ = 1;
  TQuery* qryBatch_ = nullptr;
  // The same rows in ranges of sorted row identifiers (1: not used).
  int batchRanges_ = 1;
  TQuery* qryRangedBatch_ = nullptr;
  TBatchUpdater* updater_ = nullptr;  // while the passes run
  TField* rowFields_[7] = {};         // TS001, TS002, TS003, TS004, TS005, TS007, TS008
  TField* rowIdField_ = nullptr;
  // The current row of a pass: the new TS005, the seven values read, the row identifier.
  TUpdateRow currentRow_;
  std::vector<std::string_view> unpacked_;  // the values of the row being updated
  std::vector<std::string> rowTexts_;       // rowValues as the update binds them
};
