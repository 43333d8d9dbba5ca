/*
 * Checks how a form's progress is reported on a text terminal. A presenter made by
 * MakePlainPresenter or MakeBarPresenter is attached with SetPresenter; Show starts it, gauge
 * changes drive further writes, and Hide ends it. TProgressForm collects every write through its
 * sink, so tests compare exact strings or counts. Other tests cover parsing the display choice,
 * choosing it from an environment variable, and converting label text from its font's code page to
 * the terminal's.
 */
#include "vcl/Presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "vcl/Gauges.h"
#include "vcl/StdCtrls.h"

namespace {

#ifdef _WIN32
// The Windows runtime sets and removes variables with _putenv_s (an empty value removes).
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A small progress form: caption, label, gauge; what presenters write is collected.
struct TProgressForm {
  // Form is declared first, so it exists before the label and gauge that it owns.
  TForm Form{nullptr};
  TLabel* Label = new TLabel(&Form);
  TGauge* Gauge = new TGauge(&Form);
  std::vector<std::string> Writes;

  TProgressForm() {
    Label->SetParent(&Form);
    Gauge->SetParent(&Form);
    Form.SetCaption("Run");
    Label->SetCaption("Q1");
  }
  // The sink appends each piece as a separate entry, keeping the boundaries between writes.
  TTextSink Sink() {
    return [this](std::string_view text) { Writes.emplace_back(text); };
  }
  // Joins all writes, for checks that ignore how the output was split.
  std::string All() const {
    std::string all;
    for (const auto& w : Writes) all += w;
    return all;
  }
};

// Parsing ignores case; on failure it returns false and leaves its output untouched, which is why
// display is still Bar at the end.
TEST(ProgressDisplay, ParsesTheFourChoices) {
  struct TCase {
    const char* Text;
    TProgressDisplay Display;
  };
  for (const TCase& c :
       {TCase{"auto", TProgressDisplay::Auto}, TCase{"BAR", TProgressDisplay::Bar},
        TCase{"plain", TProgressDisplay::Plain}, TCase{"None", TProgressDisplay::None}}) {
    TProgressDisplay display = TProgressDisplay::Auto;
    EXPECT_TRUE(ParseProgressDisplay(c.Text, display)) << c.Text;
    EXPECT_EQ(display, c.Display) << c.Text;
  }
  TProgressDisplay display = TProgressDisplay::Bar;
  EXPECT_FALSE(ParseProgressDisplay("fancy", display));
  EXPECT_FALSE(ParseProgressDisplay("", display));
#ifndef _WIN32
  // A real window is the Windows build's alone.
  EXPECT_FALSE(ParseProgressDisplay("window", display));
#endif
  EXPECT_EQ(display, TProgressDisplay::Bar);
}

// "none" yields no presenter; unknown text falls back to Auto, as does an unset variable; an
// explicit choice resolves to itself, while Auto resolves to something other than Auto.
TEST(ProgressDisplay, ChosenByTheEnvironment) {
  TForm form(nullptr);
  setenv("BALTROVE_PROGRESS", "none", 1);
  EXPECT_EQ(CreatePresenter(form), nullptr);
  setenv("BALTROVE_PROGRESS", "plain", 1);
  EXPECT_NE(CreatePresenter(form), nullptr);
  setenv("BALTROVE_PROGRESS", "bar", 1);
  EXPECT_NE(CreatePresenter(form), nullptr);
  setenv("BALTROVE_PROGRESS", "nonsense", 1);
  EXPECT_EQ(ProgressDisplayFromEnvironment(), TProgressDisplay::Auto);
  unsetenv("BALTROVE_PROGRESS");
  EXPECT_EQ(ProgressDisplayFromEnvironment(), TProgressDisplay::Auto);
  EXPECT_EQ(ResolveProgressDisplay(TProgressDisplay::Plain), TProgressDisplay::Plain);
  EXPECT_NE(ResolveProgressDisplay(TProgressDisplay::Auto), TProgressDisplay::Auto);
}

// A range of 100 reports at the start and at each tenth: 0, 10, …, 100 makes 11 lines, each
// "caption | label | position/max"; Hide does not repeat the final line at 100.
TEST(PlainPresenter, WritesAtStartEveryTenthAndEnd) {
  TProgressForm f;
  f.Gauge->SetRange(0, 100);
  f.Form.SetPresenter(MakePlainPresenter(f.Sink(), 65001));
  f.Form.Show();
  for (int i = 0; i < 100; ++i) f.Gauge->AddProgress(1);
  f.Form.Hide();
  ASSERT_EQ(f.Writes.size(), 11u);
  EXPECT_EQ(f.Writes[0], "Run | Q1 | 0/100\n");
  EXPECT_EQ(f.Writes[1], "Run | Q1 | 10/100\n");
  EXPECT_EQ(f.Writes[10], "Run | Q1 | 100/100\n");
}

// With a range of 7 a tenth is under one step, so every step is written; five steps give positions
// 0..5, six lines, and Hide adds nothing, since 5/7 was already the last line.
TEST(PlainPresenter, UnfinishedRunEndsWithItsLastPosition) {
  TProgressForm f;
  f.Gauge->SetRange(0, 7);
  f.Form.SetPresenter(MakePlainPresenter(f.Sink(), 65001));
  f.Form.Show();
  for (int i = 0; i < 5; ++i) f.Gauge->AddProgress(1);
  f.Form.Hide();
  std::vector<std::string> expected = {"Run | Q1 | 0/7\n", "Run | Q1 | 1/7\n", "Run | Q1 | 2/7\n",
                                       "Run | Q1 | 3/7\n", "Run | Q1 | 4/7\n", "Run | Q1 | 5/7\n"};
  EXPECT_EQ(f.Writes, expected);
}

// Bar lines start with a carriage return so each redraw overwrites the last; the percentage is
// padded to three digits and a full bar is 24 hashes. Only one line break appears, at the very
// end.
TEST(BarPresenter, DrawsOneLineInPlaceAndEndsIt) {
  TProgressForm f;
  f.Gauge->SetRange(0, 10);
  f.Form.SetPresenter(MakeBarPresenter(f.Sink(), 65001));
  f.Form.Show();
  ASSERT_FALSE(f.Writes.empty());
  EXPECT_EQ(f.Writes[0].rfind("\rRun | Q1 |   0% [", 0), 0u) << f.Writes[0];
  for (int i = 0; i < 10; ++i) f.Gauge->AddProgress(1);
  f.Form.Hide();
  std::string all = f.All();
  EXPECT_EQ(all.back(), '\n');
  EXPECT_NE(all.find("100% [########################]"), std::string::npos);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
}

// A million steps must not mean a million writes: one per percent from 0 to 100 is 101, plus the
// closing line break.
TEST(BarPresenter, DrawsAtMostOncePerPercentWhateverTheSteps) {
  TProgressForm f;
  f.Gauge->SetRange(0, 1000000);
  f.Form.SetPresenter(MakeBarPresenter(f.Sink(), 65001));
  f.Form.Show();
  for (int i = 0; i < 1000000; ++i) f.Gauge->AddProgress(1);
  f.Form.Hide();
  EXPECT_LE(f.Writes.size(), 103u);
  EXPECT_GE(f.Writes.size(), 3u);  // start, end, line break
}

// A form that was never shown gets no writes for gauge changes.
TEST(BarPresenter, NothingIsWrittenForAFormNeverShown) {
  TProgressForm f;
  f.Form.SetPresenter(MakeBarPresenter(f.Sink(), 65001));
  f.Gauge->AddProgress(5);
  EXPECT_TRUE(f.Writes.empty());
}

// A Big5-charset label's caption is converted from code page 950 to UTF-8 (65001) for the
// terminal. TextForTerminal converts from the font's code page to the given terminal code page and
// leaves text unchanged when the two match.
TEST(Presenters, LabelTextIsDecodedWithItsFontCharset) {
  TProgressForm f;
  f.Label->Font().SetCharset(CHINESEBIG5_CHARSET);
  f.Label->SetCaption(ConvertCodePage(U8(u8"批處理"), 65001, 950));
  f.Form.SetPresenter(MakePlainPresenter(f.Sink(), 65001));
  f.Form.Show();
  ASSERT_EQ(f.Writes.size(), 1u);
  EXPECT_EQ(f.Writes[0], U8(u8"Run | 批處理 | 0/100\n"));
  TFont plain;  // default character set: the system code page, GB here
  EXPECT_EQ(TextForTerminal(GB(u8"批处理"), plain, 936), GB(u8"批处理"));
  TFont gb;
  gb.SetCharset(GB2312_CHARSET);
  EXPECT_EQ(TextForTerminal(GB(u8"批处理"), gb, 950), ConvertCodePage(U8(u8"批处理"), 65001, 950));
}

}  // namespace

namespace {

// After the label is freed mid-run, no later write mentions its caption, while the form caption is
// still written; both kinds of presenter are checked. The search starts past the first write,
// which was made while the label existed.
TEST(Presenters, ControlFreedWhileShownIsForgotten) {
  for (bool bar : {true, false}) {
    TProgressForm f;
    f.Gauge->SetRange(0, 10);
    f.Form.SetPresenter(bar ? MakeBarPresenter(f.Sink(), 65001)
                            : MakePlainPresenter(f.Sink(), 65001));
    f.Form.Show();
    delete f.Label;
    f.Gauge->SetProgress(10);
    f.Form.Hide();
    EXPECT_EQ(f.All().find("Q1", f.Writes.front().size()), std::string::npos);
    EXPECT_NE(f.All().find("Run | "), std::string::npos);
  }
}

}  // namespace
