// Controls: bounds, parent and children, visibility, enabled state, focus, font and
// colour (each optionally taken from the parent), caption, hint, and the message
// dispatch through which the platform tells a control what happened.
//
// Nothing is shown on a screen: a control draws itself on a canvas when asked
// (Paint), and tells its form when it changed (Invalidate), so that a presenter can
// bring the form to a person (Presenter.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "vcl/Graphics.h"

// An operation the control cannot do in its state (a gauge bound out of range, a
// control made its own parent).
BALTROVE_EXCEPTION(EInvalidOperation, Exception);

// ---- messages ----

struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_CUT = 0x0300;
inline constexpr uint32_t WM_COPY = 0x0301;
inline constexpr uint32_t WM_PASTE = 0x0302;
inline constexpr uint32_t WM_CLEAR = 0x0303;
inline constexpr uint32_t WM_USER = 0x0400;
// A request to the owner form to open its lookup window for the control in LParam.
inline constexpr uint32_t WM_OPENWIN = WM_USER + 10;

inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
inline constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
inline constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr uint32_t CM_COLORCHANGED = CM_BASE + 13;
inline constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
inline constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr uint32_t CM_ENTER = CM_BASE + 26;
inline constexpr uint32_t CM_EXIT = CM_BASE + 27;
inline constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr uint32_t CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr uint32_t CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr uint32_t CM_SYSCOLORCHANGE = CM_BASE + 36;

// Virtual key codes used by the controls.
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
inline constexpr uint16_t VK_MENU = 0x12;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;
inline constexpr uint16_t VK_NEXT = 0x22;
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
inline constexpr uint16_t VK_F2 = 0x71;

