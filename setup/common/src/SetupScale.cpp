/*
 * Keeps one global scale factor, taken from the primary screen against a 1200 by 800 base, and
 * applies it to pixel sizes. It stays 1.0 until initScaleFactor() runs, so call that before
 * building widgets.
 */
#include "setup/SetupScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

double ScaleFactor = 1.0;

namespace setup {

// The smaller ratio wins so that both dimensions fit: 1920 by 1040 gives min(1.6, 1.3) = 1.3.
double computeScaleFactor(const QRect& availableGeometry) {
  return std::min(availableGeometry.width() / 1200.0, availableGeometry.height() / 800.0);
}

void initScaleFactor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) ScaleFactor = computeScaleFactor(screen->availableGeometry());
}

// Truncates, so 31 at 1.3 is 40.3 and becomes 40, whereas scaledPx() turns 14 at 1.3, or 18.2,
// into 19.
int scaled(int basePixels) { return static_cast<int>(basePixels * ScaleFactor); }

}  // namespace setup

QString scaledPx(double n) {
  // Rounding n * s + 0.5 with halves up is floor(n * s + 1).
  return QString::number(static_cast<long long>(std::floor(n * ScaleFactor + 0.5 + 0.5)));
}
