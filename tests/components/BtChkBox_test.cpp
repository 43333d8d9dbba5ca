/*
 * Tests TBitCheckBox by its defaults, its state cycle, and the rules that turn a glyph bitmap's
 * shape into an image count. It also covers where the glyph and caption sit, keyboard and mouse
 * handling, and which properties are published and streamed. Painting is checked by sampling pixel
 * colours in a picture of a whole form. TBoxOnForm holds that form, a box parented at (kX, kY),
 * and the picture, and its At and Count read pixels in box coordinates. Each test that paints
 * calls Paint after changing the box, since the picture holds only the last painting.
 */
#include "ui/BtChkBox.h"

#include <gtest/gtest.h>

#include "ComponentFixtures.h"
#include "ui/SelectPnl.h"
#include "vcl/FormStream.h"
#include "vcl/Menus.h"
#include "vcl/TypInfo.h"

namespace {

constexpr TColor kFace = RGB(0xD4, 0xD0, 0xC8);  // clBtnFace, the form's colour
constexpr TColor kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr TColor kDarkGrey = RGB(0x80, 0x80, 0x80);
constexpr TColor kLightGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr TColor kBlue = RGB(0x00, 0x00, 0xFF);
constexpr TColor kBlack = RGB(0, 0, 0);
// At adds kX and kY, so these must match the box's position set in the TBoxOnForm constructor.
constexpr int kX = 10;  // where the box stands on its form
constexpr int kY = 10;

// A check box on a shown form in the test font, and the picture of that form.
struct TBoxOnForm {
  TLookupForm Form;
  // The box is created with the form as its owner and parented to it in the constructor, so
  // PaintForm draws it into Picture.
  TBitCheckBox* Box = new TBitCheckBox(&Form);
  TBitmap Picture;
  TBoxOnForm() {
    Form.SetBounds(0, 0, 130, 40);
    Box->SetParent(&Form);
    Box->SetBounds(kX, kY, 97, 17);
    Box->SetCaption(GB(u8"区间选择"));
  }
  void Paint() { PaintForm(Form, Picture); }
  TColor At(int x, int y) const { return Picture.Pixel(kX + x, kY + y); }
  // The rectangle is in box coordinates and half-open: Right and Bottom are excluded. Rect(0, 0,
  // 4, 17) therefore counts 68 pixels.
  int Count(const TRect& rect, TColor color) const {
    int count = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y)
      for (int x = rect.Left; x < rect.Right; ++x) count += At(x, y) == color ? 1 : 0;
    return count;
  }
};

// A 38 x 19 picture: a red image and a green one; the lower-left pixel is the
// transparent colour.
void TwoImageGlyph(TBitmap& glyph) {
  // A width of 38 over a height of 19 makes two 19-pixel images. x < 19 makes the left one red and
  // the right one green.
  glyph.SetSize(38, 19);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 38; ++x) glyph.SetPixel(x, y, x < 19 ? RGB(0xFF, 0, 0) : RGB(0, 0xFF, 0));
  glyph.SetPixel(0, 18, RGB(0x80, 0x80, 0x00));
}

TEST(BitCheckBox, StartsUncheckedWithTheBuiltInGlyphs) {
  TBitCheckBox box(nullptr);
  EXPECT_EQ(box.Width(), 97);
  EXPECT_EQ(box.Height(), 17);
  EXPECT_TRUE(box.TabStop());
  EXPECT_TRUE(box.ParentCtl3D());
  EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
  EXPECT_EQ(box.Alignment(), TAlignment::taRightJustify);
  for (TBitmap* glyph : {box.CheckedGlyph(), box.GrayedGlyph(), box.UncheckedGlyph()}) {
    EXPECT_EQ(glyph->Width(), 19);
    EXPECT_EQ(glyph->Height(), 14);
    EXPECT_EQ(glyph->TransparentColor(), RGB(0x80, 0x80, 0x00));  // dark yellow
  }
  EXPECT_EQ(box.CheckedNumGlyphs(), 1);
  EXPECT_EQ(box.GrayedNumGlyphs(), 1);
  EXPECT_EQ(box.UncheckedNumGlyphs(), 1);
  EXPECT_EQ(box.ControlStyle(), csClickEvents | csSetCaption);
}

