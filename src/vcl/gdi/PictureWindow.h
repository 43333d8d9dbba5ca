// A top-level window that shows a picture: what the window presenter (Presenter.h) puts
// on a desktop. It knows nothing of forms: it is given a caption, a size and pixels.
// Only the Windows build has it; its implementation is the one file of the visual layer
// (outside the GDI back-end) that calls the window manager.
//
//   std::string why;
//   auto window = TPictureWindow::Create(L"Caption", 320, 120, why);  // hidden
//   window->Show(picture, clientOrigin);                              // shown, painted
//   window->PumpMessages();                                           // stays responsive
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/DrawingBackend.h"

// The window class of every picture window (for finding them).
inline constexpr wchar_t kPictureWindowClass[] = L"BaltrovePictureWindow";

class TPictureWindow {
 public:
  // A hidden window of that outer size and caption, centred on the screen; null with the
  // reason (the system's words, UTF-8) when the system cannot make one.
  static std::unique_ptr<TPictureWindow> Create(const std::wstring& caption, int width, int height,
                                                std::string& reason);
  ~TPictureWindow();
  TPictureWindow(const TPictureWindow&) = delete;
  TPictureWindow& operator=(const TPictureWindow&) = delete;

  // False once the user has closed the window (its close box or Alt+F4): the window is
  // gone then and every other call does nothing.
  bool Open() const noexcept { return handle_ != 0; }
  // The window's handle (an HWND), for the tests; 0 once closed.
  uintptr_t Handle() const noexcept { return handle_; }

  void SetCaption(const std::wstring& caption);
  void SetSize(int width, int height);
  // Takes a copy of the picture and paints it at once, showing the window first if it
  // was hidden (without taking the keyboard from the user). The picture's pixel
  // clientOrigin lands on the top-left of the client area: the picture may have its own
  // frame and title bar, which the system's own then cover.
  void Show(const TPixelBuffer& picture, TPoint clientOrigin);
  // Handles the messages waiting for this thread, so the window moves, repaints and
  // closes while the caller keeps working. Never waits for a message; a quit request
  // found here is left for the caller's own message loop.
  void PumpMessages();

 private:
  TPictureWindow() = default;
  friend struct TPictureWindowAccess;

  uintptr_t handle_ = 0;
  std::vector<uint32_t> pixels_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  TPoint clientOrigin_{};
};
