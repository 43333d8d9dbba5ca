// Common controls: status bar with panels, list view, tree view.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Collection.h"
#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

// ---- status bar ----

class TStatusPanel : public TCollectionItem {
 public:
  explicit TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}
  const char* ClassName() const noexcept override { return "TStatusPanel"; }
  const std::string& Text() const noexcept { return text_; }
  void SetText(const std::string& text);
  int Width() const noexcept { return width_; }
  void SetWidth(int width);
  TAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TAlignment value);

 private:
  std::string text_;
  int width_ = 50;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

class TStatusPanels : public TOwnedCollection<TStatusPanel> {
 public:
  const char* ClassName() const noexcept override { return "TStatusPanels"; }
};

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner);
  const char* ClassName() const noexcept override { return "TStatusBar"; }
  TStatusPanels& Panels() noexcept { return panels_; }
  TStatusPanels* PanelsPtr() noexcept { return &panels_; }
  // Without panels the bar shows SimpleText.
  bool SimplePanel() const noexcept { return simplePanel_; }
  void SetSimplePanel(bool value);
  const std::string& SimpleText() const noexcept { return simpleText_; }
  void SetSimpleText(const std::string& text);
  void Paint(TCanvas& canvas) override;

 private:
  TStatusPanels panels_;
  bool simplePanel_ = false;
  std::string simpleText_;
};

// ---- list view ----

class TListColumn : public TCollectionItem {
 public:
  explicit TListColumn(TCollection* collection) : TCollectionItem(collection) {}
  const char* ClassName() const noexcept override { return "TListColumn"; }
  const std::string& Caption() const noexcept { return caption_; }
  void SetCaption(const std::string& caption);
  int Width() const noexcept { return width_; }
  void SetWidth(int width);
  TAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }

 private:
  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool autoSize_ = false;
};

class TListColumns : public TOwnedCollection<TListColumn> {
 public:
  const char* ClassName() const noexcept override { return "TListColumns"; }
  // Replaces the columns by copies of the source's.
  void Assign(const TListColumns& source);
};

// What changed in a list item.
enum class TItemChange { ctText, ctImage, ctState };

class TListItems;

