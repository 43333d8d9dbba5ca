/*
 * Linux SQLite job company on top of TBatchCompany. Its options take the setup's dialect plus the
 * BATCH ROWS alias line when batching. Rows, the TS005 numbers and the log are all read back
 * through that fixture.
 */
#include "JobCompanyMakers.h"
#include "fixtures/BatchCompany.h"

namespace {

class TSqliteJobCompany : public TJobCompany {
 public:
  explicit TSqliteJobCompany(const TJobSetup& setup) : company_(Options(setup)) {}
  void AddPalts(const std::vector<const char*>& values, int flag) override {
    company_.AddPalts(values, flag);
  }
  std::map<int, std::string> Numbers() override {
    std::map<int, std::string> numbers;
    // Keys each row by SQLite's rowid, the numbering AddPalts promises. std::stoi reads it from
    // its text form.
    for (const auto& row : company_.Rows("CO1", "SELECT rowid, TS005 FROM PALTS"))
      numbers[std::stoi(row[0])] = row[1];
    return numbers;
  }
  std::string Log() override { return TBatchCompany::ReadFile(company_.LogFolder() + "Q7_1.htm"); }
  bool TwinsHaveOwnIds() const override { return true; }

 private:
  static TBatchCompanyOptions Options(const TJobSetup& setup) {
    TBatchCompanyOptions options = TBatchCompanyOptions::WithDialect(setup.Dialect);
    // The line is empty for row by row, and then the alias gets no extra line.
    if (const std::string line = JobAliasBatchRows(setup); !line.empty())
      options.ExtraAliasLines.push_back(line);
    return options;
  }
  TBatchCompany company_;
};

}  // namespace

std::unique_ptr<TJobCompany> MakeSqliteJobCompany(const TJobSetup& setup) {
  return std::make_unique<TSqliteJobCompany>(setup);
}
