// A grid on a borderless form, and what the tests read from its pictures.
#pragma once

#include <memory>

#include "ui/Aligrid.h"
#include "vcl/Forms.h"
#include "vcl/Snapshot.h"

struct TGridOnForm {
  std::unique_ptr<TForm> Form;
  TStringAlignGrid* Grid;

  explicit TGridOnForm(int cols = 4, int rows = 4) : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(0, 0, 420, 200);
    Form->SetVisible(true);  // so that its controls can take the focus
    Grid = new TStringAlignGrid(Form.get());
    Grid->SetName("Grid");
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 420, 200);
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    Grid->SetDefaultColWidth(100);
    Grid->SetDefaultRowHeight(24);
  }

  std::unique_ptr<TBitmap> Picture() const {
    auto bitmap = std::make_unique<TBitmap>();
    PaintForm(*Form, *bitmap);
    return bitmap;
  }
};

// The smallest rectangle holding every pixel of the colour inside the area; empty
// (Left > Right) when there is none.
inline TRect ColorBox(const TBitmap& bitmap, const TRect& area, TColor color) {
  TColor rgb = ColorToRGB(color);
  TRect box{area.Right, area.Bottom, area.Left - 1, area.Top - 1};
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      if (bitmap.Pixel(x, y) != rgb) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  return box;
}

inline int CountColor(const TBitmap& bitmap, const TRect& area, TColor color) {
  TColor rgb = ColorToRGB(color);
  int count = 0;
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) count += bitmap.Pixel(x, y) == rgb ? 1 : 0;
  }
  return count;
}

// The smallest rectangle holding every dark pixel (each channel below half) inside the
// area: antialiased marks such as small dots are seldom of the pure colour.
inline TRect DarkBox(const TBitmap& bitmap, const TRect& area) {
  TRect box{area.Right, area.Bottom, area.Left - 1, area.Top - 1};
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      TColor c = bitmap.Pixel(x, y);
      if ((c & 0xFF) >= 0x80 || ((c >> 8) & 0xFF) >= 0x80 || ((c >> 16) & 0xFF) >= 0x80) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  return box;
}
