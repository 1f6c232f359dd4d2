// The UI scale of both setup programs: taken once from the first screen's work
// area before any window is built, read by every window afterwards.
#pragma once

#include <QRect>
#include <QString>

extern double ScaleFactor;

namespace setup {

// min(W / 1200, H / 800) of the work area.
double computeScaleFactor(const QRect& availableGeometry);
// Sets ScaleFactor from the primary screen (the application must exist).
void initScaleFactor();
// A widget size in base pixels times ScaleFactor, truncated toward zero.
int scaled(int basePixels);

}  // namespace setup

// Style-sheet pixels: n * ScaleFactor + 0.5 rounded half up, as decimal text.
QString scaledPx(double n);
