/*
 * Reads a real top-level window through Win32 for the test. ProbeWindow finds the window by class
 * and caption and records its handle, visibility, caption, outer size and client-area offset. It
 * then calls ReadPixels, which copies the window's pixels into a top-down 32-bit DIB section. The
 * remaining functions are thin wrappers over IsWindow, PostMessageW(WM_CLOSE) and Sleep.
 */
#include <windows.h>

#include "WindowProbe.h"

namespace {

void ReadPixels(HWND hwnd, TWindowProbe& probe) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = probe.Width;
  // A negative height makes the DIB top-down, so row y starts at y*Width, exactly as
  // TWindowProbe::At indexes it.
  info.bmiHeader.biHeight = -probe.Height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC windowDc = GetWindowDC(hwnd);
  HDC memory = CreateCompatibleDC(windowDc);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, probe.Width, probe.Height, windowDc, 0, 0, SRCCOPY);
  // This makes the BitBlt finish writing into the section before its bits are read.
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  probe.Pixels.assign(pixels, pixels + probe.Width * probe.Height);
  // The top byte of a 32-bit BI_RGB pixel carries no colour; clearing it lets pixels compare as
  // 0x00RRGGBB.
  for (uint32_t& pixel : probe.Pixels) pixel &= 0xFFFFFFu;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, windowDc);
}

}  // namespace

TWindowProbe ProbeWindow(const wchar_t* windowClass, const std::wstring& caption) {
  TWindowProbe probe;
  HWND hwnd = FindWindowW(windowClass, caption.c_str());
  if (!hwnd) return probe;
  probe.Handle = reinterpret_cast<uintptr_t>(hwnd);
  probe.Visible = IsWindowVisible(hwnd) != FALSE;
  wchar_t text[256];
  // GetWindowTextW returns the number of characters copied, so captions are cut to at most 255
  // characters.
  probe.Caption.assign(text, static_cast<size_t>(GetWindowTextW(hwnd, text, 256)));
  RECT rect;
  GetWindowRect(hwnd, &rect);
  probe.Width = rect.right - rect.left;
  probe.Height = rect.bottom - rect.top;
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The client origin in screen coordinates minus the window's top-left gives the client offset; a
  // window at (100,50) with its client origin at (108,81) yields ClientX 8, ClientY 31.
  probe.ClientX = origin.x - rect.left;
  probe.ClientY = origin.y - rect.top;
  // A window of zero size leaves Pixels empty.
  if (probe.Width > 0 && probe.Height > 0) ReadPixels(hwnd, probe);
  return probe;
}

bool WindowAlive(uintptr_t handle) { return IsWindow(reinterpret_cast<HWND>(handle)) != FALSE; }

void PostClose(uintptr_t handle) { PostMessageW(reinterpret_cast<HWND>(handle), WM_CLOSE, 0, 0); }

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }
