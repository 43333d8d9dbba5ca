/*
 * Gives every caller the same clipboard, made on its first call.
 */
#include "vcl/Clipbrd.h"

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}
