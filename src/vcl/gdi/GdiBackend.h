// The parts of the GDI back-end (BaltroveGdi.dll) that its files share.
#pragma once

#include <string>
#include <string_view>

#include "vcl/DrawingBackend.h"

std::wstring GdiUtf8ToWide(std::string_view utf8);
std::string GdiWideToUtf8(std::wstring_view wide);
// "what: the system's text for the last error".
std::string GdiError(const std::string& what);
// The file of an installed font family, from the system's font list (and, under Wine,
// its list of the host's fonts); empty when the family is not listed.
std::string GdiFontFile(const std::string& familyUtf8);

// PNG files through the Windows Imaging Component.
std::string GdiSavePng(const TPixelBuffer& picture, const std::string& fileName);
TPngPicture GdiLoadPng(const std::string& fileName);