// Without AllowGrayed, Click flips between checked and unchecked. With it, the cycle is unchecked,
// grayed, checked, unchecked. Every Click fires OnClick, so the count is 2 + 3 = 5.
TEST(BitCheckBox, ClicksPassThroughGrayedOnlyWhenAllowed) {
  TBitCheckBox box(nullptr);
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  box.Click();
  EXPECT_EQ(box.State(), TCheckBoxState::cbChecked);
  box.Click();
  EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
  box.SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  for (int i = 0; i < 3; ++i) {
    box.Click();
    seen.push_back(box.State());
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked,
                                               TCheckBoxState::cbUnchecked}));
  EXPECT_EQ(clicks, 5);
}

// Checked is true only for cbChecked. Setting it replaces whatever State held, grayed included.
TEST(BitCheckBox, CheckedAndStateDescribeOneState) {
  TBitCheckBox box(nullptr);
  box.SetState(TCheckBoxState::cbGrayed);
  EXPECT_FALSE(box.Checked());
  box.SetChecked(true);
  EXPECT_EQ(box.State(), TCheckBoxState::cbChecked);
  box.SetChecked(false);
  EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
}

// The count is width divided by height when that divides evenly: 38 / 19 = 2. A 19 x 14 picture
// leaves a remainder of 5, so the count is not changed. Both a 42 x 14 picture (3 images) and a
// direct 3 are held at 2, and 0 is raised to 1.
TEST(BitCheckBox, GlyphShapeSetsTheImageCount) {
  TBitCheckBox box(nullptr);
  TBitmap two;
  TwoImageGlyph(two);
  box.SetCheckedGlyph(&two);
  EXPECT_EQ(box.CheckedNumGlyphs(), 2);
  // 19 x 14 is no whole multiple: the count stays.
  TBitmap odd(19, 14);
  box.SetCheckedGlyph(&odd);
  EXPECT_EQ(box.CheckedNumGlyphs(), 2);
  // Three images are more than the control draws: kept at 2.
  TBitmap three(42, 14);
  box.SetUncheckedGlyph(&three);
  EXPECT_EQ(box.UncheckedNumGlyphs(), 2);
  box.SetGrayedNumGlyphs(0);
  EXPECT_EQ(box.GrayedNumGlyphs(), 1);
  box.SetGrayedNumGlyphs(3);
  EXPECT_EQ(box.GrayedNumGlyphs(), 2);
  // Nothing given: the built-in glyph again.
  box.SetCheckedGlyph(nullptr);
  EXPECT_EQ(box.CheckedGlyph()->Width(), 19);
  EXPECT_EQ(box.CheckedGlyph()->Pixel(15, 0), kBlue);
}

// An empty bitmap leaves the glyph rectangle 0 wide, so the caption starts at the 4-pixel gap
// alone. None of the glyph's colours appear in the first 19 columns.
TEST(BitCheckBox, AnEmptyGlyphKeepsTheCountAndIsNotDrawn) {
  TBoxOnForm f;
  f.Box->SetCheckedNumGlyphs(2);
  TBitmap empty;
  f.Box->SetCheckedGlyph(&empty);
  EXPECT_EQ(f.Box->CheckedNumGlyphs(), 2);
  f.Box->SetChecked(true);
  EXPECT_EQ(f.Box->GlyphRect().Width(), 0);
  EXPECT_EQ(f.Box->CaptionRect().Left, 4);  // no glyph width before the caption
  f.Paint();
  TRect area = Rect(0, 0, 19, 17);
  EXPECT_EQ(f.Count(area, kWhite) + f.Count(area, kLightGrey) + f.Count(area, kDarkGrey) +
                f.Count(area, kBlue),
            0);
  EXPECT_EQ(f.Count(Rect(0, 0, 4, 17), kFace), 4 * 17);
}

// Right justification puts the glyph at 0 and the caption at 19 + 4 = 23. The caption's Right is
// 23 + 48 = 71. For a text 12 pixels high, Top would be max(5 / 2 - 2, 0) = 0 and Bottom would be
// min(0 + 12 + 3, 17) = 15.
TEST(BitCheckBox, RightJustifiedPutsTheGlyphLeftAndTheCaptionBesideIt) {
  TBoxOnForm f;
  TSize text = MeasureText(f.Box->Font(), f.Box->Caption());
  ASSERT_EQ(text.cx, 48);  // four ideographs of the 12-pixel font
  TRect glyph = f.Box->GlyphRect();
  EXPECT_EQ(glyph.Left, 0);
  EXPECT_EQ(glyph.Top, 1);  // (17 - 14) div 2
  EXPECT_EQ(glyph.Width(), 19);
  TRect caption = f.Box->CaptionRect();
  EXPECT_EQ(caption.Left, 19 + 4);
  EXPECT_EQ(caption.Right, 23 + 48);
  EXPECT_EQ(caption.Top, std::max((17 - text.cy) / 2 - 2, 0));
  EXPECT_EQ(caption.Bottom, std::min((17 - text.cy) / 2 - 2 + text.cy + 3, 17));
}

