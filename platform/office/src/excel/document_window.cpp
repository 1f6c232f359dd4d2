/*
 * Builds the child windows in which workbooks appear and turns mouse and keyboard messages into
 * selection and cell edits. A frame per host holds the formula bar and a desk with tabs and scroll
 * bars, and is made when the first workbook window needs it. Each workbook window carries a
 * pointer to its Workbook, through which the window procedure reaches the model. Typed text
 * collects in the host until EndCellEdit stores or drops it. Changes to the model become visible
 * through Host::Repaint, which only invalidates the active window; the drawing follows on
 * WM_PAINT.
 */
#include "document_window.h"

#include <charconv>

#include "gdi/gdi.h"
#include "package/office_log.h"
#include "windows.h"

namespace winsim::office::excel {

namespace {

// Strip sizes at 96 dpi, scaled with the screen's dpi.
constexpr int kFormulaBarPx = 24;
// Height of the strip along the bottom, shared by the tabs and the horizontal scroll bar.
constexpr int kSheetTabsPx = 20;
// Width of the vertical scroll bar at the right edge.
constexpr int kScrollBarPx = 17;

LRESULT BookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registered whenever a frame is made: a class table outlives no machine.
void RegisterClass(const char16_t* name, WNDPROC procedure) {
  // Registering a name twice fails, and this runs for each new frame, so a class that is already
  // known is left alone.
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  if (GetClassInfoExW(nullptr, name, &known)) return;
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedure;
  c.lpszClassName = name;
  if (RegisterClassExW(&c) == 0) Log().error("the window class {} could not be registered", Utf8(name));
}

void RegisterClasses() {
  for (const char16_t* name : {u"XLDESK", u"EXCEL<", u"XLTABS", u"ScrollBar"}) RegisterClass(name, DefWindowProcW);
  // Only the workbook window reacts to input; the other classes have the default procedure and
  // serve as window structure.
  RegisterClass(u"EXCEL7", BookWindowProc);
}

struct Frame {
  HWND desk = nullptr;
  HWND formulaBar = nullptr;
  SIZE book{};  // the "EXCEL7" size inside the desk
};
// Keyed by the host's address, so DestroyFrame has to run before a host goes away; otherwise a
// later host at the same address would find the old handles.
std::map<const Host*, Frame> g_frames;

// Multiplies before dividing to keep the precision, then rounds down: 17 px at 120 dpi is 2040 /
// 96, giving 21.
int Scaled(const Host& host, int px96) { return px96 * host.Dpi() / 96; }

Frame& FrameOf(Host& host) {
  Frame& frame = g_frames[&host];
  if (frame.desk != nullptr) return frame;
  RegisterClasses();
  HWND main = host.shell.MainWindow();
  RECT area = host.shell.DocumentArea();
  if (main == nullptr) Log().error("the shell has no main window: the workbook windows stand alone");
  const int formula = Scaled(host, kFormulaBarPx);
  // WS_CHILD requires a parent, so without a main window the bars are created as top-level
  // windows.
  const DWORD child = main != nullptr ? WS_CHILD | WS_VISIBLE : WS_VISIBLE;
  frame.formulaBar = CreateWindowExW(0, u"EXCEL<", u"", child, area.left, area.top, area.right - area.left, formula,
                                     main, nullptr, nullptr, nullptr);
  const int width = area.right - area.left;
  const int height = std::max(0L, static_cast<long>(area.bottom - area.top - formula));
  frame.desk = CreateWindowExW(0, u"XLDESK", u"", child | WS_CLIPCHILDREN, area.left, area.top + formula, width,
                               height, main, nullptr, nullptr, nullptr);
  const int tabs = Scaled(host, kSheetTabsPx);
  const int bar = Scaled(host, kScrollBarPx);
  // Example at 96 dpi with an 800 x 600 area: the formula bar takes 24, leaving a desk of 800 x
  // 576. The book gets 783 x 556, the tabs 391 and the horizontal scroll bar the remaining 392.
  // The clamps keep a very small area from giving negative sizes.
  frame.book = {std::max(0, width - bar), std::max(0, height - tabs)};
  const int tabsWidth = frame.book.cx / 2;
  CreateWindowExW(0, u"XLTABS", u"", WS_CHILD | WS_VISIBLE, 0, frame.book.cy, tabsWidth, tabs, frame.desk, nullptr,
                  nullptr, nullptr);
  CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE, tabsWidth, frame.book.cy, frame.book.cx - tabsWidth,
                  tabs, frame.desk, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE, frame.book.cx, 0, bar, frame.book.cy, frame.desk,
                  nullptr, nullptr, nullptr);
  return frame;
}

// Null while the window is still being created and again once DestroyBookWindow has begun.
Workbook* BookOf(HWND window) { return reinterpret_cast<Workbook*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// A press: the topmost visible shape under it is selected, else its cell
// becomes the active cell. Headings take nothing.
void Press(Workbook& book, int x, int y) {
  Host& host = *book.host;
  // An open edit is stored first, because EndCellEdit writes to the active cell and the press may
  // be about to move it.
  if (host.editMode) EndCellEdit(host, true);
  model::Sheet& sheet = book.ActiveSheet();
  if (sheet.chart) return;
  const SheetGeometry geometry = GeometryOf(book);
  const auto [viewX, viewY] = geometry.ViewAt(x, y);
  if (viewX < 0 || viewY < 0) {
    Log().info("a press on the headings at ({}, {}) selects nothing", x, y);
    return;
  }
  const double sheetX = geometry.SheetX(viewX);
  const double sheetY = geometry.SheetY(viewY);
  // Later shapes lie on top, so the search runs from the back of the list. The hit test uses the
  // bounding box with its edges included, and a hit leaves the active cell unchanged.
  for (auto shape = sheet.shapes.rbegin(); shape != sheet.shapes.rend(); ++shape) {
    if (shape->visible && sheetX >= shape->leftPt && sheetX <= shape->leftPt + shape->widthPt &&
        sheetY >= shape->topPt && sheetY <= shape->topPt + shape->heightPt) {
      book.selectedShape = shape->id;
      return;
    }
  }
  book.selectedShape.reset();
  sheet.activeCell = sheet.CellAt(sheetX, sheetY);
}

void Type(Workbook& book, char16_t ch) {
  Host& host = *book.host;
  // Return keeps the text and Escape drops it. Both come before the chart test, and neither has an
  // effect when no edit is open.
  if (ch == u'\r') return EndCellEdit(host, true);
  if (ch == 0x1B) return EndCellEdit(host, false);
  if (book.ActiveSheet().chart) return;
  if (ch == u'\b') {
    if (!host.editText.empty()) host.editText.pop_back();
    return;
  }
  // Remaining control characters, such as Tab (9), neither start an edit nor enter the text.
  if (ch < 0x20) return;
  if (!host.editMode) {
    host.editMode = true;
    host.editText.clear();
  }
  host.editText.push_back(ch);
}

// A window pixel of a sheet coordinate. A column a million characters wide
// ends far past any window (and past int): its edge is drawn just outside.
int WindowPixel(double client, LONG size) {
  // Written as a negation so that NaN also ends up at -1. For a size of 800, 799.6 becomes 799 and
  // a billion becomes 801; the range check comes before the cast because converting a double too
  // large for int is undefined.
  if (!(client > -1)) return -1;
  return client < size + 1.0 ? static_cast<int>(client) : static_cast<int>(size) + 1;
}

// A plain grid with its headings: enough for a person to see where the
// cells stand; the sheet's picture with values and shapes is RenderSheet's.
void Paint(Workbook& book, HWND window) {
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint run even when nothing is drawn: they validate the window, and without
  // them Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  if (book.host->screenUpdating && !book.ActiveSheet().chart) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const SheetGeometry geometry = GeometryOf(book);
    const model::Sheet& sheet = book.ActiveSheet();
    const model::CellArea visible = geometry.VisibleRange();
    const int headingRight = WindowPixel(geometry.ClientX(0), client.right);
    const int headingBottom = WindowPixel(geometry.ClientY(0), client.bottom);
    RECT top{0, 0, client.right, headingBottom};
    RECT left{0, 0, headingRight, client.bottom};
    HBRUSH gray = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    FillRect(dc, &top, gray);
    FillRect(dc, &left, gray);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xD0, 0xD0, 0xD0));
    HGDIOBJ old = SelectObject(dc, pen);
    // Runs one past the last visible column so that its right edge is drawn too. A column for
    // which ViewX gives no position gets no line.
    for (int c = visible.first.column; c <= visible.last.column + 1; ++c) {
      if (const auto x = geometry.ViewX(c)) {
        const int px = WindowPixel(geometry.ClientX(*x), client.right);
        MoveToEx(dc, px, 0, nullptr);
        LineTo(dc, px, client.bottom);
      }
    }
    for (int r = visible.first.row; r <= visible.last.row + 1; ++r) {
      if (const auto y = geometry.ViewY(r)) {
        const int py = WindowPixel(geometry.ClientY(*y), client.bottom);
        MoveToEx(dc, 0, py, nullptr);
        LineTo(dc, client.right, py);
      }
    }
    // A pen must not be deleted while it is selected into a device context, so the old one goes
    // back first. The stock brushes need no deletion.
    SelectObject(dc, old);
    DeleteObject(pen);
    (void)sheet;
  }
  EndPaint(window, &paint);
}

