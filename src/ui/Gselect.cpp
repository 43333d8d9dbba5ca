/*
 * Holds the catalogue behind GlyphCatalogueText and builds the glyph selector form entirely in
 * code. The constructor sets the form up, CreateControls makes and wires every control, and
 * DoCreate runs FormCreate, which sizes the grid from GlyphLibrary().GetMaxBmpID(). Painting goes
 * through TCanvasDrawGrid so the cell handler draws on the canvas actually in use, and selecting a
 * cell looks its text up in a hidden memo of "number=text" lines. Every way of closing passes
 * through Finish, which writes the glyphIndex_ and modalResult_ the caller reads afterwards.
 */
#include "ui/Gselect.h"

#include <algorithm>
#include <array>

#include "platform/CodePage.h"
#include "ui/GSpdBtn.h"
#include "vcl/TypInfo.h"

namespace {

// What each glyph number stands for, by number.
const std::array<const char8_t*, GlyphCatalogueLast + 1> kCatalogue = {
    u8"不知用于何处",
    u8"新增",
    u8"查询、报表预览",
    u8"修改",
    u8"删除",
    u8"离开或结束作业功能",
    u8"确定新增或修改动作",
    u8"取消新增或修改动作",
    u8"数据域位辅助窗口(一般三点开窗)",
    u8"日历快手,快速选取日期",
    u8"地址输入法,快速选取地址",
    u8"常用词组建立及使用",
    u8"开启档案",
    u8"报表各类选项设定,自订报表格式",
    u8"储存自订报表格式",
    u8"另存新的报表格式设定",
    u8"调整字段宽度",
    u8"改变字段次序",
    u8"打印机参数设定",
    u8"销售分析图或一般图表",
    u8"打印报表",
    u8"将报表转入Word格式",
    u8"将报表转入Excel格式",
    u8"将报表转入HTML格式",
    u8"将报表转入TXT格式",
    u8"报表预览转换成整页模式",
    u8"报表预览转换成全屏幕",
    u8"缩放预览报表,左键放大右键缩小",
    u8"将预览报表移至上页",
    u8"将预览报表移至下页",
    u8"将预览报表移至首页",
    u8"将预览报表移至末页",
    u8"单据确认",
    u8"单据取消确认",
    u8"开启单据备注窗口",
    u8"Address的循环钮",
    u8"目标(所有关于目标的图标)",
    u8"闪电、自动产生、资料汇集....",
    u8"复制",
    u8"业务人员(所有关于业务人员的图标)",
    u8"",
    u8"",
    u8"",
    u8"",
    u8"钱币符号",
    u8"总帐科目预算资料(Vobud14)",
    u8"明细科目预算资料(Vobud14)",
    u8"作废",
    u8"存为常用传票",
    u8"取用常用传票",
    u8"兑现",
    u8"注销",
    u8"调整",
    u8"整批处理(托收、质押、兑现)",
    u8"托收",
    u8"质押",
    u8"托收撤票",
    u8"转付",
    u8"退票",
    u8"冲帐明细",
    u8"客户(所有关于客户的图标)",
    u8"厂商(所有关于厂商的图标)",
    u8"换算单位",
    u8"库别(所有关于库别的图标)",
    u8"批号资料",
    u8"各月期末资料",
    u8"重新计算(所有关于重新计算的图标)",
    u8"数据更新(所有关于数据更新的图标)",
    u8"商品(所有关于商品的图标)",
    u8"销售分析数据(所有关于销售数据的图标)",
    u8"电子邮件(email)",
    u8"商品进货资料",
    u8"BOM上展",
    u8"BOM下展",
    u8"银行图标",
    u8"应收票据",
    u8"应付票据",
    u8"自订索引",
    u8"部门(所有关于部门的图标)",
    u8"异动种类",
    u8"查询使用者",
    u8"查询作业状况",
    u8"权限全部不开放",
    u8"权限全部开放",
    u8"会计科目",
    u8"一般存盘",
    u8"产生网格线",
    u8"立体图标",
    u8"平面图标",
    u8"字体设定",
    u8"花纹",
    u8"颜色",
    u8"回上一层",
    u8"展开细项资料",
    u8"图的显示方式",
    u8"图例",
    u8"比例尺",
    u8"图表转报表",
    u8"向上",
    u8"向下",
    u8"大幅向上",
    u8"大幅向下",
};

// Sets name, height, colour and the GB2312 charset in one call; both callers pass a negative
// height (-12, -16), which by the Windows font convention measures the characters without their
// internal leading.
void SetSongFont(TFont& font, int height, TColor color) {
  font.SetName(GB(u8"宋体"));
  font.SetHeight(height);
  font.SetColor(color);
  font.SetCharset(GB2312_CHARSET);
}

// The two images of the "不选" button: an empty frame, and the same in grey.
void PaintNoneGlyph(TBitmap& glyph) {
  // Two 16-pixel images side by side, matching SetNumGlyphs(2) in CreateControls: the button cuts
  // the strip into equal squares, the first for the normal state and the second for the disabled
  // one.
  glyph.SetSize(32, 16);
  TCanvas& canvas = glyph.Canvas();
  // The whole strip is filled first, so the 2-pixel margin round each frame keeps this colour.
  canvas.Brush().SetColor(RGB(0x80, 0x80, 0x00));
  canvas.FillRect(Rect(0, 0, 32, 16));
  for (int image = 0; image < 2; ++image) {
    canvas.Brush().SetColor(image == 0 ? clWhite : clBtnFace);
    // Image 1 lies 16 pixels further right: its frame spans x 18 to 30 and image 0's x 2 to 14,
    // both y 2 to 14.
    canvas.FillRect(Rect(image * 16 + 2, 2, image * 16 + 14, 14));
    canvas.Brush().SetColor(image == 0 ? clBlack : clBtnShadow);
    canvas.FrameRect(Rect(image * 16 + 2, 2, image * 16 + 14, 14));
  }
}

// A draw grid whose cell handler can reach the canvas being painted, as the
// platform's grid hands out its own canvas.
class TCanvasDrawGrid : public TDrawGrid {
 public:
  explicit TCanvasDrawGrid(TComponent* owner) : TDrawGrid(owner) {}
  // Non-null only while DrawCell runs; the OnDrawCell handler returns at once when it finds null.
  TCanvas* PaintCanvas = nullptr;

