// The parts of batchhost that tests use without a process: turning JSON into the
// parameter array.
#pragma once

#include <string>

#include "platform/Variant.h"

// JSON text to a variant: strings become String (converted from UTF-8 to the system
// code page), whole numbers Integer (Double beyond 32 bits), other numbers Double,
// true/false Boolean, null Null, arrays arrays with low bound 0. Objects and malformed
// text raise std::invalid_argument with a message for the user.
TVariant JsonToVariant(const std::string& json, unsigned codePage);
