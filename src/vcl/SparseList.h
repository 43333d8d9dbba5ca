// TSparseList: a list indexed from 0 that holds only the entries that were set, so
// that one entry at index 65535 costs one entry and not 65536 empty slots. Grids keep
// their cell texts and cell attributes in it, row by row, because a form stream can
// place a few cells at far columns and rows.
//
//   TSparseList<std::string> texts;
//   texts.At(65535) = "far";      // one entry
//   texts.Insert(10);             // every entry from 10 on moves one up
//   const std::string* t = texts.Find(65536);
//
// The operations that rearrange entries (Insert, Move, Swap) behave as on a dense list
// whose missing entries are empty, and touch only the entries that exist.
#pragma once

#include <iterator>
#include <map>
#include <utility>
#include <vector>

template <class T>
class TSparseList {
 public:
  using TEntries = std::map<int, T>;
  using const_iterator = typename TEntries::const_iterator;
  using iterator = typename TEntries::iterator;

  // Null where no entry was set.
  const T* Find(int index) const {
    auto it = entries_.find(index);
    return it == entries_.end() ? nullptr : &it->second;
  }
  T* Find(int index) {
    auto it = entries_.find(index);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // The entry, made empty (T{}) when it was not set.
  T& At(int index) { return entries_[index]; }
  void Erase(int index) { entries_.erase(index); }
  void Clear() noexcept { entries_.clear(); }
  bool Empty() const noexcept { return entries_.empty(); }
  size_t Size() const noexcept { return entries_.size(); }

  // An empty slot at index: every entry at or after it moves one up.
  void Insert(int index) { Shift(index, Last() + 1, +1); }

  // As erasing the entry at from and inserting it at to: the entries between close up.
  void Move(int from, int to) {
    if (from == to) return;
    auto moved = entries_.extract(from);
    if (from < to) {
      Shift(from + 1, to + 1, -1);
    } else {
      Shift(to, from, +1);
    }
    if (!moved.empty()) {
      moved.key() = to;
      entries_.insert(std::move(moved));
    }
  }

  void Swap(int a, int b) {
    if (a == b) return;
    auto first = entries_.extract(a);
    auto second = entries_.extract(b);
    if (!first.empty()) {
      first.key() = b;
      entries_.insert(std::move(first));
    }
    if (!second.empty()) {
      second.key() = a;
      entries_.insert(std::move(second));
    }
  }

  // Entries at count and beyond are dropped.
  void Truncate(int count) { entries_.erase(entries_.lower_bound(count), entries_.end()); }

  // Entries in index order, as (index, value).
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }
  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.end(); }

 private:
  int Last() const noexcept { return entries_.empty() ? 0 : std::prev(entries_.end())->first; }

  // Entries with index in [first, last) move by delta (+1 or -1); the slot they move
  // into is free, so moving up goes from the top and moving down from the bottom.
  void Shift(int first, int last, int delta) {
    if (first >= last) return;
    std::vector<int> indices;
    for (auto it = entries_.lower_bound(first); it != entries_.end() && it->first < last; ++it) {
      indices.push_back(it->first);
    }
    auto rekey = [this, delta](int index) {
      auto node = entries_.extract(index);
      node.key() = index + delta;
      entries_.insert(std::move(node));
    };
    if (delta > 0) {
      for (auto it = indices.rbegin(); it != indices.rend(); ++it) rekey(*it);
    } else {
      for (int index : indices) rekey(index);
    }
  }

  TEntries entries_;
};