 protected:
  void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect,
                TGridDrawState state) override {
    // Set before and cleared after the base call, which runs the OnDrawCell handler, so the
    // handler sees exactly the canvas of this paint.
    PaintCanvas = &canvas;
    TDrawGrid::DrawCell(canvas, col, row, rect, state);
    PaintCanvas = nullptr;
  }
};

}  // namespace

std::string GlyphCatalogueText(int index) {
  // Negative numbers and numbers above GlyphCatalogueLast give an empty string without touching
  // the table; entries stored empty give the same result.
  if (index < 0 || index > GlyphCatalogueLast) return std::string();
  return GB(kCatalogue[static_cast<size_t>(index)]);
}

// The size is set before CreateControls so the aligned panels and grid land in the final client
// area; OnCreate is assigned only after the controls exist, and only then does DoCreate run it,
// because FormCreate uses DrawGrid.
TfrmGlyphSelector::TfrmGlyphSelector(TComponent* owner) : TForm(owner) {
  SetName("frmGlyphSelector");
  SetCaption(GB(u8"图标选定工具"));
  SetBounds(Left(), Top(), 436, 379);
  SetClientWidth(428);
  SetClientHeight(352);
  SetColor(clBtnFace);
  SetSongFont(Font(), -12, clWindowText);
  SetPixelsPerInch(96);
  SetTextHeight(12);
  CreateControls();
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  DoCreate();
}

