// TBatchUpdater: changes many rows of a table for a batch job, one statement per row or
// per batch of rows, in groups of rows per transaction, so that what the run reports is
// what the database holds:
//
//  - a row is counted in CommitCount and its line written to the log only once the
//    transaction holding its change has committed;
//  - a row the database refuses keeps its old value and counts in RollBackCount; the
//    database's reason goes to the alert file;
//  - a row whose values changed after they were read (another user updated it) is not
//    written: it gets a log line saying so and counts in RollBackCount;
//  - when the engine throws the open transaction away (a rule that asks for a whole
//    rollback, a server that aborts the transaction at any error), the rows changed
//    in it so far are changed again in a new transaction;
//  - a lost connection, a full disk or a failed commit end the run (the error goes
//    on); the rows of the open transaction then count as rolled back.
//
// The job names its rows and runs their statements through a TRowWriter:
//
//   class TMyWriter : public TRowWriter { ... };
//   TBatchUpdater updater(*this, writer, dbBatch->PreferredCommitRows(), 400);
//   for (each row read) updater.Add(TUpdateRow({newValue, key1, key2, rowId}));
//   updater.Finish();
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TdmBatch;

// The values of one row's update, as texts, in the order of its statement's parameters.
// Kept in one block: a transaction of a quarter of a million rows holds them all until
// it commits.
class TUpdateRow {
 public:
  TUpdateRow() = default;
  explicit TUpdateRow(const std::vector<std::string>& values);
  void Add(std::string_view value);
  // Empties the row and keeps its room, for a row that is filled again and again.
  void Clear() noexcept {
    packed_.clear();
    count_ = 0;
  }
  size_t Count() const noexcept { return count_; }
  std::string Value(size_t index) const { return std::string(View(index)); }
  // The value as a view into the row, valid while the row lives.
  std::string_view View(size_t index) const;
  // Every value at once, in order, as views into the row: one pass over the block,
  // where Value walks it from the start for each value. Valid while the row lives.
  void Unpack(std::vector<std::string_view>& values) const;

 private:
  std::string packed_;  // each value: its length (4 bytes), then its bytes
  size_t count_ = 0;
};

// What a job supplies: its statements and how its rows read in the log.
class TRowWriter {
 public:
  virtual ~TRowWriter() = default;
  // Runs the update of one row; the number of rows it changed. Raises what the engine
  // raised.
  virtual int64_t UpdateRow(const TUpdateRow& row) = 0;
  // Runs one statement for several rows (at most the updater's batch size), each named
  // by its row identifier; the number of rows it changed.
  virtual int64_t UpdateRows(const std::vector<const TUpdateRow*>& rows) = 0;
  // False for a row that must be updated alone.
  virtual bool Batchable(const TUpdateRow& /*row*/) const { return true; }
  // The log line of a row whose change has been committed.
  virtual std::string UpdateLine(const TUpdateRow& row) const = 0;
};

class TBatchUpdater {
 public:
  // rowsPerCommit: rows per transaction (1: each row commits alone). rowsPerStatement:
  // rows per batch statement (1: row by row).
  TBatchUpdater(TdmBatch& module, TRowWriter& writer, int rowsPerCommit, int rowsPerStatement);
  TBatchUpdater(const TBatchUpdater&) = delete;
  TBatchUpdater& operator=(const TBatchUpdater&) = delete;

  // Queues the row; it is sent with the next full batch, or at once when rows go one by
  // one. Commits when the transaction holds rowsPerCommit rows.
  void Add(TUpdateRow row);
  // Sends what is queued and commits.
  void Finish();
  // After a failure outside the updater: rolls back the open transaction and counts its
  // rows as rolled back. Never raises.
  void Abandon() noexcept;

 private:
  enum class TState { Waiting, Applied, Refused, Unchanged };
  struct TEntry {
    TUpdateRow Row;
    TState State = TState::Waiting;
    bool Alone = false;  // to be sent in a statement of its own
    std::string Note;    // a log line that goes before the row's own
  };
  using TChunk = std::vector<size_t>;  // indices into entries_

  void EnsureTransaction();
  void SendWaiting(size_t end);
  TChunk NextChunk(size_t end);
  void Apply(const TChunk& chunk);
  void Refuse(const TChunk& chunk, const std::string& reason);
  void RedoAfterLoss(size_t failedAt);
  void Commit();
  void Settle(bool committed) noexcept;
  void Fail() noexcept;

  TdmBatch& module_;
  TRowWriter& writer_;
  int rowsPerCommit_;
  int rowsPerStatement_;
  std::deque<TEntry> entries_;  // the open transaction's rows, in the order added
  size_t next_ = 0;             // entries_ before it are sent (or settled otherwise)
  uint64_t dropped_ = 0;        // rows settled and dropped from the front of entries_
};
