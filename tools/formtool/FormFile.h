// Form files for the formtool subcommands: read whole, binary or text.
#pragma once

#include <string>

#include "vcl/FormStream.h"

// The file's bytes; raises EInOutError naming the file.
std::string ReadFormFileBytes(const std::string& fileName);
// The form of the file as data, whichever form it is in.
TFormObject ReadFormFile(const std::string& fileName);
// The file as a binary form stream, converted from text when needed.
TMemoryStream BinaryFormStream(const std::string& fileName);