TEST(BitCheckBox, LeftJustifiedPutsTheGlyphAtTheRightEdge) {
  TBoxOnForm f;
  f.Box->SetAlignment(TAlignment::taLeftJustify);
  // 78 is the box width less the glyph width, 97 - 19, so the glyph ends at the box's right edge.
  EXPECT_EQ(f.Box->GlyphRect().Left, 78);
  EXPECT_EQ(f.Box->CaptionRect().Left, 1);
  f.Paint();
  EXPECT_EQ(f.At(78, 2), kWhite);  // the box's upper edge
  EXPECT_EQ(f.At(77, 2), kFace);
}

TEST(BitCheckBox, PaintsTheStateGlyphOnTheControlColour) {
  TBoxOnForm f;
  f.Paint();
  // The unchecked box: white upper edge, dark grey right edge, light grey face, and the
  // dark yellow around it replaced by the control's colour.
  EXPECT_EQ(f.At(0, 2), kWhite);
  EXPECT_EQ(f.At(12, 3), kDarkGrey);
  EXPECT_EQ(f.At(5, 6), kLightGrey);
  EXPECT_EQ(f.At(15, 6), kFace);
  // The unchecked glyph has no blue at all, so any blue seen after SetChecked comes from the
  // checked glyph.
  EXPECT_EQ(f.Count(f.Box->GlyphRect(), kBlue), 0);
  f.Box->SetChecked(true);
  f.Paint();
  EXPECT_EQ(f.At(15, 1), kBlue);  // the check mark leaves the box at its upper right
  EXPECT_GT(f.Count(f.Box->GlyphRect(), kBlue), 20);
  f.Box->SetState(TCheckBoxState::cbGrayed);
  f.Paint();
  EXPECT_EQ(f.At(4, 4), kBlue);  // the question mark's top
  // The grayed glyph has no check mark, so its upper-right pixel shows the control colour.
  EXPECT_EQ(f.At(15, 1), kFace);
}

// The disabled caption is grey text over a white copy shifted one pixel right and down. That is
// why the white count uses the caption rectangle widened by one pixel each way.
TEST(BitCheckBox, CaptionIsBlackWhenEnabledAndEtchedGreyWhenDisabled) {
  TBoxOnForm f;
  f.Paint();
  TRect caption = f.Box->CaptionRect();
  EXPECT_GT(f.Count(caption, kBlack), 20);
  EXPECT_EQ(f.Count(caption, kDarkGrey), 0);
  f.Box->SetEnabled(false);
  f.Paint();
  EXPECT_EQ(f.Count(caption, kBlack), 0);
  EXPECT_GT(f.Count(caption, kDarkGrey), 20);  // clGrayText
  EXPECT_GT(f.Count(Rect(caption.Left, caption.Top, caption.Right + 1, caption.Bottom + 1), kWhite),
            20);
  // Without the 3D look there is no highlight below the grey text.
  f.Box->SetCtl3D(false);
  f.Paint();
  EXPECT_EQ(f.Count(Rect(caption.Left, caption.Top, caption.Right + 1, caption.Bottom + 1), kWhite),
            0);
}

TEST(BitCheckBox, DisabledShowsTheSecondImageOfATwoImageGlyph) {
  TBoxOnForm f;
  TBitmap two;
  TwoImageGlyph(two);
  f.Box->SetCheckedGlyph(&two);
  f.Box->SetChecked(true);
  TRect glyph = f.Box->GlyphRect();
  EXPECT_EQ(glyph.Width(), 19);
  // The integer division truncates toward zero, so (17 - 19) / 2 = -1 and the glyph starts one
  // pixel above the box.
  EXPECT_EQ(glyph.Top, -1);  // (17 - 19) div 2: the picture is taller than the box
  f.Paint();
  EXPECT_EQ(f.At(5, 5), RGB(0xFF, 0, 0));
  // Being disabled selects the second image only when the count is 2.
  f.Box->SetEnabled(false);
  f.Paint();
  EXPECT_EQ(f.At(5, 5), RGB(0, 0xFF, 0));
  // With one image counted the disabled box shows the first image.
  f.Box->SetCheckedNumGlyphs(1);
  f.Paint();
  EXPECT_EQ(f.At(5, 5), RGB(0xFF, 0, 0));
}