LRESULT BookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Workbook* book = BookOf(window);
  // Messages that arrive during creation, during destruction or after the workbook was closed get
  // default handling, so the code below can rely on an open book.
  if (book == nullptr || !book->open) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Press(*book, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      book->host->Repaint();
      return 0;
    case WM_CHAR:
      Type(*book, static_cast<char16_t>(wParam));
      return 0;
    case WM_PAINT:
      Paint(*book, window);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void CreateBookWindow(Host& host, Workbook& book) {
  Frame& frame = FrameOf(host);
  // Created without WS_VISIBLE: the window stays hidden until ShowBookWindow shows it.
  book.window = CreateWindowExW(0, u"EXCEL7", reinterpret_cast<LPCWSTR>(book.name.c_str()), WS_CHILD, 0, 0,
                                frame.book.cx, frame.book.cy, frame.desk, nullptr, nullptr, nullptr);
  if (book.window == nullptr) {
    Log().error("the EXCEL7 window of {} could not be made", Utf8(book.name));
    return;
  }
  // The window stores a plain pointer and holds no reference, so DestroyBookWindow must run before
  // the Workbook is freed.
  SetWindowLongPtrW(book.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&book));
}

void DestroyBookWindow(Workbook& book) {
  if (book.window == nullptr) return;
  // DestroyWindow sends messages to the window procedure before it returns. Clearing the pointer
  // first makes those take the default path.
  SetWindowLongPtrW(book.window, GWLP_USERDATA, 0);
  DestroyWindow(book.window);
  book.window = nullptr;
}

