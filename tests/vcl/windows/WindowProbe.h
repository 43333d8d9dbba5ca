// What the test sees of a real window, read from the window manager: the one file of
// the test that includes <windows.h> is WindowProbe_win.cpp, since the system's names
// and the visual layer's do not meet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TWindowProbe {
  uintptr_t Handle = 0;  // 0: no such window
  bool Visible = false;
  std::wstring Caption;
  int Width = 0;  // outer size, frame and title bar included
  int Height = 0;
  int ClientX = 0;  // the client area's top-left, from the window's top-left
  int ClientY = 0;
  // The window's pixels as the window manager shows them, 0x00RRGGBB, rows from the top.
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const {
    return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  }
};

// The top-level window of the class and caption; Handle 0 when there is none.
TWindowProbe ProbeWindow(const wchar_t* windowClass, const std::wstring& caption);
bool WindowAlive(uintptr_t handle);
// Posts WM_CLOSE, as the close box does.
void PostClose(uintptr_t handle);
void SleepMilliseconds(unsigned milliseconds);
