/*
 * Implements the status bar, list view and tree view, and registers their published properties.
 * Each control owns its lists (panels, columns and items, or tree nodes), and its constructor
 * points each list's OnChange at Invalidate, so every edit repaints. List items report edits
 * through their owner: ItemChanging may veto the edit, then Changed and ItemChanged fire, and the
 * list view answers by keeping single selection, raising its events and re-sorting by caption.
 * Tree nodes live in one flat vector in depth-first order, so each subtree is a contiguous run
 * found by level.
 */
#include "vcl/ComCtrls.h"

#include <fmt/format.h>

#include <algorithm>

#include "vcl/AnsiStrings.h"
#include "vcl/TypInfo.h"

namespace {

// Used by the list items and the tree nodes, so a bad index raises the same error text as
// TCollection::Item.
[[noreturn]] void RaiseIndex(int index) {
  throw EStringListError(fmt::format("List index out of bounds ({})", index));
}

}  // namespace

// ---- status bar ----

void TStatusPanel::SetText(const std::string& text) {
  // Equal text returns before Changed, so setting the same value raises no change and no repaint.
  if (text == text_) return;
  text_ = text;
  Changed();
}

void TStatusPanel::SetWidth(int width) {
  // As with the text, only a real change reaches Changed and, through the panels' OnChange, the
  // bar's Invalidate.
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed();
}

// Starts 200 by 19, docked to the bottom, in the button-face colour instead of its parent's.
TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(TAlign::alBottom);
  SetParentColor(false);
  SetColor(clBtnFace);
  // Any panel edit, add or delete repaints the bar.
  panels_.OnChange = [this] { Invalidate(); };
}

void TStatusBar::SetSimplePanel(bool value) {
  // No equality check here, so even the same value repaints.
  simplePanel_ = value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& text) {
  simpleText_ = text;
  Invalidate();
}

void TStatusBar::Paint(TCanvas& canvas) {
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Font().Assign(Font());
  // Simple mode, or having no panels at all, draws one framed area across the whole width that
  // shows SimpleText, and the panel texts are not drawn.
  if (simplePanel_ || panels_.Count() == 0) {
    // The frames start two pixels down, leaving a strip of filled face above them.
    TRect rect = Rect(0, 2, Width(), Height());
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    canvas.TextRectAligned(Rect(rect.Left + 2, rect.Top, rect.Right, rect.Bottom), simpleText_,
                           tfVerticalCenter | tfSingleLine);
    return;
  }
  int x = 0;
  for (int i = 0; i < panels_.Count(); ++i) {
    TStatusPanel& panel = panels_[i];
    // The last panel always stretches to the bar's right edge, whatever its Width, while the
    // others take Width pixels. For example, on a bar 200 wide with panels of 50 and 80, the first
    // spans 0..50 and the second 52..200.
    int right = i == panels_.Count() - 1 ? Width() : x + panel.Width();
    TRect rect = Rect(x, 2, right, Height());
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    // taLeftJustify adds no flag, so left alignment is what the flags give by default.
    uint32_t flags = tfVerticalCenter | tfSingleLine;
    if (panel.Alignment() == TAlignment::taCenter) flags |= tfCenter;
    if (panel.Alignment() == TAlignment::taRightJustify) flags |= tfRight;
    // Text is inset two pixels on each side of the panel's frame.
    canvas.TextRectAligned(Rect(rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom), panel.Text(),
                           flags);
    // Leaves a two-pixel gap before the next panel.
    x = right + 2;
  }
}

// ---- list view ----

void TListColumn::SetCaption(const std::string& caption) {
  // Same pattern as the panel setters: an unchanged value raises no Changed.
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TListColumn::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TListColumn::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Changed();
}

void TListColumns::Assign(const TListColumns& source) {
  // Returning early on self-assignment matters because Clear would otherwise empty the source
  // before anything is copied.
  if (&source == this) return;
  Clear();
  for (int i = 0; i < source.Count(); ++i) {
    // Each copy goes through Add and the setters, so every step raises its own Changed on this
    // list.
    TListColumn& column = Add();
    column.SetCaption(source[i].Caption());
    column.SetWidth(source[i].Width());
    column.SetAlignment(source[i].Alignment());
    column.SetAutoSize(source[i].AutoSize());
  }
}

