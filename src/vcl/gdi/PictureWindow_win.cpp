// The picture window over the window manager. The window is painted from the copy of
// the last picture it was given, so that it repaints itself (uncovered, moved) while
// the caller is busy, as long as the caller pumps its messages now and then.
#include "vcl/gdi/Win32Names.h"
// The system's names first (see Win32Names.h).
#include <algorithm>
#include <cstring>

#include "vcl/gdi/PictureWindow.h"

// The friend of TPictureWindow through which the window procedure reaches its private members.
struct TPictureWindowAccess {
  static void Paint(TPictureWindow& window, HDC dc);
  // Makes Open() false, so every later call on the object does nothing.
  static void Gone(TPictureWindow& window) { window.handle_ = 0; }
};

namespace {

// No sizing border and no maximise box: the user cannot resize the window, only SetSize does.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Messages handled per pump: a flood of posted messages must not keep the job waiting.
constexpr int kMessagesPerPump = 200;

HWND Hwnd(uintptr_t handle) { return reinterpret_cast<HWND>(handle); }

// Null until Create stores the object, so messages sent during CreateWindowExW see no owner.
TPictureWindow* Owner(HWND hwnd) {
  return reinterpret_cast<TPictureWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Reads the last error, so it must come straight after the failing call; code 5 gives "what (error
// 5: system text)".
std::string SystemReason(const char* what) {
  const DWORD code = GetLastError();
  // Wine without a window driver fails without saying why.
  if (code == 0) return std::string(what) + " (the system gives no reason: no window manager?)";
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = text ? text : L"";
  if (text) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  std::string reason = std::string(what) + " (error " + std::to_string(code);
  if (!wide.empty()) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    reason += ": " + utf8;
  }
  return reason + ")";
}

// Any message not answered here goes on to DefWindowProcW.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TPictureWindow* window = Owner(hwnd);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      // With no owner yet, BeginPaint and EndPaint still validate the area so WM_PAINT is not sent
      // again.
      if (window) TPictureWindowAccess::Paint(*window, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // WM_PRINTCLIENT carries the target device context in wParam.
      if (window) TPictureWindowAccess::Paint(*window, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_CLOSE:
      // The user closes only the window: the job goes on, and nothing asks to quit.
      DestroyWindow(hwnd);
      return 0;
    // The last message a window gets: the owner is marked closed and unlinked, so no later message
    // reaches it.
    case WM_NCDESTROY:
      if (window) TPictureWindowAccess::Gone(*window);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The static atom makes registration happen once per process; a class already registered counts as
// success, with 1 as a non-zero marker.
bool RegisterOnce(std::string& reason) {
  static ATOM atom = 0;
  if (atom) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kPictureWindowClass;
  atom = RegisterClassExW(&windowClass);
  if (!atom && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) atom = 1;
  if (!atom) reason = SystemReason("cannot register the window class");
  return atom != 0;
}

}  // namespace

// The picture sits at minus clientOrigin, so its pixel clientOrigin lands on client (0, 0).
void TPictureWindowAccess::Paint(TPictureWindow& window, HDC dc) {
  RECT client;
  GetClientRect(Hwnd(window.handle_), &client);
  // What the picture does not reach (a taller system title bar leaves less room, a
  // thinner one more) is the dialog colour, as the form's own background.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const int left = -window.clientOrigin_.X;
  const int top = -window.clientOrigin_.Y;
  const int right = left + window.pictureWidth_;
  const int bottom = top + window.pictureHeight_;
  // Before any picture, or after a zero-size one, the whole client area takes the dialog colour.
  if (window.pixels_.empty()) {
    FillRect(dc, &client, face);
    return;
  }
  // Above, below, left and right of the picture; the side strips span only the picture's height,
  // so none overlap. With origin (4, 30), a 320×120 picture and a 312×92 client, the picture spans
  // −4..316 by −30..90 and only the bottom strip (rows 90–91) is filled.
  RECT strips[4] = {{client.left, client.top, client.right, top},
                    {client.left, bottom, client.right, client.bottom},
                    {client.left, top, left, bottom},
                    {right, top, client.right, bottom}};
  for (const RECT& strip : strips)
    if (strip.right > strip.left && strip.bottom > strip.top) FillRect(dc, &strip, face);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = window.pictureWidth_;
  info.bmiHeader.biHeight = -window.pictureHeight_;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // pixels_ is tightly packed, and 32-bit DIB rows are width × 4 bytes, so its rows line up with
  // no padding.
  SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(window.pictureWidth_),
                    static_cast<DWORD>(window.pictureHeight_), 0, 0, 0,
                    static_cast<UINT>(window.pictureHeight_), window.pixels_.data(), &info,
                    DIB_RGB_COLORS);
}

std::unique_ptr<TPictureWindow> TPictureWindow::Create(const std::wstring& caption, int width,
                                                       int height, std::string& reason) {
  if (!RegisterOnce(reason)) return nullptr;
  // Centred, and clamped so a window larger than the screen starts at its top-left corner.
  const int x = std::max((GetSystemMetrics(SM_CXSCREEN) - width) / 2, 0);
  const int y = std::max((GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0);
  // Created without WS_VISIBLE: it stays hidden until the first Show.
  HWND hwnd = CreateWindowExW(0, kPictureWindowClass, caption.c_str(), kStyle, x, y, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) {
    reason = SystemReason("cannot create a window");
    return nullptr;
  }
  std::unique_ptr<TPictureWindow> window(new TPictureWindow());
  window->handle_ = reinterpret_cast<uintptr_t>(hwnd);
  // Linked only after creation, so messages sent during CreateWindowExW find no owner.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
  return window;
}

// A window the user closed already has handle 0 and is not destroyed twice.
TPictureWindow::~TPictureWindow() {
  if (!Open()) return;
  HWND hwnd = Hwnd(handle_);
  // Unlinked before DestroyWindow, so its WM_NCDESTROY does not reach this object as it is being
  // destroyed.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  handle_ = 0;
  DestroyWindow(hwnd);
}

void TPictureWindow::SetCaption(const std::wstring& caption) {
  if (!Open()) return;
  wchar_t current[512];
  const int length = GetWindowTextW(Hwnd(handle_), current, 512);
  // Skips SetWindowTextW when the caption is unchanged; a caption over 511 characters never
  // matches the truncated text and is set each time.
  if (caption.compare(0, std::wstring::npos, current, static_cast<size_t>(length)) != 0)
    SetWindowTextW(Hwnd(handle_), caption.c_str());
}

// width and height are the outer size, frame included; an unchanged size makes no call, and
// position, z-order and activation are kept.
void TPictureWindow::SetSize(int width, int height) {
  if (!Open()) return;
  RECT rect;
  GetWindowRect(Hwnd(handle_), &rect);
  if (rect.right - rect.left == width && rect.bottom - rect.top == height) return;
  SetWindowPos(Hwnd(handle_), nullptr, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TPictureWindow::Show(const TPixelBuffer& picture, TPoint clientOrigin) {
  if (!Open()) return;
  pictureWidth_ = std::max(picture.Width, 0);
  pictureHeight_ = std::max(picture.Height, 0);
  pixels_.assign(static_cast<size_t>(pictureWidth_) * static_cast<size_t>(pictureHeight_), 0);
  // Copied row by row because source rows lie Stride bytes apart, which may exceed width × 4.
  for (int row = 0; row < pictureHeight_; ++row)
    std::memcpy(pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(pictureWidth_),
                picture.Data + static_cast<ptrdiff_t>(row) * picture.Stride,
                static_cast<size_t>(pictureWidth_) * sizeof(uint32_t));
  clientOrigin_ = clientOrigin;
  HWND hwnd = Hwnd(handle_);
  if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  // No erase is asked for, and UpdateWindow paints at once instead of waiting for the next pump.
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

void TPictureWindow::PumpMessages() {
  MSG message;
  // A null window takes messages for every window of this thread, at most kMessagesPerPump a call.
  for (int i = 0; i < kMessagesPerPump && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has removed the quit request; posting it again with the same exit code leaves
      // it for the caller's loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
