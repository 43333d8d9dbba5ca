// Inside the Cairo back-end only: the font set-up. The faces that forms ask for
// ("SimSun", "宋体", "MingLiU", "細明體") resolve to the installed AR PL UMing font,
// and only that font is offered, so every face draws with the same glyphs and metrics
// on every machine.
#pragma once

#include <string>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _cairo cairo_t;

PangoFontMap* SharedFontMap();
// A new Pango context for drawing on the Cairo context with the fixed font options
// (crisp glyphs, linear metrics), so that metrics do not depend on the machine.
PangoContext* NewPangoContext(cairo_t* cr);

// The font file and family that a face name (UTF-8) resolves to; empty when nothing
// matches.
std::string CairoResolvedFontFile(const std::string& faceUtf8);
std::string CairoResolvedFontFamily(const std::string& faceUtf8);
// Whether the set-up found its CJK font; without it the system's fonts stand in.
bool CairoHasOwnFont();