TListItem::TListItem(TListItems* owner) : owner_(owner) {
  // An edit of the sub-item strings is reported as a text change of this item, but ItemChanging is
  // not asked first, so it cannot be vetoed.
  subItems_.OnChange = [this] {
    // An item with no owner has nothing to notify.
    if (!owner_) return;
    owner_->Changed();
    owner_->ItemChanged(*this, TItemChange::ctText);
  };
}

void TListItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  // A false from ItemChanging drops the edit silently, and the caption stays as it was.
  if (owner_ && !owner_->ItemChanging(*this, TItemChange::ctText)) return;
  caption_ = caption;
  if (!owner_) return;
  // Changed repaints first; ItemChanged then raises OnChange and may re-sort, which can move this
  // item.
  owner_->Changed();
  owner_->ItemChanged(*this, TItemChange::ctText);
}

void TListItem::SetSelected(bool value) {
  if (value == selected_) return;
  if (owner_ && !owner_->ItemChanging(*this, TItemChange::ctState)) return;
  selected_ = value;
  // OnSelect runs before Changed. In the list view it deselects the other items when MultiSelect
  // is off, which calls SetSelected(false) on each of them in turn.
  if (owner_ && owner_->OnSelect) owner_->OnSelect(*this, value);
  if (!owner_) return;
  owner_->Changed();
  owner_->ItemChanged(*this, TItemChange::ctState);
}

// -1 when the item has no owner.
int TListItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

TListItem& TListItems::operator[](int index) const {
  if (index < 0 || index >= Count()) RaiseIndex(index);
  return *items_[static_cast<size_t>(index)];
}

TListItem& TListItems::Add() { return Insert(Count()); }

TListItem& TListItems::Insert(int index) {
  // index may equal Count, which appends; Add relies on this.
  if (index < 0 || index > Count()) RaiseIndex(index);
  auto item = std::make_unique<TListItem>(this);
  TListItem& added = *item;
  items_.insert(items_.begin() + index, std::move(item));
  Changed();
  return added;
}

void TListItems::Delete(int index) {
  (*this)[index];
  items_.erase(items_.begin() + index);
  Changed();
}

void TListItems::Clear() {
  items_.clear();
  Changed();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void TListItems::Sort(const std::function<bool(const TListItem&, const TListItem&)>& less) {
  // stable_sort keeps items that compare equal in their current order. Only the owning pointers
  // move, so references to the items themselves stay valid.
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
                     return less(*a, *b);
                   });
  Changed();
}

void TListItems::Assign(const TListItems& source) {
  // Self-assignment returns early, because clearing items_ first would destroy the source items.
  if (&source == this) return;
  items_.clear();
  for (const auto& from : source.items_) {
    // Fields are copied directly instead of through the setters, so no per-item OnItemChanging,
    // OnItemChange or OnSelect fires, only the one Changed at the end. The selection is not among
    // the copied fields.
    auto item = std::make_unique<TListItem>(this);
    item->caption_ = from->caption_;
    item->subItems_.Assign(from->subItems_);
    item->checked_ = from->checked_;
    item->imageIndex_ = from->imageIndex_;
    item->data_ = from->data_;
    items_.push_back(std::move(item));
  }
  Changed();
}

bool TListItems::ItemChanging(TListItem& item, TItemChange change) {
  // With no handler set, every change is allowed.
  return !OnItemChanging || OnItemChanging(item, change);
}

void TListItems::ItemChanged(TListItem& item, TItemChange change) {
  if (OnItemChange) OnItemChange(item, change);
}

void TListItems::Changed() {
  if (OnChange) OnChange();
}

