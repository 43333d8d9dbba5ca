// What the converter's tests do differently on Linux and on Windows, in one place.
// - The client profile (BaltroveC.ini with UICodePage and DBCodePage, found through the
//   registry's ClientPath). Linux: a registry file that BALTROVE_REGISTRY names, whose
//   ACP value is the system code page the test asks for. Windows: the system's registry,
//   set with `reg import` and removed afterwards; the system code page is the system's
//   own, which a test must not change: a case that asks for another one is skipped and
//   runs in the program's other run (ctest's test_convert_950, under a BIG5 locale).
// - formtool: the build's program run as a process.
#pragma once

#include <memory>
#include <string>

class TConvertProfile {
 public:
  // uiCodePage: the profile's UICodePage; systemCodePage: the system's ANSI code page.
  TConvertProfile(const std::string& uiCodePage, const std::string& systemCodePage,
                  const std::string& dbCodePage = "936");
  ~TConvertProfile();
  TConvertProfile(const TConvertProfile&) = delete;
  TConvertProfile& operator=(const TConvertProfile&) = delete;

  // Empty when the converter sees the profile as asked; otherwise why it does not.
  std::string Unmet() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Skips the current test when the profile cannot be set up as asked on this system.
#define SKIP_UNLESS_PROFILE_HOLDS(profile) \
  if (const std::string unmet = (profile).Unmet(); !unmet.empty()) GTEST_SKIP() << unmet

// Runs the build's formtool with the arguments: standard output and error together, the
// exit status in status.
std::string RunFormtool(const std::string& arguments, int& status);
