// Presenters: how a shown form reaches a person.
//
// The choice comes from the environment variable BALTROVE_PROGRESS:
//   auto   (default) "bar" when standard error is a terminal, "none" otherwise;
//   bar    a live line on standard error (caption, label, percentage, a bar), drawn
//          again at most five times a second, finished with a line break when the
//          form is hidden or freed;
//   plain  lines "caption | label | position/max" when the form is shown, at every
//          tenth of the gauge's range and when the form is hidden or freed;
//   window (Windows only) the form's picture in a real window on the desktop, redrawn
//          at most five times a second, its messages handled at every redrawing; gone
//          when the form is hidden or freed. Closing it does not stop the job.
//   none   nothing.
// auto is "window" on Windows when the process runs on a visible desktop and
// BALTROVE_UNATTENDED is unset (or "0"); where no window can be made, auto falls back
// to its terminal rule, and an explicit "window" does too after saying why.
// BALTROVE_PROGRESS_PNG=FILE adds a picture: each time the form is hidden, its picture
// is written to FILE as PNG (the only presenter that loads the drawing back-end).
// Texts are decoded with the code page of the control's font character set (134:
// 936, 136: 950, otherwise the system code page) and written in the terminal's. A
// window caption is decoded with the system code page, since the platform draws title
// bars in it whatever the form's font (the code converter converts captions exactly
// when the system code page is BIG5).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/Forms.h"

enum class TProgressDisplay { Auto, Bar, Plain, None, Window };

// "auto", "bar", "plain", "none" and, on Windows, "window" (any case); false for
// anything else.
bool ParseProgressDisplay(std::string_view text, TProgressDisplay& display);
// BALTROVE_PROGRESS, or Auto when unset; an unknown value is reported once on
// standard error and taken as Auto.
TProgressDisplay ProgressDisplayFromEnvironment();
// Auto resolved: on Windows, Window on a visible desktop of an attended run; else Bar
// when standard error is a terminal, None otherwise.
TProgressDisplay ResolveProgressDisplay(TProgressDisplay display);

// Where a presenter writes; the default writes to standard error and flushes.
using TTextSink = std::function<void(std::string_view text)>;
TTextSink StandardErrorSink();

std::unique_ptr<TFormPresenter> MakeBarPresenter(TTextSink sink, unsigned terminalCodePage);
std::unique_ptr<TFormPresenter> MakePlainPresenter(TTextSink sink, unsigned terminalCodePage);
// Writes the form's picture to the PNG file whenever the form is hidden, after the
// inner presenter (which may be null) has finished; a failure is reported on the sink.
std::unique_ptr<TFormPresenter> MakeSnapshotPresenter(std::unique_ptr<TFormPresenter> inner,
                                                      std::string fileName, TTextSink errors);
#ifdef _WIN32
// A window of the form's size and caption, hidden until the form is shown; null with
// the system's reason when no window can be made (no desktop). Failures to draw later
// are reported once on errors.
std::unique_ptr<TFormPresenter> MakeWindowPresenter(TCustomForm& form, TTextSink errors,
                                                    std::string& reason);
#endif
// The presenter the environment asks for, writing to standard error; null for none.
std::unique_ptr<TFormPresenter> CreatePresenter(TCustomForm& form);

// A control's text as the terminal shows it: decoded with the code page of the font's
// character set, encoded in the given code page.
std::string TextForTerminal(const std::string& text, const TFont& font, unsigned terminalCodePage);
// A window caption as the terminal shows it: decoded with the system code page.
std::string CaptionForTerminal(const std::string& caption, unsigned terminalCodePage);
