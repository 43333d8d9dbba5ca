/* LdResD5: the glyph library, small pictures for buttons by number.
 *
 * Glyph numbers run from 1 to GetMaxBmpID(). A picture is as high as one image and
 * holds one or more images side by side, each as wide as the picture is high: a
 * button shows the first when enabled and the second (where there is one) when
 * disabled. Pixels of the picture's lower-left colour are the background.
 *
 * The caller hands LoadBmp its picture through TLdResBitmap: the library calls SetSize
 * once with the size it needs and writes the rows into the memory returned.
 *
 *   context   passed back to SetSize unchanged.
 *   SetSize   makes the picture width x height and returns its first row; pixels are
 *             0x00RRGGBB, rows *stride bytes apart. Returns null when it cannot, and
 *             LoadBmp then returns false.
 *
 * Example:
 *
 *   std::vector<uint32_t> pixels;
 *   int width = 0, height = 0;
 *   TLdResBitmap target{&state, [](void* c, int w, int h, int* stride) -> uint32_t* { ... }};
 *   if (id >= 1 && id <= GetMaxBmpID() && LoadBmp(&target, id)) ...
 *
 * LoadBmp returns false for numbers outside 1..GetMaxBmpID() and for a null target.
 * Safe to call from several threads at once. Linked by the component library as
 * "LdResD5.dll" (LdResD5.so on this system).
 */
#ifndef LDRESD5_H
#define LDRESD5_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TLdResBitmap {
  void* Context;
  uint32_t* (*SetSize)(void* context, int width, int height, int* stride);
} TLdResBitmap;

int GetMaxBmpID(void);
bool LoadBmp(TLdResBitmap* bitmap, int id);

#ifdef __cplusplus
}
#endif

#endif