void TfrmGlyphSelector::CreateControls() {
  // Aligned to the top, this panel shows the number and catalogue text of the selected cell,
  // written by DrawGridSelectCell.
  pnIntro = new TPanel(this);  // the form owns its controls and frees them
  pnIntro->SetName("pnIntro");
  pnIntro->SetParent(this);
  pnIntro->SetHeight(24);
  pnIntro->SetAlign(TAlign::alTop);
  pnIntro->SetBevelOuter(TPanelBevel::bvNone);
  pnIntro->SetCaption(GB(u8"天下的大无奇不有"));
  pnIntro->SetParentFont(false);
  SetSongFont(pnIntro->Font(), -16, clBlue);

  // Holds the three buttons along the bottom; its caption is emptied so no text shows behind them.
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetHeight(38);
  Panel1->SetAlign(TAlign::alBottom);
  Panel1->SetBevelOuter(TPanelBevel::bvNone);
  Panel1->SetCaption(std::string());

  // The grid fills what the two panels leave: one row of Columns cells, 50 by 50 pixels with no
  // grid lines, until FormCreate sets the real row count.
  DrawGrid = new TCanvasDrawGrid(this);
  DrawGrid->SetName("DrawGrid");
  DrawGrid->SetParent(this);
  DrawGrid->SetAlign(TAlign::alClient);
  DrawGrid->SetColCount(Columns);
  DrawGrid->SetRowCount(1);
  DrawGrid->SetFixedCols(0);
  DrawGrid->SetFixedRows(0);
  DrawGrid->SetDefaultColWidth(50);
  DrawGrid->SetDefaultRowHeight(50);
  DrawGrid->SetGridLineWidth(0);
  DrawGrid->SetScrollBars(TScrollStyle::ssVertical);
  // Only goDrawFocusSelected is set, so the focused cell is drawn as selected and gets the
  // highlight colour in DrawGridDrawCell.
  DrawGrid->SetOptions(goDrawFocusSelected);
  DrawGrid->SetParentColor(false);
  DrawGrid->SetColor(clBtnFace);
  DrawGrid->OnDrawCell = [this](TObject* s, int c, int r, const TRect& rect, TGridDrawState st) {
    DrawGridDrawCell(s, c, r, rect, st);
  };
  DrawGrid->OnSelectCell = [this](TObject* s, int c, int r, bool& can) {
    DrawGridSelectCell(s, c, r, can);
  };
  DrawGrid->OnDblClick = [this](TObject* s) { DrawGridDblClick(s); };

  // Every button sits on Panel1 at y 7, 71 by 28; only the left edge differs: 170, 261 and 351.
  auto button = [this](const char* name, int left, const char8_t* caption) {
    auto* created = new TBitBtn(this);
    created->SetName(name);
    created->SetParent(Panel1);
    created->SetBounds(left, 7, 71, 28);
    created->SetCaption(GB(caption));
    return created;
  };
  BitBtn3 = button("BitBtn3", 170, u8"不选");
  // Cancel makes the Escape key press this button; with ModalResult mrOk and BitBtn3Click, the
  // form then closes as a choice of 0, not as a cancel.
  BitBtn3->SetCancel(true);
  BitBtn3->SetModalResult(mrOk);
  TBitmap none;
  PaintNoneGlyph(none);
  BitBtn3->SetGlyph(&none);
  BitBtn3->SetNumGlyphs(2);
  BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
  BitBtn1 = button("BitBtn1", 261, u8"确定");
  BitBtn1->SetKind(TBitBtnKind::bkOK);
  BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
  BitBtn2 = button("BitBtn2", 351, u8"取消");
  BitBtn2->SetKind(TBitBtnKind::bkCancel);
  BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };

  // The memo is never shown: it only carries the catalogue as "number=text" lines for the Values
  // lookup in DrawGridSelectCell.
  mmoBmpIntro = new TMemo(this);
  mmoBmpIntro->SetName("mmoBmpIntro");
  mmoBmpIntro->SetParent(this);
  mmoBmpIntro->SetBounds(40, 128, 321, 145);
  mmoBmpIntro->SetVisible(false);
  for (int i = 0; i <= GlyphCatalogueLast; ++i)
    mmoBmpIntro->Lines().Add(IntToStr(i) + "=" + GlyphCatalogueText(i));
}

void TfrmGlyphSelector::FormCreate(TObject*) {
  // A negative maximum counts as 0, so the grid still gets one row. With a maximum of 101 there
  // are 101 / 8 + 1 = 13 rows, cells 0 to 103, and cells above 101 show only their background.
  int last = std::max(GlyphLibrary().GetMaxBmpID(), 0);
  DrawGrid->SetRowCount(last / Columns + 1);
  // Re-applies the stored number now that the rows exist; called from the constructor, this is 0,
  // the top-left cell.
  SetGlyphIndex(glyphIndex_);
}