// Packs and unpacks the mouse position of a mouse message's LParam.
inline intptr_t MakeMousePos(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
inline int MouseX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int MouseY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

// Modifier state: one bit per element. Mouse and key messages carry it in WParam's
// high 16 bits (key messages) or WParam (mouse messages).
enum TShiftStateFlag : uint8_t {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,
};
using TShiftState = uint8_t;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TBorderStyle { bsNone, bsSingle };
enum class TCursor : int16_t {
  crDefault = 0,
  crArrow = -2,
  crHandPoint = -21,
  crIBeam = -4,
  crHourGlass = -11
};

class TControl;
class TWinControl;
class TPopupMenu;

using TWndMethod = std::function<void(TMessage& message)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// Drag and dock. The layer moves nothing by itself: a presenter (or a test) raises
// these events where the platform would, with coordinates in the receiving control's
// client space.
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// What is being dragged; a dock drag also carries the control that is docked.
class TDragObject : public TObject {
 public:
  const char* ClassName() const noexcept override { return "TDragObject"; }
};
class TDragDockObject : public TDragObject {
 public:
  explicit TDragDockObject(TControl* control = nullptr) : Control(control) {}
  const char* ClassName() const noexcept override { return "TDragDockObject"; }
  TControl* Control;
};
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
using TDragOverEvent = std::function<void(TObject* sender, TObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;
using TStartDragEvent = std::function<void(TObject* sender, TDragObject*& dragObject)>;
using TStartDockEvent = std::function<void(TObject* sender, TDragDockObject*& dragObject)>;
using TDockDropEvent = std::function<void(TObject* sender, TDragDockObject* source, int x, int y)>;
using TDockOverEvent = std::function<void(TObject* sender, TDragDockObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
using TGetSiteInfoEvent = std::function<void(TObject* sender, TControl* dockClient,
                                             TRect& influenceRect, TPoint mousePos, bool& canDock)>;
using TUnDockEvent =
    std::function<void(TObject* sender, TControl* client, TWinControl* newTarget, bool& allow)>;

enum TControlStyleFlag : uint16_t {
  csAcceptsControls = 1 << 0,
  csCaptureMouse = 1 << 1,
  csClickEvents = 1 << 2,
  csFramed = 1 << 3,
  csSetCaption = 1 << 4,
  csOpaque = 1 << 5,
  csDoubleClicks = 1 << 6,
  csFixedWidth = 1 << 7,
  csFixedHeight = 1 << 8,
  csNoStdEvents = 1 << 9,
};
using TControlStyle = uint16_t;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  const char* ClassName() const noexcept override { return "TControl"; }

  // Message dispatch: Perform hands the message to WindowProc, which a user may
  // replace (keeping the old one to call on); by default it is WndProc.
  intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& message);

  // Parent and position.
  TWinControl* Parent() const noexcept { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // Reading the bounds first applies a postponed auto-size (which measures text, and
  // so may raise what loading the drawing back-end raises).
  int Left() const {
    SettleBounds();
    return left_;
  }
  int Top() const {
    SettleBounds();
    return top_;
  }
  int Width() const {
    SettleBounds();
    return width_;
  }
  int Height() const {
    SettleBounds();
    return height_;
  }
  void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
  void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
  void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
  virtual TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  // Position of the control's client origin inside the top-level form's client area.
  TPoint ClientOrigin() const;
  TAlign Align() const noexcept { return align_; }
  void SetAlign(TAlign align);

  // State.
  bool Visible() const noexcept { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const noexcept { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Visible and enabled with all its parents.
  bool Showing() const;
  TControlStyle ControlStyle() const noexcept { return controlStyle_; }
  void SetControlStyle(TControlStyle style) noexcept { controlStyle_ = style; }

  // Texts. Caption and Text are the same window text, as on the platform.
  const std::string& Caption() const noexcept { return text_; }
  void SetCaption(const std::string& caption) { SetText(caption); }
  const std::string& Text() const noexcept { return text_; }
  virtual void SetText(const std::string& text);
  const std::string& Hint() const noexcept { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const noexcept { return showHint_; }
  void SetShowHint(bool value);
  bool ParentShowHint() const noexcept { return parentShowHint_; }
  void SetParentShowHint(bool value);

  // Font and colour; a control with ParentFont/ParentColor follows its parent's.
  TFont& Font() noexcept { return font_; }
  const TFont& Font() const noexcept { return font_; }
  TFont* FontPtr() noexcept { return &font_; }
  void SetFont(const TFont& font) { font_.Assign(font); }
  bool ParentFont() const noexcept { return parentFont_; }
  void SetParentFont(bool value);
  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const noexcept { return parentColor_; }
  void SetParentColor(bool value);
  TCursor Cursor() const noexcept { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  TPopupMenu* PopupMenu() const noexcept { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  int Tag() const noexcept { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Drawing: the control paints itself on a canvas whose origin is its top-left.
  virtual void Paint(TCanvas& canvas);
  // Tells the form that the control must be drawn again; cheap when nobody watches.
  void Invalidate();
  void Repaint() { Invalidate(); }
  void Update() {}
  // The form the control stands on (its top-level parent), or null.
  TWinControl* TopLevel() const noexcept;
  // Z-order among the parent's children: the front one is painted last.
  void BringToFront();
  void SendToBack();
  // Expires when the control is freed: a plain reference held elsewhere (a lookup
  // button's edit) tests it before use.
  std::weak_ptr<const void> LifeToken() const noexcept { return life_; }

  // Simulated input for tests and presenters: a click at the position.
  void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDock;
  TStartDockEvent OnStartDock;

 protected:
  // Default handling of the messages the layer dispatches.
  virtual void WMSize(TMessage& message);
  virtual void CMFontChanged(TMessage& message);
  virtual void CMColorChanged(TMessage& message);
  virtual void CMEnabledChanged(TMessage& message);
  virtual void CMVisibleChanged(TMessage& message);
  virtual void CMTextChanged(TMessage& message);
  virtual void CMParentFontChanged(TMessage& message);
  virtual void CMParentColorChanged(TMessage& message);
  virtual void CMParentShowHintChanged(TMessage& message);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void DblClick();
  virtual void DoClick();  // raises OnClick
  virtual void Resize() {}
  virtual void FontChanged() {}
  void RequestAlign();
  bool Designing() const noexcept { return (ComponentState() & csDesigning) != 0; }
  bool Loading() const noexcept { return (ComponentState() & csLoading) != 0; }
  // Switches the stored flag without sending messages (used while reading forms).
  void SetParentFontFlag(bool value) noexcept { parentFont_ = value; }
  // A control whose size follows its content may postpone measuring it until its bounds
  // are next read or drawn (ApplyPostponedSize then does it), or replaced by SetBounds. A control
  // that is never drawn (a progress window on a terminal) so needs no text metrics and no back-end.
  void PostponeSize() noexcept { sizePostponed_ = true; }
  virtual void ApplyPostponedSize() {}
  void SettleBounds() const {
    if (sizePostponed_) const_cast<TControl*>(this)->RunPostponedSize();
  }

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;

 private:
  friend class TWinControl;
  void FontOnChange();
  void RunPostponedSize();
  void MouseMessage(TMessage& message);

  TWinControl* parent_ = nullptr;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  bool parentFont_ = true;
  bool parentColor_ = true;
  bool mouseDown_ = false;
  bool updatingFont_ = false;
  bool sizePostponed_ = false;
  TControlStyle controlStyle_ = csClickEvents | csSetCaption | csDoubleClicks;
  std::string text_;
  std::string hint_;
  TFont font_;
  TColor color_ = clWindow;
  TCursor cursor_ = TCursor::crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  int tag_ = 0;
  std::shared_ptr<const void> life_ = std::make_shared<int>(0);
};

// A control without a window of its own (labels, bevels, gauges).
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
  const char* ClassName() const noexcept override { return "TGraphicControl"; }
};

// A control that holds other controls, takes the focus and receives keys.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  const char* ClassName() const noexcept override { return "TWinControl"; }
  void WndProc(TMessage& message) override;

  int ControlCount() const noexcept { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
  bool ContainsControl(const TControl* control) const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // Moves a child to the end (front) or the start (back) of the painting order.
  void SetChildOrder(TControl* control, bool toFront);

  // Focus. The focused control is the one its form's ActiveControl names.
  virtual bool CanFocus() const;
  virtual void SetFocus();
  bool Focused() const;
  // On a top-level control: the control that has the focus, or null.
  TWinControl* FocusedControl() const noexcept;
  void ClearFocus() noexcept;
  bool TabStop() const noexcept { return tabStop_; }
  void SetTabStop(bool value) { tabStop_ = value; }
  int TabOrder() const noexcept { return tabOrder_; }
  void SetTabOrder(int value) { tabOrder_ = value; }
  // The focusable controls below this one in tab order.
  std::vector<TWinControl*> TabList() const;

  // Paints the control and then its visible children, each at its own position.
  void PaintTo(TCanvas& canvas, int x, int y);
  // A child changed: the form hears of it through this chain.
  virtual void ChildInvalidated(TControl& control);
  // Lays out aligned children again.
  void Realign();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  // Events of a dock site.
  TDockDropEvent OnDockDrop;
  TDockOverEvent OnDockOver;
  TGetSiteInfoEvent OnGetSiteInfo;
  TUnDockEvent OnUnDock;

 protected:
  virtual void WMSetFocus(TMessage& message);
  virtual void WMKillFocus(TMessage& message);
  virtual void CMEnter(TMessage& message);
  virtual void CMExit(TMessage& message);
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  void WMSize(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMColorChanged(TMessage& message) override;
  void CMShowHintChanged(TMessage& message);
  // Sends the message to every child.
  void NotifyControls(uint32_t msg);
  // Asks the form whether it previews the key first (KeyPreview).
  bool FormPreviewsKey(TMessage& message);
  // A top-level control sees every key message of its children first; false eats it.
  virtual bool PreviewKey(TMessage& message);

 private:
  std::vector<TControl*> controls_;
  TWinControl* focused_ = nullptr;
  bool aligning_ = false;
  bool tabStop_ = false;
  int tabOrder_ = -1;
};

// A windowed control that paints itself (group boxes, panels, grids).
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  const char* ClassName() const noexcept override { return "TCustomControl"; }
};

// Draws a frame of the given width inside the rect, top and left in one colour,
// bottom and right in the other, and shrinks the rect by it.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width);
// The classic two-pixel frames of edit boxes (sunken) and buttons (raised).
void DrawSunkenFrame(TCanvas& canvas, TRect& rect);
void DrawRaisedFrame(TCanvas& canvas, TRect& rect);

// Key messages carry the shift state in WParam's high bits; these pack and unpack it.
inline intptr_t MakeKeyParam(uint16_t key, TShiftState shift) {
  return static_cast<intptr_t>(key) | (static_cast<intptr_t>(shift) << 16);
}
