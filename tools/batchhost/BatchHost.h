// The parts of batchhost that tests use without a process: turning JSON into the
// parameter array.
#pragma once

#include <string>

#include "platform/Variant.h"

// JSON text to a variant: strings become String (converted from UTF-8 to the system
// code page), whole numbers Integer (Double beyond 32 bits), other numbers Double,
// true/false Boolean, null Null, arrays arrays with low bound 0. Objects and malformed
// text raise std::invalid_argument with a message for the user, and so does text nested
// deeper than JsonMaxDepth arrays (checked before parsing, so that no input can exhaust
// the stack or memory).
inline constexpr int JsonMaxDepth = 64;
TVariant JsonToVariant(const std::string& json, unsigned codePage);
