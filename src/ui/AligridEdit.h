// The aligned grid's in-place editor, with its edit button and drop-down pick list.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Aligrid.h"
#include "vcl/StdCtrls.h"

// The drop-down list of a pick-list cell: the shown parts of the cell's items.
class TPopupListbox : public TCustomListBox {
 public:
  explicit TPopupListbox(TComponent* owner);
  const char* ClassName() const noexcept override { return "TPopupListbox"; }
  // Type-ahead: a key more than 2000 ms after the last starts a new search text (at
  // most 32 characters); selects the first item starting with it, else the first
  // starting with the key alone. Returns whether an item was found.
  bool SearchKey(char key, uint64_t tickMs);
  void ClearSearch() noexcept { searchText_.clear(); }
  void Paint(TCanvas& canvas) override;

 private:
  std::string searchText_;
  uint64_t searchTime_ = 0;
};

class TNewInplaceEdit : public TInplaceEdit {
 public:
  enum TEditStyle : uint8_t { esSimple = 0, esEllipsis = 1, esPickList = 2 };

  explicit TNewInplaceEdit(TStringAlignGrid* grid);
  const char* ClassName() const noexcept override { return "TNewInplaceEdit"; }
  TStringAlignGrid& AlignGrid() const noexcept { return *grid_; }

  void UpdateContents() override;
  void Paint(TCanvas& canvas) override;
  void WndProc(TMessage& message) override;

  TEditStyle EditStyle() const noexcept { return editStyle_; }
  bool DroppedDown() const noexcept { return droppedDown_; }
  TPopupListbox* PickList() const noexcept { return pickList_; }
  void DropDown();
  void CloseUp(bool accept);
  // The cell the editor belongs to; -1, -1 when none.
  int EditCol() const noexcept { return editCol_; }
  int EditRow() const noexcept { return editRow_; }
  void ForgetCell() noexcept {
    editCol_ = -1;
    editRow_ = -1;
  }
  bool EditBegun() const noexcept { return editBegun_; }
  const std::string& StartText() const noexcept { return startText_; }
  // Whether typing may change the cell (list-only pick lists never allow it).
  bool CanModify() const;
  // The clock of type-ahead; tests set it.
  std::function<uint64_t()> TickCount;

 protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TStringAlignGrid;
  bool IsCheckBox() const;
  bool IsListOnly() const;
  bool OverButton(int x, int y) const;
  void ToggleCheck();
  void TypeAhead(char key);
  void PaintButton(TCanvas& canvas);

  TStringAlignGrid* grid_;
  TEditStyle editStyle_ = esSimple;
  TPopupListbox* pickList_ = nullptr;
  bool droppedDown_ = false;
  bool pressed_ = false;
  bool tracking_ = false;
  int editCol_ = -1;
  int editRow_ = -1;
  bool editBegun_ = false;
  std::string startText_;
  std::string searchText_;
  uint64_t searchTime_ = 0;
};