TEST(BitCheckBox, FocusDrawsADottedFrameAroundTheCaption) {
  TBoxOnForm f;
  f.Paint();
  TRect caption = f.Box->CaptionRect();
  // The frame lies one pixel outside the caption on the left, top and right. Its top is clamped at
  // 0 and its bottom is the caption's bottom.
  TRect frame =
      Rect(caption.Left - 1, std::max(caption.Top - 1, 0), caption.Right + 1, caption.Bottom);
  // The frame is drawn by inverting the face colour, so its pixels are the face colour XOR white.
  int inverted = ColorToRGB(kFace) ^ 0xFFFFFF;
  EXPECT_EQ(f.Count(Rect(frame.Left, frame.Top, frame.Right, frame.Top + 1), inverted), 0);
  f.Box->SetFocus();
  f.Paint();
  // A dotted line lights about every other pixel of the top row. The count is therefore expected
  // within one of half the frame's width.
  int dots = f.Count(Rect(frame.Left, frame.Top, frame.Right, frame.Top + 1), inverted);
  EXPECT_GE(dots, frame.Width() / 2 - 1);
  EXPECT_LE(dots, frame.Width() / 2 + 1);
}

TEST(BitCheckBox, AcceleratorIsMeasuredWithoutItsSignAndUnderlined) {
  TBoxOnForm f;
  f.Box->SetCaption("Range");
  f.Paint();
  TRect plain = f.Box->CaptionRect();
  int plainBlack = f.Count(plain, kBlack);
  f.Box->SetCaption("&Range");
  TRect marked = f.Box->CaptionRect();
  // The accelerator sign takes no width: the caption is as wide as "&Range" less the width of "&".
  EXPECT_EQ(marked.Width(),
            MeasureText(f.Box->Font(), "&Range").cx - MeasureText(f.Box->Font(), "&").cx);
  f.Paint();
  int markedBlack = f.Count(marked, kBlack);
  // The same letters plus the line under the R.
  int underline = markedBlack - plainBlack;
  EXPECT_GE(underline, MeasureText(f.Box->Font(), "R").cx - 1);
  EXPECT_LE(underline, MeasureText(f.Box->Font(), "R").cx + 1);
}

TEST(BitCheckBox, SpaceClicksOnceAndTheAcceleratorTogglesWithoutAClick) {
  TBoxOnForm f;
  f.Box->SetCaption("&Range");
  int clicks = 0;
  f.Box->OnClick = [&](TObject*) { ++clicks; };
  f.Box->SetFocus();
  // Space clicks the focused box once, which both toggles it and fires OnClick.
  f.Box->Perform(WM_CHAR, ' ');
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(f.Box->Checked());
  // The accelerator matches the letter in either case and returns 1. It toggles the box without
  // firing OnClick, so the count stays 1. Any other letter returns 0, and so does a disabled box.
  EXPECT_EQ(f.Box->Perform(CM_DIALOGCHAR, 'r'), 1);
  EXPECT_FALSE(f.Box->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.Box->Perform(CM_DIALOGCHAR, 'x'), 0);
  EXPECT_FALSE(f.Box->Checked());
  f.Box->SetEnabled(false);
  EXPECT_EQ(f.Box->Perform(CM_DIALOGCHAR, 'R'), 0);
  EXPECT_FALSE(f.Box->Checked());
}

// The accelerator moves the focus here from the edit as well as checking the box.
TEST(BitCheckBox, TheAcceleratorFocusesTheControl) {
  TBoxOnForm f;
  f.Box->SetCaption("&Range");
  auto* other = new TEdit(&f.Form);
  other->SetParent(&f.Form);
  other->SetFocus();
  f.Box->Perform(CM_DIALOGCHAR, 'R');
  EXPECT_TRUE(f.Box->Focused());
  EXPECT_TRUE(f.Box->Checked());
}

// The double click is handled as a second press. The box toggles twice and ends unchecked, OnClick
// fires twice and OnDblClick never.
TEST(BitCheckBox, ADoubleClickArrivesAsTwoPresses) {
  TBoxOnForm f;
  int clicks = 0;
  int doubleClicks = 0;
  f.Box->OnClick = [&](TObject*) { ++clicks; };
  f.Box->OnDblClick = [&](TObject*) { ++doubleClicks; };
  intptr_t at = MakeMousePos(5, 5);
  f.Box->Perform(WM_LBUTTONDOWN, 0, at);
  f.Box->Perform(WM_LBUTTONUP, 0, at);
  f.Box->Perform(WM_LBUTTONDBLCLK, 0, at);
  f.Box->Perform(WM_LBUTTONUP, 0, at);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(doubleClicks, 0);
  EXPECT_FALSE(f.Box->Checked());
}

