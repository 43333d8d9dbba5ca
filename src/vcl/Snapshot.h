// Pictures of forms: the frame, the title bar and every visible control, drawn as the
// classic look draws them.
//
//   SaveFormToPng(form, "/tmp/form.png");
#pragma once

#include <string>

#include "vcl/Forms.h"
#include "vcl/Graphics.h"

// Draws the whole form (frame and title bar included) on the bitmap, which takes the
// form's size. The title bar text is drawn in the system code page, as the platform's
// window manager draws captions.
void PaintForm(TCustomForm& form, TBitmap& bitmap);
// Writes the picture of the form to a PNG file; raises EInOutError naming the file.
void SaveFormToPng(TCustomForm& form, const std::string& fileName);
