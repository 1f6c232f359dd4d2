// The setup programs' main window: no system frame, see-through around a
// white frame with a soft shadow; in the frame the banners stand above the
// pages.
#pragma once

class QDialog;
class QWidget;

namespace setup {

// Makes the window frameless with the program's icon and answers its frame,
// to which the caller adds the banners and the pages.
QWidget* makeFramelessWindow(QDialog& window);

// Stacks the banners above the pages in the frame, and the frame in the
// window with the shadow's margin around it.
void layOutFramelessWindow(QDialog& window, QWidget* frame, QWidget* banners, QWidget* pages);

}  // namespace setup