TCustomListView::TCustomListView(TComponent* owner) : TWinControl(owner) {
  // Starts at 250 by 150, takes focus by Tab, and uses the window colour instead of its parent's.
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  columns_.OnChange = [this] { Invalidate(); };
  items_.OnChange = [this] { Invalidate(); };
  // Selecting an item with MultiSelect off clears every other item, while deselecting never
  // touches the rest. OnSelectItem fires after that clearing.
  items_.OnSelect = [this](TListItem& item, bool selected) {
    if (selected && !multiSelect_) {
      for (int i = 0; i < items_.Count(); ++i) {
        // Each of these calls goes through ItemChanging, so a veto from OnChanging can leave
        // another item selected.
        if (&items_[i] != &item) items_[i].SetSelected(false);
      }
    }
    if (OnSelectItem) OnSelectItem(this, &item, selected);
  };
  // Turns the list's veto into the control's OnChanging event, which receives allow starting at
  // true and may set it to false.
  items_.OnItemChanging = [this](TListItem& item, TItemChange change) {
    bool allow = true;
    if (OnChanging) OnChanging(this, &item, change, allow);
    return allow;
  };
  items_.OnItemChange = [this](TListItem& item, TItemChange change) {
    if (OnChange) OnChange(this, &item, change);
    // Only caption or sub-item edits (ctText) re-sort, and only when SortType is stText or stBoth;
    // selection changes (ctState) never do.
    bool byText = sortType_ == TSortType::stText || sortType_ == TSortType::stBoth;
    if (byText && change == TItemChange::ctText) AlphaSort();
  };
}

void TCustomListView::SetSortType(TSortType value) {
  if (value == sortType_) return;
  sortType_ = value;
  // Switching to stText or stBoth sorts at once; stNone and stData keep the current order.
  if (value == TSortType::stText || value == TSortType::stBoth) AlphaSort();
}

void TCustomListView::AlphaSort() {
  items_.Sort([this](const TListItem& a, const TListItem& b) {
    // compare starts at 0, meaning equal, and a negative result puts a first. Equal items keep
    // their order because Sort is stable.
    int compare = 0;
    if (OnCompare) {
      // The casts are needed because the event takes non-const item pointers; the fourth argument
      // is always 0 here.
      OnCompare(this, const_cast<TListItem*>(&a), const_cast<TListItem*>(&b), 0, compare);
    } else {
      compare = AnsiCompareStr(a.Caption(), b.Caption());
    }
    return compare < 0;
  });
}

int TCustomListView::ColumnWidth(int index) const {
  // A bad index throws here, through the collection's range check.
  const TListColumn& column = columns_[index];
  // Any Width other than the two LVSCW_ markers is used as it is; a marker means the column is
  // fitted to its text.
  if (column.Width() != LVSCW_AUTOSIZE && column.Width() != LVSCW_AUTOSIZE_USEHEADER)
    return column.Width();
  int widest = 0;
  for (int r = 0; r < items_.Count(); ++r) {
    const TListItem& item = items_[r];
    const std::string* text = nullptr;
    // Column 0 measures captions and column n measures sub-item n-1, skipping items that have too
    // few sub-items.
    if (index == 0) {
      text = &item.Caption();
    } else if (index - 1 < item.SubItems().Count()) {
      text = &item.SubItems()[index - 1];
    }
    if (text) widest = std::max(widest, MeasureText(Font(), *text).cx);
  }
  // With USEHEADER the caption also counts, plus 4. The result adds 8 of padding, so a widest text
  // of 60 gives 68.
  if (column.Width() == LVSCW_AUTOSIZE_USEHEADER)
    widest = std::max(widest, MeasureText(Font(), column.Caption()).cx + 4);
  return widest + 8;
}

// The height of "0" in the control's font, plus two pixels between rows.
int TCustomListView::LineHeight() const { return MeasureText(Font(), "0").cy + 2; }

int TCustomListView::HeaderHeight() const {
  // The header shows only in report view with headers on, and is one line plus two pixels high.
  return viewStyle_ == TViewStyle::vsReport && showColumnHeaders_ ? LineHeight() + 2 : 0;
}