class TListItem : public TPersistent {
 public:
  explicit TListItem(TListItems* owner);
  const char* ClassName() const noexcept override { return "TListItem"; }
  const std::string& Caption() const noexcept { return caption_; }
  void SetCaption(const std::string& caption);
  // The texts of the columns after the first.
  TControlStrings& SubItems() noexcept { return subItems_; }
  const TControlStrings& SubItems() const noexcept { return subItems_; }
  bool Selected() const noexcept { return selected_; }
  void SetSelected(bool value);
  bool Checked() const noexcept { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  int ImageIndex() const noexcept { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }
  void* Data() const noexcept { return data_; }
  void SetData(void* data) noexcept { data_ = data; }
  int Index() const;
  TListItems* Owner() const noexcept { return owner_; }

 private:
  friend class TListItems;
  TListItems* owner_;
  std::string caption_;
  TControlStrings subItems_;
  bool selected_ = false;
  bool checked_ = false;
  int imageIndex_ = -1;
  void* data_ = nullptr;
};

class TListItems : public TPersistent {
 public:
  TListItems() = default;
  const char* ClassName() const noexcept override { return "TListItems"; }
  int Count() const noexcept { return static_cast<int>(items_.size()); }
  TListItem& operator[](int index) const;
  TListItem& Add();
  TListItem& Insert(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;
  // Reorders the items by the comparison (a stable sort).
  void Sort(const std::function<bool(const TListItem&, const TListItem&)>& less);
  // Replaces the items by copies of the source's (captions, sub-items, check marks,
  // images and data; not the selection).
  void Assign(const TListItems& source);
  std::function<void()> OnChange;
  // An item's selection changed.
  std::function<void(TListItem& item, bool selected)> OnSelect;
  // An item is about to change (false keeps it as it is), and has changed.
  std::function<bool(TListItem& item, TItemChange change)> OnItemChanging;
  std::function<void(TListItem& item, TItemChange change)> OnItemChange;

 private:
  friend class TListItem;
  bool ItemChanging(TListItem& item, TItemChange change);
  void ItemChanged(TListItem& item, TItemChange change);
  void Changed();
  std::vector<std::unique_ptr<TListItem>> items_;
};

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum class TSortType { stNone, stData, stText, stBoth };
using TLVSelectItemEvent = std::function<void(TObject* sender, TListItem* item, bool selected)>;
using TLVChangeEvent = std::function<void(TObject* sender, TListItem* item, TItemChange change)>;
using TLVChangingEvent =
    std::function<void(TObject* sender, TListItem* item, TItemChange change, bool& allowChange)>;
// Negative when item1 comes first, positive when item2 does.
using TLVCompareEvent = std::function<void(TObject* sender, TListItem* item1, TListItem* item2,
                                           int data, int& compare)>;
using TLVColumnClickEvent = std::function<void(TObject* sender, TListColumn* column)>;

// Column widths that the list view works out itself.
inline constexpr int LVSCW_AUTOSIZE = -1;            // the widest item text
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;  // the widest of items and caption

class TCustomListView : public TWinControl {
 public:
  explicit TCustomListView(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomListView"; }
  TListColumns& Columns() noexcept { return columns_; }
  TListColumns* ColumnsPtr() noexcept { return &columns_; }
  TListItems& Items() noexcept { return items_; }
  TListItems* ItemsPtr() noexcept { return &items_; }
  TViewStyle ViewStyle() const noexcept { return viewStyle_; }
  void SetViewStyle(TViewStyle value);
  bool ReadOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool RowSelect() const noexcept { return rowSelect_; }
  void SetRowSelect(bool value) { rowSelect_ = value; }
  bool MultiSelect() const noexcept { return multiSelect_; }
  void SetMultiSelect(bool value) { multiSelect_ = value; }
  bool HideSelection() const noexcept { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  bool ShowColumnHeaders() const noexcept { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool value);
  bool ColumnClick() const noexcept { return columnClick_; }
  void SetColumnClick(bool value) { columnClick_ = value; }
  TSortType SortType() const noexcept { return sortType_; }
  // Sorting by text sorts at once and again whenever a caption changes.
  void SetSortType(TSortType value);
  // Sorts the items by OnCompare, or by caption when it is not assigned.
  void AlphaSort();
  // The width a column is drawn with: its Width, or the fitted width for
  // LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER.
  int ColumnWidth(int index) const;
  // The item drawn at the client position, or null.
  TListItem* GetItemAt(int x, int y) const;
  // Simulated input: a click on the header of the column.
  void ClickColumn(int index);
  // The first selected item, or null; selecting one clears the others.
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int SelCount() const;
  void Paint(TCanvas& canvas) override;
  TLVSelectItemEvent OnSelectItem;
  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVCompareEvent OnCompare;
  TLVColumnClickEvent OnColumnClick;

 protected:
  // A left press selects the item under it (with Ctrl, toggles it in a multi-select
  // list); on the header it clicks the column.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  int LineHeight() const;
  int HeaderHeight() const;
  TListColumns columns_;
  TListItems items_;
  TViewStyle viewStyle_ = TViewStyle::vsIcon;
  TSortType sortType_ = TSortType::stNone;
  bool readOnly_ = false;
  bool rowSelect_ = false;
  bool multiSelect_ = false;
  bool hideSelection_ = true;
  bool showColumnHeaders_ = true;
  bool columnClick_ = true;
};

class TListView : public TCustomListView {
 public:
  explicit TListView(TComponent* owner) : TCustomListView(owner) {}
  const char* ClassName() const noexcept override { return "TListView"; }
};

// ---- tree view ----

class TTreeNodes;

class TTreeNode : public TPersistent {
 public:
  TTreeNode(TTreeNodes* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}
  const char* ClassName() const noexcept override { return "TTreeNode"; }
  const std::string& Text() const noexcept { return text_; }
  void SetText(const std::string& text);
  TTreeNode* Parent() const noexcept { return parent_; }
  int Level() const noexcept;
  // The index of the node among all nodes, in depth-first order.
  int AbsoluteIndex() const;
  int Count() const;  // direct children
  TTreeNode* Item(int index) const;
  bool Expanded() const noexcept { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }
  void* Data() const noexcept { return data_; }
  void SetData(void* data) noexcept { data_ = data; }

 private:
  friend class TTreeNodes;
  TTreeNodes* owner_;
  TTreeNode* parent_;
  std::string text_;
  bool expanded_ = false;
  void* data_ = nullptr;
};

// All nodes of a tree, in depth-first order: node i is Items[i].
class TTreeNodes : public TPersistent {
 public:
  TTreeNodes() = default;
  const char* ClassName() const noexcept override { return "TTreeNodes"; }
  int Count() const noexcept { return static_cast<int>(nodes_.size()); }
  TTreeNode& operator[](int index) const;
  // A new last node at the sibling's level (the top level when sibling is null).
  TTreeNode& Add(TTreeNode* sibling, const std::string& text);
  // A new last child of the parent (a top-level node when parent is null).
  TTreeNode& AddChild(TTreeNode* parent, const std::string& text);
  void Delete(TTreeNode* node);  // with its descendants
  void Clear();
  int IndexOf(const TTreeNode* node) const;
  std::function<void()> OnChange;

 private:
  friend class TTreeNode;
  int EndOfSubtree(int index) const;
  void Changed();
  std::vector<std::unique_ptr<TTreeNode>> nodes_;
};

class TCustomTreeView : public TWinControl {
 public:
  explicit TCustomTreeView(TComponent* owner);
  const char* ClassName() const noexcept override { return "TCustomTreeView"; }
  TTreeNodes& Items() noexcept { return items_; }
  TTreeNodes* ItemsPtr() noexcept { return &items_; }
  TTreeNode* Selected() const noexcept { return selected_; }
  void SetSelected(TTreeNode* node) {
    selected_ = node;
    Invalidate();
  }
  void Paint(TCanvas& canvas) override;

 private:
  TTreeNodes items_;
  TTreeNode* selected_ = nullptr;
};

class TTreeView : public TCustomTreeView {
 public:
  explicit TTreeView(TComponent* owner) : TCustomTreeView(owner) {}
  const char* ClassName() const noexcept override { return "TTreeView"; }
};