// The shown workbook's window takes the keyboard, so typing reaches its cells.
void ShowBookWindow(Workbook& book, bool shown) {
  if (book.window == nullptr) return;
  ShowWindow(book.window, shown ? SW_SHOW : SW_HIDE);
  if (shown) SetFocus(book.window);
}

void DestroyFrame(Host& host) {
  auto found = g_frames.find(&host);
  if (found == g_frames.end()) return;
  // Destroying the desk also destroys its children: tabs, scroll bars and any workbook windows
  // left. It does not reset their Workbook::window, so those windows should go through
  // DestroyBookWindow first.
  if (found->second.desk != nullptr) DestroyWindow(found->second.desk);
  if (found->second.formulaBar != nullptr) DestroyWindow(found->second.formulaBar);
  g_frames.erase(found);
}

SheetGeometry GeometryOf(Workbook& book) {
  RECT client{};
  // A client rectangle starts at 0,0, so right and bottom are its size. Without a window the
  // geometry is computed for an empty view.
  if (book.window != nullptr) GetClientRect(book.window, &client);
  model::Sheet& sheet = book.ActiveSheet();
  return SheetGeometry(sheet, book.ViewOf(sheet), SIZE{client.right, client.bottom}, book.host->Dpi());
}

void ScrollIntoView(Workbook& book, model::CellRef cell) {
  const SheetGeometry geometry = GeometryOf(book);
  if (geometry.FullyVisible(cell)) return;
  book.ViewOf(book.ActiveSheet()) = geometry.ScrolledTo(cell);
  book.host->Repaint();
}

void EndCellEdit(Host& host, bool keep) {
  if (!host.editMode) return;
  // The edit state is reset before any early return, so the edit is over even if its text is
  // dropped by Escape, a protected sheet or the lack of an active workbook.
  host.editMode = false;
  std::u16string text = std::move(host.editText);
  host.editText.clear();
  if (!keep || host.active == nullptr) return;
  Workbook& book = *host.active;
  model::Sheet& sheet = book.ActiveSheet();
  if (sheet.protection.contents) {
    Log().info("typing into the protected sheet {} is dropped", sheet.name);
    return;
  }
  const std::string utf8 = Utf8(text);
  double number = 0;
  // The text counts as a number only if from_chars consumes all of it: "12.5" is stored as 12.5,
  // while "12abc" and " 12" stay text. A number out of range, such as "1e999", also stays text,
  // and empty text clears the cell.
  const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), number);
  if (text.empty()) sheet.SetValue(sheet.activeCell, {});
  else if (error == std::errc() && end == utf8.data() + utf8.size()) sheet.SetValue(sheet.activeCell, number);
  else sheet.SetValue(sheet.activeCell, text);
  book.book.Changed();
  host.Repaint();
}

void Host::Repaint() const {
  // Does nothing while ScreenUpdating is off; put_ScreenUpdating calls this again when it is
  // switched back on.
  if (screenUpdating && active != nullptr && active->window != nullptr) InvalidateRect(active->window, nullptr, TRUE);
}

}  // namespace winsim::office::excel