TListItem* TCustomListView::GetItemAt(int x, int y) const {
  // Clicks on the two-pixel frame or below the last full row miss, and so does the header band.
  const int frame = 2;  // the sunken frame
  if (x < frame || x >= Width() - frame) return nullptr;
  int top = frame + HeaderHeight();
  if (y < top || y >= Height() - frame) return nullptr;
  // Rows are counted from the top with no scroll offset. With a line of 15 and no header, y = 33
  // gives row (33 - 2) / 15 = 2.
  int row = (y - top) / LineHeight();
  return row < items_.Count() ? &items_[row] : nullptr;
}

void TCustomListView::ClickColumn(int index) {
  // Ignored when ColumnClick is off or the index is out of range.
  if (!columnClick_ || index < 0 || index >= columns_.Count()) return;
  if (OnColumnClick) OnColumnClick(this, &columns_[index]);
}

void TCustomListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The header band runs from y = 2 to 2 + HeaderHeight. Columns are laid out from x = 2, each
  // ColumnWidth wide, and a click past the last column hits none.
  if (button == TMouseButton::mbLeft && y >= 2 && y < 2 + HeaderHeight()) {
    int left = 2;
    for (int c = 0; c < columns_.Count(); ++c) {
      int right = left + ColumnWidth(c);
      if (x >= left && x < right) ClickColumn(c);
      left = right;
    }
  } else if (button == TMouseButton::mbLeft) {
    TListItem* item = GetItemAt(x, y);
    // Ctrl-click toggles an item only with MultiSelect on; any other click on an item makes it the
    // only selected one.
    if (item && multiSelect_ && (shift & ssCtrl)) {
      item->SetSelected(!item->Selected());
    } else if (item) {
      SetSelected(item);
    }
  }
  // The base handler runs for every button and every region, after the list's own handling.
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomListView::SetViewStyle(TViewStyle value) {
  viewStyle_ = value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool value) {
  showColumnHeaders_ = value;
  Invalidate();
}

TListItem* TCustomListView::Selected() const {
  // Returns the first selected item in list order, or null when none is selected.
  for (int i = 0; i < items_.Count(); ++i) {
    if (items_[i].Selected()) return &items_[i];
  }
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* item) {
  // Deselects all the others first, then selects item, so a null item clears the whole selection.
  // Each step goes through SetSelected, so vetoes and events apply.
  for (int i = 0; i < items_.Count(); ++i) {
    if (&items_[i] != item) items_[i].SetSelected(false);
  }
  if (item) item->SetSelected(true);
}

int TCustomListView::SelCount() const {
  int count = 0;
  for (int i = 0; i < items_.Count(); ++i) count += items_[i].Selected() ? 1 : 0;
  return count;
}

