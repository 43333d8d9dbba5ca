// Inside the layer only: the Pango font map built over the layer's font configuration.
#pragma once

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _cairo cairo_t;

PangoFontMap* SharedFontMap();
// A new Pango context for drawing on the Cairo context with the fixed font options
// (crisp glyphs, linear metrics), so that metrics do not depend on the machine.
PangoContext* NewPangoContext(cairo_t* cr);