void TfrmGlyphSelector::SetGlyphIndex(int value) {
  // The number is kept even when the grid cannot show it, so GlyphIndex returns it and
  // BitBtn2Click hands it back.
  glyphIndex_ = value;
  // Numbers past the last row leave the current cell where it is. For 20 the cell is row 2, column
  // 4.
  if (value < 0 || value / Columns >= DrawGrid->RowCount()) return;
  DrawGrid->SetRow(value / Columns);
  DrawGrid->SetCol(value % Columns);
}

int TfrmGlyphSelector::SelectedIndex() const noexcept {
  // The inverse of the mapping in SetGlyphIndex: row 2, column 4 gives 20.
  return DrawGrid->Row() * Columns + DrawGrid->Col();
}

void TfrmGlyphSelector::DrawGridDrawCell(TObject*, int col, int row, const TRect& rect,
                                         TGridDrawState state) {
  TCanvas* paintCanvas = static_cast<TCanvasDrawGrid*>(DrawGrid)->PaintCanvas;
  if (!paintCanvas) return;
  TCanvas& canvas = *paintCanvas;
  // The same numbering as SelectedIndex.
  int index = row * Columns + col;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // Every cell gets its background first, so cell 0, cells beyond the library and cells whose
  // picture fails still show the selection colour.
  canvas.Brush().SetColor((state & gdSelected) ? clHighlight : clBtnFace);
  canvas.FillRect(rect);
  if (index < 1 || index > GlyphLibrary().GetMaxBmpID()) return;
  TBitmap glyph;
  try {
    // A false result or an empty bitmap leaves the cell with its background only.
    if (!GlyphLibrary().LoadBmp(glyph, index) || glyph.Empty()) return;
  } catch (...) {
    return;  // a picture that cannot be had leaves its cell empty
  }
  // The first image, twice its size, above the number.
  int side = glyph.Height();
  TBitmap image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.SetPixel(x, y, glyph.Pixel(x, y));
  image.SetTransparentColor(glyph.TransparentColor());
  image.SetTransparent(true);
  // Centred across the cell, 3 pixels from the top: a 16-pixel glyph in a 50-pixel cell is drawn
  // 32 by 32, starting 9 pixels in.
  int left = rect.Left + (rect.Width() - 2 * side) / 2;
  canvas.StretchDraw(Bounds(left, rect.Top + 3, 2 * side, 2 * side), image);
  // The number uses the form's font, in the highlight text colour when the cell is selected,
  // centred in the bottom 14 pixels.
  canvas.Font().Assign(Font());
  canvas.Font().SetColor((state & gdSelected) ? clHighlightText : clWindowText);
  canvas.TextRectAligned(Rect(rect.Left, rect.Bottom - 14, rect.Right, rect.Bottom),
                         IntToStr(index), tfCenter | tfSingleLine);
}

void TfrmGlyphSelector::DrawGridSelectCell(TObject*, int col, int row, bool& canSelect) {
  int index = row * Columns + col;
  // Every cell number is 0 or more, so a selection is never refused.
  canSelect = index >= 0;
  // Values finds the memo line that begins with the number and "="; numbers above
  // GlyphCatalogueLast have no line, so the caption shows the number alone.
  std::string text = mmoBmpIntro->Lines().Values(IntToStr(index));
  pnIntro->SetCaption(IntToStr(index) + " " + text);
}

// A double click takes the current cell, just as BitBtn1 does.
void TfrmGlyphSelector::DrawGridDblClick(TObject*) { Finish(mrOk, SelectedIndex()); }

void TfrmGlyphSelector::BitBtn3Click(TObject*) { Finish(mrOk, 0); }

void TfrmGlyphSelector::BitBtn1Click(TObject*) { Finish(mrOk, SelectedIndex()); }

// Cancel hands back whatever glyphIndex_ holds: the number the caller gave through SetGlyphIndex.
void TfrmGlyphSelector::BitBtn2Click(TObject*) { Finish(mrCancel, glyphIndex_); }

void TfrmGlyphSelector::Finish(int result, int index) {
  // The number is written before closing, so it is already in place when the caller reads
  // GlyphIndex and ModalResult after Close.
  glyphIndex_ = index;
  modalResult_ = result;
  Close();
}

namespace {

// Registers the form's class name under TForm with no property setup, so the class can be found by
// name.
const TClassRegistration glyphSelectorClass("TfrmGlyphSelector", "TForm", nullptr);

}  // namespace
