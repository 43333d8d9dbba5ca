// Stored forms of any kind through the password decoder, and any password through an
// encode and decode round trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzAlertFolder.h"
#include "config/BaltroveUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzAlertFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static unsigned calls = 0;
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string plain;
  DecodePassword(input, plain);
  std::string checked;
  const bool valid = TryDecodePassword(input, checked);
  if (valid ? plain != checked : plain != PasswordErrorText) __builtin_trap();

  std::string stored;
  EncodePassword(input, stored);
  std::string back;
  if (!TryDecodePassword(stored, back)) __builtin_trap();
  const std::string expected = input == EmptyPasswordSentinel ? std::string() : input;
  if (back != expected) __builtin_trap();

  if (++calls % 256 == 0) TrimFuzzAlertFiles();
  return 0;
}
