// The layer's own font configuration, kept by the drawing back-end (each call loads
// it). The faces that forms ask for ("SimSun", "宋体", "MingLiU", "細明體") resolve to
// the installed AR PL UMing font, and only that font is offered, so every face draws
// with the same glyphs and metrics on every machine.
#pragma once

#include <string>

// The font file that a face name (UTF-8) resolves to; empty when nothing matches.
std::string ResolvedFontFile(const std::string& faceUtf8);
// The family name that a face name (UTF-8) resolves to ("AR PL UMing CN").
std::string ResolvedFontFamily(const std::string& faceUtf8);
// Whether the layer found its CJK font; without it the system's fonts are used and
// metrics may differ between machines.
bool HasOwnFont();
