// The add-in's own icons, drawn with cairo in a 32 x 32 design square; the
// caller scales the context to the size it wants.
#pragma once

#include <cairo.h>

namespace artwork {

void DrawSeal(cairo_t* cr);          // stamp a seal
void DrawBatchVerify(cairo_t* cr);   // verify every seal
void DrawSettings(cairo_t* cr);      // settings
void DrawAbout(cairo_t* cr);         // about
void DrawQRCode(cairo_t* cr);        // QR-code seal
void DrawCrossPage(cairo_t* cr);     // cross-page seal
void DrawAccount(cairo_t* cr);       // account

}  // namespace artwork
