#include "batch/BatchUpdater.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "batch/BaseBatchSD.h"
#include "config/BaltroveUtil.h"

namespace {

// What the engine said, without the statement: a batch statement is long.
std::string Reason(const EDBEngineError& error) {
  std::string reason;
  for (const TDBError& record : error.Errors)
    reason += (reason.empty() ? "" : "; ") + record.Message;
  return reason;
}

}  // namespace

// ---------------------------------------------------------------------------------
// TUpdateRow

TUpdateRow::TUpdateRow(const std::vector<std::string>& values) {
  for (const std::string& value : values) Add(value);
}

void TUpdateRow::Add(std::string_view value) {
  const auto length = static_cast<uint32_t>(value.size());
  char bytes[sizeof length];
  std::memcpy(bytes, &length, sizeof length);
  packed_.append(bytes, sizeof length);
  packed_.append(value);
  ++count_;
}

std::string_view TUpdateRow::View(size_t index) const {
  if (index >= count_) throw std::out_of_range(fmt::format("An update row has no value {}", index));
  size_t at = 0;
  for (;;) {
    uint32_t length = 0;
    std::memcpy(&length, packed_.data() + at, sizeof length);
    at += sizeof length;
    if (index-- == 0) return std::string_view(packed_).substr(at, length);
    at += length;
  }
}

void TUpdateRow::Unpack(std::vector<std::string_view>& values) const {
  values.clear();
  values.reserve(count_);
  for (size_t at = 0; values.size() < count_;) {
    uint32_t length = 0;
    std::memcpy(&length, packed_.data() + at, sizeof length);
    at += sizeof length;
    values.emplace_back(packed_.data() + at, length);
    at += length;
  }
}

// ---------------------------------------------------------------------------------
// TBatchUpdater

TBatchUpdater::TBatchUpdater(TdmBatch& module, TRowWriter& writer, int rowsPerCommit,
                             int rowsPerStatement)
    : module_(module),
      writer_(writer),
      rowsPerCommit_(std::max(rowsPerCommit, 1)),
      rowsPerStatement_(std::max(rowsPerStatement, 1)) {}

void TBatchUpdater::Add(TUpdateRow row) {
  TEntry entry;
  entry.Row = std::move(row);
  entry.Alone = rowsPerStatement_ == 1 || !writer_.Batchable(entry.Row);
  const bool alone = entry.Alone;
  entries_.push_back(std::move(entry));
  const size_t waiting = entries_.size() - next_;
  if (alone || waiting >= static_cast<size_t>(rowsPerStatement_)) SendWaiting(entries_.size());
  if (next_ == entries_.size() && entries_.size() >= static_cast<size_t>(rowsPerCommit_)) Commit();
}

void TBatchUpdater::Finish() {
  SendWaiting(entries_.size());
  Commit();
}

void TBatchUpdater::Abandon() noexcept { Fail(); }

void TBatchUpdater::EnsureTransaction() {
  if (!module_.dbBatch->InTransaction()) module_.dbBatch->StartTransaction();
}

// Sends the waiting rows before `end`, in their order.
void TBatchUpdater::SendWaiting(size_t end) {
  // A loss of the transaction commits the rows before the failed statement and drops
  // them from the front of entries_: `end` is kept as a position among all rows added.
  const uint64_t endAt = dropped_ + end;
  for (;;) {
    const TChunk chunk = NextChunk(static_cast<size_t>(endAt - dropped_));
    if (chunk.empty()) return;
    Apply(chunk);
  }
}

// The next statement's rows: one row that goes alone, or up to a batch of rows.
TBatchUpdater::TChunk TBatchUpdater::NextChunk(size_t end) {
  while (next_ < end && entries_[next_].State != TState::Waiting) ++next_;
  if (next_ >= end) return {};
  if (entries_[next_].Alone) return {next_};
  TChunk chunk;
  for (size_t i = next_; i < end && chunk.size() < static_cast<size_t>(rowsPerStatement_); ++i) {
    if (entries_[i].State != TState::Waiting) continue;
    if (entries_[i].Alone) break;
    chunk.push_back(i);
  }
  return chunk;
}

