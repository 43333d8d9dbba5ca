// The platform's general exception classes and text helpers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The general exception class: a message and a class name, so that error reports can
// name the kind of failure the way the platform does ("EConvertError").
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
  virtual const char* ClassName() const noexcept { return "Exception"; }
};

#define BALTROVE_EXCEPTION(Name, Base)                                \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Name; } \
  }

BALTROVE_EXCEPTION(EConvertError, Exception);
BALTROVE_EXCEPTION(EVariantError, Exception);
BALTROVE_EXCEPTION(EVariantBadIndexError, EVariantError);
BALTROVE_EXCEPTION(EVariantTypeCastError, EVariantError);
BALTROVE_EXCEPTION(EVariantOverflowError, EVariantError);
BALTROVE_EXCEPTION(EVariantInvalidOpError, EVariantError);
BALTROVE_EXCEPTION(ERegistryException, Exception);
BALTROVE_EXCEPTION(EListError, Exception);
BALTROVE_EXCEPTION(EStringListError, Exception);
BALTROVE_EXCEPTION(EOleError, Exception);
BALTROVE_EXCEPTION(EOleSysError, EOleError);
BALTROVE_EXCEPTION(EDatabaseError, Exception);

// An operating-system error with its error number.
class EOSError : public Exception {
 public:
  EOSError(int code, const std::string& message) : Exception(message), ErrorCode(code) {}
  const char* ClassName() const noexcept override { return "EOSError"; }
  int ErrorCode;
};

// The platform's operating-system error (errno-based on POSIX).
class EWin32Error : public EOSError {
 public:
  using EOSError::EOSError;
  const char* ClassName() const noexcept override { return "EWin32Error"; }
};

// A file input/output error with its I/O error code.
class EInOutError : public Exception {
 public:
  EInOutError(int code, const std::string& message) : Exception(message), ErrorCode(code) {}
  const char* ClassName() const noexcept override { return "EInOutError"; }
  int ErrorCode;
};

// Trimming as the platform does it: blanks and all control characters (codes 0 to 32).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// ASCII-only case changes: multi-byte GB and BIG5 texts must pass through untouched.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Whole decimal number, or EConvertError "'x' is not a valid integer value".
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue);
bool TryStrToInt(std::string_view s, int& value);
std::string IntToStr(int64_t value);
