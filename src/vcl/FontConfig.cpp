/*
 * Forwards each font query unchanged to the object returned by DrawingBackend().
 */
#include "vcl/FontConfig.h"

#include "vcl/DrawingBackend.h"

std::string ResolvedFontFile(const std::string& faceUtf8) {
  return DrawingBackend().ResolvedFontFile(faceUtf8);
}

std::string ResolvedFontFamily(const std::string& faceUtf8) {
  return DrawingBackend().ResolvedFontFamily(faceUtf8);
}

bool HasOwnFont() { return DrawingBackend().HasOwnFont(); }
