// The glyph selector: a form for choosing a glyph number, with the catalogue of what
// each number of the glyph library stands for.
//
// The grid shows the library's pictures, eight to a row, cell i holding glyph i (cell
// 0 is empty); selecting a cell shows its catalogue text above the grid. "确定" (or a
// double click) takes the selected number, "不选" takes none (0), "取消" keeps the
// number the form was given. Nothing in the library opens the form: a form designer
// or a tool does, and reads GlyphIndex and ModalResult afterwards.
//
//   TfrmGlyphSelector selector(nullptr);
//   selector.SetGlyphIndex(button.GlyphIndex());
//   ... the person picks ...
//   if (selector.ModalResult() == mrOk) button.SetGlyphIndex(selector.GlyphIndex());
#pragma once

#include <string>

#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

// The catalogue text of a glyph number (GB text; empty for numbers without one).
std::string GlyphCatalogueText(int index);
// The numbers the catalogue describes: 0 to 101.
inline constexpr int GlyphCatalogueLast = 101;

class TfrmGlyphSelector : public TForm {
 public:
  static constexpr int Columns = 8;

  explicit TfrmGlyphSelector(TComponent* owner);
  const char* ClassName() const noexcept override { return "TfrmGlyphSelector"; }

  // The chosen number: the one given until the person chooses.
  int GlyphIndex() const noexcept { return glyphIndex_; }
  void SetGlyphIndex(int value);
  // mrNone while open; mrOk or mrCancel once a button (or a double click) closed it.
  int ModalResult() const noexcept { return modalResult_; }
  // The number of the grid's current cell.
  int SelectedIndex() const noexcept;

  TPanel* pnIntro = nullptr;
  TDrawGrid* DrawGrid = nullptr;
  TPanel* Panel1 = nullptr;
  TBitBtn* BitBtn3 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TMemo* mmoBmpIntro = nullptr;

 protected:
  void FormCreate(TObject* sender);
  void DrawGridDrawCell(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state);
  void DrawGridSelectCell(TObject* sender, int col, int row, bool& canSelect);
  void DrawGridDblClick(TObject* sender);
  void BitBtn3Click(TObject* sender);
  void BitBtn1Click(TObject* sender);
  void BitBtn2Click(TObject* sender);

 private:
  void CreateControls();
  void Finish(int result, int index);

  int glyphIndex_ = 0;
  int modalResult_ = mrNone;
};
