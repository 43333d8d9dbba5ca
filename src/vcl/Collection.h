// Collections: owned lists of items with published properties (status panels, list
// view columns), as forms store them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Classes.h"

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* collection) : collection_(collection) {}
  const char* ClassName() const noexcept override { return "TCollectionItem"; }
  TCollection* Collection() const noexcept { return collection_; }
  int Index() const;

 protected:
  void Changed();

 private:
  TCollection* collection_;
};

class TCollection : public TPersistent {
 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;

  explicit TCollection(TItemFactory factory) : factory_(std::move(factory)) {}
  const char* ClassName() const noexcept override { return "TCollection"; }

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  TCollectionItem& Item(int index) const;  // EListError-like Exception when out of range
  TCollectionItem& AddItem();
  TCollectionItem& InsertItem(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TCollectionItem* item) const;
  // Called after every change of the list or of an item.
  std::function<void()> OnChange;

 protected:
  void Changed();

 private:
  friend class TCollectionItem;
  TItemFactory factory_;
  std::vector<std::unique_ptr<TCollectionItem>> items_;
};

// A collection of items of one class, with typed access.
template <class TItem>
class TOwnedCollection : public TCollection {
 public:
  TOwnedCollection()
      : TCollection([](TCollection* owner) -> std::unique_ptr<TCollectionItem> {
          return std::make_unique<TItem>(owner);
        }) {}
  TItem& operator[](int index) const { return static_cast<TItem&>(Item(index)); }
  TItem& Add() { return static_cast<TItem&>(AddItem()); }
  TItem& Insert(int index) { return static_cast<TItem&>(InsertItem(index)); }
};