// A box with no parent that is not visible cannot take the focus, but Click still checks it.
TEST(BitCheckBox, AClickTakesTheFocusWhenItCan) {
  TBoxOnForm f;
  f.Box->Click();
  EXPECT_TRUE(f.Box->Focused());
  TBitCheckBox loose(nullptr);
  loose.SetVisible(false);
  loose.Click();
  EXPECT_FALSE(loose.Focused());
  EXPECT_TRUE(loose.Checked());
}

// Each glyph property has a Stored predicate that answers false, so it is never written. Its
// getter returns the same bitmap the accessor gives. Checked and State both have the default 0.
TEST(BitCheckBox, GlyphsAreNeverWrittenToAForm) {
  TBitCheckBox box(nullptr);
  const std::pair<const char*, TBitmap*> glyphs[] = {{"CheckedGlyph", box.CheckedGlyph()},
                                                     {"GrayedGlyph", box.GrayedGlyph()},
                                                     {"UncheckedGlyph", box.UncheckedGlyph()}};
  for (const auto& [name, bitmap] : glyphs) {
    const TPropInfo* prop = GetPropInfo(box, name);
    ASSERT_NE(prop, nullptr) << name;
    ASSERT_TRUE(prop->Stored) << name;
    EXPECT_FALSE(prop->Stored(box)) << name;
    EXPECT_EQ(GetObjectProp(box, *prop), bitmap) << name;
  }
  const TPropInfo* checked = GetPropInfo(box, "Checked");
  const TPropInfo* state = GetPropInfo(box, "State");
  ASSERT_TRUE(checked && state);
  EXPECT_EQ(checked->Default, 0);
  EXPECT_EQ(state->Default, 0);
  // Checked comes before State, as a form file holds them.
  auto props = GetPropList(box);
  auto position = [&](const char* name) {
    return std::find_if(props.begin(), props.end(),
                        [&](const TPropInfo* p) { return p->Name == name; }) -
           props.begin();
  };
  EXPECT_LT(position("Checked"), position("State"));
}

TEST(BitCheckBox, PublishesTheDragEventsAndThePopupMenu) {
  TBitCheckBox box(nullptr);
  for (const char* name :
       {"OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown",
        "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"}) {
    const TPropInfo* prop = GetPropInfo(box, name);
    ASSERT_NE(prop, nullptr) << name;
    EXPECT_EQ(prop->Kind, TTypeKind::Method) << name;
  }
  // Dock events are not the check box's to publish.
  EXPECT_EQ(GetPropInfo(box, "OnStartDock"), nullptr);
  EXPECT_EQ(GetPropInfo(box, "OnEndDock"), nullptr);
  const TPropInfo* popup = GetPropInfo(box, "PopupMenu");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->TypeName, "TPopupMenu");

  // A form that names handlers for them and a popup menu reads.
  std::string text =
      "object Form1: TForm\n"
      "  object Box: TBitCheckBox\n    PopupMenu = Menu1\n    OnDragDrop = BoxDragDrop\n"
      "    OnDragOver = BoxDragOver\n    OnEndDrag = BoxEndDrag\n    OnStartDrag = BoxStartDrag\n  "
      "end\n"
      "  object Menu1: TPopupMenu\n  end\n"
      "end\n";
  // The form text is converted to the binary format and the position is reset to 0 before reading.
  // The reader resolves Menu1 even though it is declared after Box.
  TMemoryStream binary;
  ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  std::unique_ptr<TComponent> form = ReadComponentFromStream(binary);
  auto* read = dynamic_cast<TBitCheckBox*>(form->FindComponent("Box"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->PopupMenu(), form->FindComponent("Menu1"));
}

// TKipCheckBox has its own class name but inherits TBitCheckBox's click behaviour.
TEST(BitCheckBox, ThePanelsOwnCheckBoxIsAClassOfItsOwn) {
  TKipCheckBox box(nullptr);
  EXPECT_STREQ(box.ClassName(), "TKipCheckBox");
  EXPECT_TRUE(InheritsFrom(box, "TBitCheckBox"));
  box.Click();
  EXPECT_TRUE(box.Checked());
}

}  // namespace
