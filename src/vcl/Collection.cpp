/*
 * Keeps a collection's items in an owned vector and makes each new one with the factory given at
 * construction. Every insert, delete and clear is reported through OnChange, and items report
 * their own edits the same way by calling Changed.
 */
#include "vcl/Collection.h"

#include <fmt/format.h>

#include <algorithm>

#include "vcl/TypInfo.h"

// An item made with no collection gives -1.
int TCollectionItem::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TCollectionItem::Changed() {
  if (collection_) collection_->Changed();
}

TCollectionItem& TCollection::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError(fmt::format("List index out of bounds ({})", index));
  return *items_[static_cast<size_t>(index)];
}

TCollectionItem& TCollection::AddItem() { return InsertItem(Count()); }

TCollectionItem& TCollection::InsertItem(int index) {
  if (index < 0 || index > Count())
    throw EStringListError(fmt::format("List index out of bounds ({})", index));
  // The factory is handed this collection, so the new item's collection_ points back here.
  auto item = factory_(this);
  TCollectionItem& added = *item;
  items_.insert(items_.begin() + index, std::move(item));
  Changed();
  return added;
}

void TCollection::Delete(int index) {
  // Called only for its range check, which throws before anything is erased.
  Item(index);
  items_.erase(items_.begin() + index);
  Changed();
}

void TCollection::Clear() {
  // Changed fires even when the list was already empty.
  items_.clear();
  Changed();
}

int TCollection::IndexOf(const TCollectionItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void TCollection::Changed() {
  if (OnChange) OnChange();
}

namespace {

// Both classes are registered with no property callback.
const TClassRegistration collectionClass("TCollection", "TPersistent", nullptr);
const TClassRegistration collectionItemClass("TCollectionItem", "TPersistent", nullptr);

}  // namespace
