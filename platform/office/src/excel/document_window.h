// The spreadsheet windows inside the shell's main window: "XLDESK" fills
// the document area below the formula bar and holds one "EXCEL7" per
// workbook (the active one shown) with the sheet tabs and scroll bars
// beside it, outside "EXCEL7". The "EXCEL7" procedure selects what a press
// hits (the topmost visible shape, else the cell becomes ActiveCell),
// takes typing as cell editing and paints a simple grid.
#pragma once

#include "excel_objects.h"
#include "sheet_geometry.h"

namespace winsim::office::excel {

// Makes the workbook's "EXCEL7" (and the frame around it on first use).
void CreateBookWindow(Host& host, Workbook& book);
void DestroyBookWindow(Workbook& book);
void ShowBookWindow(Workbook& book, bool shown);
void DestroyFrame(Host& host);

// The active sheet's geometry in the workbook's window.
SheetGeometry GeometryOf(Workbook& book);
// Moves the scrolling part so cell is fully shown, when it is not.
void ScrollIntoView(Workbook& book, model::CellRef cell);

// Cell editing: typing starts it, Enter keeps the text in the active cell,
// Esc drops it.
void EndCellEdit(Host& host, bool keep);

}  // namespace winsim::office::excel
