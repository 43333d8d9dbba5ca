// The system's headers for the GDI back-end, without the macros whose names the visual
// layer declares itself (RGB and its parts, the character sets, DrawText): include this
// before any header of the layer. The layer's values are the system's.
#pragma once

#include <windows.h>

#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
#undef ANSI_CHARSET
#undef DEFAULT_CHARSET
#undef SYMBOL_CHARSET
#undef SHIFTJIS_CHARSET
#undef HANGEUL_CHARSET
#undef GB2312_CHARSET
#undef CHINESEBIG5_CHARSET
#undef DrawText