void TCustomListView::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  DrawSunkenFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  // Measured on the canvas with the control's font, matching LineHeight.
  int lineHeight = canvas.TextHeight("0") + 2;
  int y = rect.Top;
  bool report = viewStyle_ == TViewStyle::vsReport;
  std::vector<int> widths;  // fitted widths measure every item: once per paint
  for (int c = 0; c < columns_.Count(); ++c) widths.push_back(ColumnWidth(c));
  // Header cells use the same fitted widths as the rows below, so the columns line up.
  if (report && showColumnHeaders_) {
    int x = rect.Left;
    for (int c = 0; c < columns_.Count(); ++c) {
      TRect header = Rect(x, y, x + widths[static_cast<size_t>(c)], y + lineHeight + 2);
      DrawRaisedFrame(canvas, header);
      canvas.Brush().SetColor(clBtnFace);
      canvas.FillRect(header);
      canvas.TextRectAligned(Rect(header.Left + 2, header.Top, header.Right, header.Bottom),
                             columns_[c].Caption(), tfVerticalCenter | tfSingleLine);
      x += widths[static_cast<size_t>(c)];
    }
    y += lineHeight + 2;
  }
  // Rows stop once y passes the bottom; there is no scroll offset, so rows beyond the control's
  // height are never drawn.
  for (int r = 0; r < items_.Count() && y < rect.Bottom; ++r) {
    const TListItem& item = items_[r];
    // With HideSelection on, the highlight shows only while the control has focus.
    bool highlight = item.Selected() && (!hideSelection_ || Focused());
    int x = rect.Left;
    // Outside report view each item is one full-width cell showing its caption only; report view
    // with no columns still draws the caption this way.
    int columnCount = report ? std::max(columns_.Count(), 1) : 1;
    for (int c = 0; c < columnCount; ++c) {
      int width = report && c < columns_.Count() ? widths[static_cast<size_t>(c)] : rect.Width();
      TRect cell = Rect(x, y, x + width, y + lineHeight);
      // Only the first cell is highlighted unless RowSelect is on.
      bool fill = highlight && (c == 0 || rowSelect_);
      canvas.Brush().SetColor(fill ? clHighlight : Color());
      canvas.FillRect(cell);
      canvas.Font().SetColor(fill ? clHighlightText : Font().Color());
      // Missing sub-items draw as empty text.
      std::string text =
          c == 0 ? item.Caption() : (c - 1 < item.SubItems().Count() ? item.SubItems()[c - 1] : "");
      canvas.TextRectAligned(Rect(cell.Left + 2, cell.Top, cell.Right, cell.Bottom), text,
                             tfVerticalCenter | tfSingleLine);
      x += width;
    }
    y += lineHeight;
  }
}

// ---- tree view ----

void TTreeNode::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // Goes through the owner's Changed, which repaints the tree view.
  if (owner_) owner_->Changed();
}

int TTreeNode::Level() const noexcept {
  // Counts ancestors, so a root node is level 0 and its children are level 1.
  int level = 0;
  for (TTreeNode* node = parent_; node; node = node->parent_) ++level;
  return level;
}

int TTreeNode::AbsoluteIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

// Scans the whole flat list for nodes whose parent is this one, so only direct children count, at
// a cost linear in the tree's size.
int TTreeNode::Count() const {
  int count = 0;
  if (!owner_) return 0;
  for (int i = 0; i < owner_->Count(); ++i) count += (*owner_)[i].Parent() == this ? 1 : 0;
  return count;
}

TTreeNode* TTreeNode::Item(int index) const {
  if (!owner_) return nullptr;
  for (int i = 0; i < owner_->Count(); ++i) {
    // index-- == 0 counts down over the matching children, so Item(1) is the second direct child.
    // An out-of-range index gives nullptr, not an exception.
    if ((*owner_)[i].Parent() == this && index-- == 0) return &(*owner_)[i];
  }
  return nullptr;
}

TTreeNode& TTreeNodes::operator[](int index) const {
  if (index < 0 || index >= Count()) RaiseIndex(index);
  return *nodes_[static_cast<size_t>(index)];
}

// One past the last descendant of the node at index.
int TTreeNodes::EndOfSubtree(int index) const {
  // Relies on the depth-first order: descendants follow the node with a greater level, and the
  // first node at its level or shallower ends the run. Levels 0,1,2,1,0 with index 0 give 4.
  int level = nodes_[static_cast<size_t>(index)]->Level();
  int end = index + 1;
  while (end < Count() && nodes_[static_cast<size_t>(end)]->Level() > level) ++end;
  return end;
}

TTreeNode& TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
  // The new node becomes the last child of the sibling's parent; a null sibling, or one that is a
  // root, adds a root at the end.
  return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

TTreeNode& TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
  int position = Count();
  if (parent) {
    int index = IndexOf(parent);
    // A parent from another tree, or a deleted one, throws instead of being inserted.
    if (index < 0) throw EInvalidOperation("Tree node does not belong to this tree");
    // Inserting after the parent's whole subtree makes the node its last child and keeps the
    // depth-first order.
    position = EndOfSubtree(index);
  }
  auto node = std::make_unique<TTreeNode>(this, parent);
  node->text_ = text;
  TTreeNode& added = *node;
  nodes_.insert(nodes_.begin() + position, std::move(node));
  Changed();
  return added;
}

