// Shared helpers of the component library tests: a form that records its lookup
// requests, a stand-in glyph library, message capture and pictures of controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "ui/GSpdBtn.h"
#include "vcl/Forms.h"
#include "vcl/Snapshot.h"

// The font the geometry tests are written for: 宋体, 12 pixels, GB2312.
inline void SetTestFont(TFont& font) {
  font.SetName(GB(u8"宋体"));
  font.SetHeight(-12);
  font.SetCharset(GB2312_CHARSET);
  font.SetColor(clWindowText);
}

// A shown, frameless form in the test font that remembers every WM_OPENWIN it gets.
class TLookupForm : public TForm {
 public:
  TLookupForm() : TForm(nullptr) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(0, 0, 600, 400);
    SetTestFont(Font());
    SetVisible(true);  // controls of a hidden form cannot take the focus
  }
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_OPENWIN) {
      Requests.push_back(reinterpret_cast<TWinControl*>(message.LParam));
      WParams.push_back(message.WParam);
    }
    TForm::WndProc(message);
  }
  std::vector<TWinControl*> Requests;
  std::vector<intptr_t> WParams;
};

// A glyph library whose pictures are plain rectangles of a given size.
class TFakeGlyphLibrary : public TGlyphLibrary {
 public:
  int Max = 3;
  int Width = 16;
  int Height = 16;
  bool Refuse = false;      // LoadBmp returns false
  bool Raise = false;       // LoadBmp raises a runtime error
  bool RaiseOther = false;  // LoadBmp raises something that is no exception class
  std::vector<int> Loaded;

  int GetMaxBmpID() override { return Max; }
  bool LoadBmp(TBitmap& bitmap, int id) override {
    Loaded.push_back(id);
    if (Raise) throw std::runtime_error("glyph library failed");
    if (RaiseOther) throw id;
    if (Refuse) return false;
    bitmap.SetSize(Width, Height);
    return true;
  }
};

// Puts a glyph library in place for the lifetime of the scope.
class TGlyphLibraryScope {
 public:
  explicit TGlyphLibraryScope(TGlyphLibrary& library) : previous_(SetGlyphLibrary(&library)) {}
  ~TGlyphLibraryScope() { SetGlyphLibrary(previous_ == &LdResD5Library() ? nullptr : previous_); }
  TGlyphLibraryScope(const TGlyphLibraryScope&) = delete;
  TGlyphLibraryScope& operator=(const TGlyphLibraryScope&) = delete;

 private:
  TGlyphLibrary* previous_;
};

// What the message boxes shown while running the action wrote.
inline std::string MessagesOf(const std::function<void()>& action) {
#ifdef _WIN32
  // On Windows a message box is a window where a desktop is there (Wine has one):
  // unattended, it is the line on standard error, as on Linux.
  _putenv_s("BALTROVE_UNATTENDED", "1");
#endif
  testing::internal::CaptureStderr();
  action();
  std::string shown = testing::internal::GetCapturedStderr();
#ifdef _WIN32
  _putenv_s("BALTROVE_UNATTENDED", "");
#endif
  return shown;
}

// A built-in text as a message box writes it to the terminal.
inline std::string AsShown(const char8_t* text) {
  return ConvertCodePage(GB(text), GetACP(), TerminalCodePage());
}

// The picture of the form (frame included; the test forms have none).
inline void Picture(TCustomForm& form, TBitmap& bitmap) { PaintForm(form, bitmap); }