void TBatchUpdater::Apply(const TChunk& chunk) {
  // A transaction that cannot start is no fault of the rows: the run ends.
  try {
    EnsureTransaction();
  } catch (...) {
    Fail();
    throw;
  }
  int64_t changed = 0;
  try {
    if (chunk.size() == 1) {
      changed = writer_.UpdateRow(entries_[chunk.front()].Row);
    } else {
      std::vector<const TUpdateRow*> rows;
      rows.reserve(chunk.size());
      for (size_t i : chunk) rows.push_back(&entries_[i].Row);
      changed = writer_.UpdateRows(rows);
    }
  } catch (const EDBEngineError& error) {
    // Nothing more can be kept on this connection: the run ends.
    if (error.ConnectionLost() || error.OutOfSpace()) {
      Fail();
      throw;
    }
    bool intact = false;
    try {
      intact = module_.dbBatch->TransactionIntact();
    } catch (...) {
      Fail();
      throw;
    }
    Refuse(chunk, Reason(error));
    if (!intact) RedoAfterLoss(chunk.front());
    return;
  } catch (const EDatabaseError& error) {
    // Raised before the statement ran: the transaction is as it was.
    Refuse(chunk, error.Message());
    return;
  } catch (...) {
    Fail();
    throw;
  }

  if (changed == static_cast<int64_t>(chunk.size())) {
    for (size_t i : chunk) entries_[i].State = TState::Applied;
    return;
  }
  if (chunk.size() == 1 && changed == 0) {
    // Its values were changed after they were read: someone else's change stays.
    entries_[chunk.front()].State = TState::Unchanged;
    ++module_.RollBackCount;
    return;
  }
  // The statement changed other rows than it named; only the transaction can undo it.
  try {
    module_.dbBatch->Rollback();
  } catch (...) {
    Fail();
    throw;
  }
  Refuse(chunk,
         chunk.size() == 1
             ? fmt::format("its values match {} rows", changed)
             : fmt::format("only {} of its {} rows still held the values they were read with",
                           changed, chunk.size()));
  RedoAfterLoss(chunk.front());
}

// A refused batch goes again row by row, so that only the rows at fault stay old; a
// refused row keeps its old value and the database's reason goes to the alert file.
void TBatchUpdater::Refuse(const TChunk& chunk, const std::string& reason) {
  if (chunk.size() > 1) {
    TEntry& first = entries_[chunk.front()];
    if (!first.Note.empty()) first.Note += '\n';
    first.Note +=
        fmt::format("The database refused a batch of {} rows ({}); they are updated one by one",
                    chunk.size(), reason);
    for (size_t i : chunk) entries_[i].Alone = true;
    return;
  }
  TEntry& entry = entries_[chunk.front()];
  entry.State = TState::Refused;
  ++module_.RollBackCount;
  WriteAlert(fmt::format("{} {}: the database refused a row, which keeps its old value: {} ({})",
                         module_.BatchID, module_.QueueID, writer_.UpdateLine(entry.Row), reason));
}

// The engine threw the open transaction away, with the rows changed in it before the
// row or batch at `failedAt`. They are changed again in a new transaction, which
// commits at once, so that a further loss never has to repeat them.
void TBatchUpdater::RedoAfterLoss(size_t failedAt) {
  for (size_t i = 0; i < failedAt; ++i) {
    if (entries_[i].State == TState::Applied) entries_[i].State = TState::Waiting;
  }
  next_ = 0;
  SendWaiting(failedAt);
  Commit();
}

// Commits the open transaction and settles the rows sent so far; a failed commit kept
// none of them, so they count as rolled back and the error goes on.
void TBatchUpdater::Commit() {
  if (module_.dbBatch->InTransaction()) {
    try {
      module_.dbBatch->Commit();
    } catch (...) {
      Fail();
      throw;
    }
  }
  Settle(true);
}

// Writes the log lines and counts of the rows sent so far, in their order, and drops
// them. Rows still waiting stay.
void TBatchUpdater::Settle(bool committed) noexcept {
  const size_t settled = std::min(next_, entries_.size());
  for (size_t i = 0; i < settled; ++i) {
    TEntry& entry = entries_[i];
    try {
      size_t start = 0;
      while (start < entry.Note.size()) {
        const size_t end = std::min(entry.Note.find('\n', start), entry.Note.size());
        module_.WriteLog(entry.Note.substr(start, end - start));
        start = end + 1;
      }
      switch (entry.State) {
        case TState::Applied:
          if (committed) {
            module_.WriteLog(writer_.UpdateLine(entry.Row));
            ++module_.CommitCount;
          } else {
            ++module_.RollBackCount;
          }
          break;
        case TState::Unchanged:
          module_.WriteLog("Not updated: the row was changed by someone else after it was read: " +
                           writer_.UpdateLine(entry.Row));
          break;
        case TState::Refused:
        case TState::Waiting:
          break;
      }
    } catch (...) {
      // The log is kept in memory; a line that cannot be made is lost alone.
    }
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(settled));
  dropped_ += settled;
  next_ = 0;
}

// After a failure that ends the run: the open transaction is rolled back, its rows
// count as rolled back, and rows never sent are dropped uncounted.
void TBatchUpdater::Fail() noexcept {
  try {
    if (module_.dbBatch->InTransaction()) module_.dbBatch->Rollback();
  } catch (...) {
    // A server that has gone has dropped the transaction itself.
  }
  next_ = entries_.size();
  Settle(false);
}