void TTreeNodes::Delete(TTreeNode* node) {
  int index = IndexOf(node);
  if (index < 0) return;
  // Removes the node and all its descendants in one erase; a node that is not in this tree is
  // ignored.
  nodes_.erase(nodes_.begin() + index, nodes_.begin() + EndOfSubtree(index));
  Changed();
}

void TTreeNodes::Clear() {
  nodes_.clear();
  Changed();
}

int TTreeNodes::IndexOf(const TTreeNode* node) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].get() == node) return static_cast<int>(i);
  }
  return -1;
}

void TTreeNodes::Changed() {
  if (OnChange) OnChange();
}

TCustomTreeView::TCustomTreeView(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  items_.OnChange = [this] {
    // After a delete or clear the selected node may be gone, so selected_ is reset to null once it
    // is no longer in the list.
    if (selected_ && items_.IndexOf(selected_) < 0) selected_ = nullptr;
    Invalidate();
  };
}

void TCustomTreeView::Paint(TCanvas& canvas) {
  TRect rect = Rect(0, 0, Width(), Height());
  DrawSunkenFrame(canvas, rect);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  int lineHeight = canvas.TextHeight("0") + 2;
  int y = rect.Top;
  for (int i = 0; i < items_.Count() && y < rect.Bottom; ++i) {
    TTreeNode& node = items_[i];
    bool shown = true;
    // A node shows only when every ancestor is expanded, and hidden nodes take no row.
    for (TTreeNode* parent = node.Parent(); parent; parent = parent->Parent())
      shown = shown && parent->Expanded();
    if (!shown) continue;
    // Each level indents 19 pixels after a 4-pixel margin, so a level-2 node starts at x = 4 + 38
    // = 42.
    int x = rect.Left + 4 + node.Level() * 19;
    bool selected = &node == selected_;
    canvas.Brush().SetColor(selected ? clHighlight : Color());
    canvas.Font().SetColor(selected ? clHighlightText : Font().Color());
    TSize size = canvas.TextExtent(node.Text());
    // The highlight covers only the text width plus two pixels, not the whole row.
    canvas.FillRect(Rect(x, y, x + size.cx + 2, y + lineHeight));
    canvas.TextRectAligned(Rect(x + 1, y, rect.Right, y + lineHeight), node.Text(),
                           tfVerticalCenter | tfSingleLine);
    y += lineHeight;
  }
}

namespace {

// Names are listed in enumerator order, and the default 0 passed below selects taLeftJustify.
const std::vector<std::string> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};

// Each registration names the class and its parent class; the callback lists the published
// properties with type name, getter, setter and, where given, a default. A nullptr callback
// registers only the names.
const TClassRegistration statusPanelClass("TStatusPanel", "TCollectionItem", [](TClassInfo& c) {
  c.Properties<TStatusPanel>()
      .Enum("Alignment", "TAlignment", kAlignmentNames, &TStatusPanel::Alignment,
            &TStatusPanel::SetAlignment, 0)
      .String("Text", "string", &TStatusPanel::Text, &TStatusPanel::SetText)
      .Integer("Width", "Integer", &TStatusPanel::Width, &TStatusPanel::SetWidth);
});
const TClassRegistration statusPanelsClass("TStatusPanels", "TCollection", nullptr);
const TClassRegistration statusBarClass("TStatusBar", "TWinControl", [](TClassInfo& c) {
  c.Properties<TStatusBar>()
      .Integer("Color", "TColor", &TStatusBar::Color, &TStatusBar::SetColor, clBtnFace)
      .Object("Font", "TFont", &TStatusBar::FontPtr)
      .Object("Panels", "TStatusPanels", &TStatusBar::PanelsPtr)
      .Boolean("ParentFont", &TStatusBar::ParentFont, &TStatusBar::SetParentFont, true)
      .Boolean("ShowHint", &TStatusBar::ShowHint, &TStatusBar::SetShowHint)
      .Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, false)
      .String("SimpleText", "string", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
      .Boolean("Visible", &TStatusBar::Visible, &TStatusBar::SetVisible, true);
  // SetComponentFactory is called only for the concrete controls, not for the custom base classes
  // or the list classes.
  SetComponentFactory<TStatusBar>(c);
});
const TClassRegistration listColumnClass("TListColumn", "TCollectionItem", [](TClassInfo& c) {
  c.Properties<TListColumn>()
      .Enum("Alignment", "TAlignment", kAlignmentNames, &TListColumn::Alignment,
            &TListColumn::SetAlignment, 0)
      .Boolean("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize, false)
      .String("Caption", "string", &TListColumn::Caption, &TListColumn::SetCaption)
      .Integer("Width", "TWidth", &TListColumn::Width, &TListColumn::SetWidth, 50);
});
const TClassRegistration listColumnsClass("TListColumns", "TCollection", nullptr);
const TClassRegistration listItemsClass("TListItems", "TPersistent", nullptr);
const TClassRegistration customListViewClass("TCustomListView", "TWinControl", nullptr);
const TClassRegistration listViewClass("TListView", "TCustomListView", [](TClassInfo& c) {
  c.Properties<TListView>()
      .Integer("Color", "TColor", &TListView::Color, &TListView::SetColor, clWindow)
      .Boolean("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick, true)
      .Object("Columns", "TListColumns", &TListView::ColumnsPtr)
      .Boolean("Enabled", &TListView::Enabled, &TListView::SetEnabled, true)
      .Object("Font", "TFont", &TListView::FontPtr)
      .Boolean("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection, true)
      .Object("Items", "TListItems", &TListView::ItemsPtr)
      .Boolean("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect, false)
      .Boolean("ParentFont", &TListView::ParentFont, &TListView::SetParentFont, true)
      .Boolean("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly)
      .Boolean("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect, false)
      .Boolean("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders,
               true)
      .Boolean("ShowHint", &TListView::ShowHint, &TListView::SetShowHint)
      .Enum("SortType", "TSortType", {"stNone", "stData", "stText", "stBoth"}, &TListView::SortType,
            &TListView::SetSortType, 0)
      .Integer("TabOrder", "TTabOrder", &TListView::TabOrder, &TListView::SetTabOrder, -1)
      .Enum("ViewStyle", "TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"},
            &TListView::ViewStyle, &TListView::SetViewStyle, 0)
      .Boolean("Visible", &TListView::Visible, &TListView::SetVisible, true)
      .Event("OnSelectItem", "TLVSelectItemEvent", &TListView::OnSelectItem)
      .Event("OnChange", "TLVChangeEvent", &TListView::OnChange)
      .Event("OnChanging", "TLVChangingEvent", &TListView::OnChanging)
      .Event("OnColumnClick", "TLVColumnClickEvent", &TListView::OnColumnClick)
      .Event("OnCompare", "TLVCompareEvent", &TListView::OnCompare);
  SetComponentFactory<TListView>(c);
});
const TClassRegistration treeNodesClass("TTreeNodes", "TPersistent", nullptr);
const TClassRegistration customTreeViewClass("TCustomTreeView", "TWinControl", nullptr);
const TClassRegistration treeViewClass("TTreeView", "TCustomTreeView", [](TClassInfo& c) {
  c.Properties<TTreeView>()
      .Integer("Color", "TColor", &TTreeView::Color, &TTreeView::SetColor, clWindow)
      .Object("Font", "TFont", &TTreeView::FontPtr)
      .Object("Items", "TTreeNodes", &TTreeView::ItemsPtr)
      .Boolean("ParentFont", &TTreeView::ParentFont, &TTreeView::SetParentFont, true)
      .Boolean("ShowHint", &TTreeView::ShowHint, &TTreeView::SetShowHint)
      .Integer("TabOrder", "TTabOrder", &TTreeView::TabOrder, &TTreeView::SetTabOrder, -1)
      .Boolean("Visible", &TTreeView::Visible, &TTreeView::SetVisible, true);
  SetComponentFactory<TTreeView>(c);
});

}  // namespace
