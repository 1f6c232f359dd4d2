#include "word/document_window.h"

#include <cmath>

#include "gdi/gdi.h"
#include "office/model/text.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "win32/message.h"
#include "win32/window.h"
#include "word/geometry.h"

namespace winsim::office::word {
namespace {

constexpr int kStatusBarHeight = 22;  // at 96 dpi
constexpr int kScrollBarWidth = 17;

int Scaled(WordSession& session, int pixels) { return static_cast<int>(std::lround(pixels * session.Dpi(true) / 96.0)); }

DocState* StateOf(HWND window) { return reinterpret_cast<DocState*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Shapes drawn later sit on top: text-front shapes above behind-text ones,
// then by z-order.
bool Above(const model::FloatingShape& a, const model::FloatingShape& b) {
  if (a.behindText != b.behindText) return !a.behindText;
  return a.zOrder > b.zOrder;
}

bool Inside(const ScreenRect& r, double x, double y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

RECT Rounded(const ScreenRect& r, POINT origin) {
  return {static_cast<LONG>(std::lround(r.left - origin.x)), static_cast<LONG>(std::lround(r.top - origin.y)),
          static_cast<LONG>(std::lround(r.left + r.width - origin.x)),
          static_cast<LONG>(std::lround(r.top + r.height - origin.y))};
}

void Paint(DocState& doc, HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  if (doc.session.screenUpdating) {
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH grey = CreateSolidBrush(RGB(0xE6, 0xE6, 0xE6));
    FillRect(dc, &client, grey);
    DeleteObject(grey);
    POINT origin{};
    ClientToScreen(window, &origin);
    const ViewGeometry geometry(doc);
    const layout::DocumentLayout& layout = geometry.Layout();
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const std::u16string text = doc.doc.Text();
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t page = 0; page < layout.PageCount(); ++page) {
      const RECT r = Rounded(geometry.PageRect(page), origin);
      if (r.bottom < client.top || r.top > client.bottom) continue;
      FillRect(dc, &r, white);
      FrameRect(dc, &r, black);
    }
    // Text at each line's place, in one size: enough to see the page.
    HFONT font = CreateFontW(-static_cast<int>(std::lround(10.5 * geometry.PixelsPerPoint(true))), 0, 0, 0, FW_NORMAL, 0,
                             0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"WenQuanYi Micro Hei");
    HGDIOBJ old = SelectObject(dc, font);
    for (const layout::Line& line : layout.Lines()) {
      const double top = geometry.ScreenY(line.page, line.top) - origin.y;
      if (top + line.height * geometry.PixelsPerPoint(true) < 0 || top > client.bottom) continue;
      std::u16string shown;
      for (std::size_t i = line.start; i < line.end && i < text.size(); ++i)
        if (text[i] >= 0x20) shown += text[i];
      const double left = geometry.ScreenX(line.page, line.x.empty() ? 0 : line.x.front()) - origin.x;
      TextOutW(dc, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), shown.c_str(),
               static_cast<int>(shown.size()));
    }
    SelectObject(dc, old);
    DeleteObject(font);
    if (doc.view.type == 3) {
      for (const model::FloatingShape& shape : doc.doc.shapes) {
        if (!shape.visible) continue;
        const RECT r = Rounded(geometry.ShapeRect(shape), origin);
        FrameRect(dc, &r, black);
      }
    }
  }
  EndPaint(window, &paint);
}

LRESULT DocumentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DocState* doc = StateOf(window);
  if (doc == nullptr || doc->closed) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      ClickAt(*doc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_CHAR:
      TypeCharacter(*doc, static_cast<char16_t>(wParam));
      return 0;
    case WM_PAINT:
      Paint(*doc, window);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterDocumentWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DocumentWindowProc;
    windowClass.lpszClassName = u"_WwG";
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) Log().warn("Word: the document window class could not be registered");
}

// The part of the main window's document area above the status bar.
RECT FrameArea(WordSession& session) {
  RECT area = session.shell.DocumentArea();
  area.bottom = std::max(area.top, area.bottom - Scaled(session, kStatusBarHeight));
  return area;
}

}  // namespace

HWND CreateStatusBar(WordSession& session) {
  const RECT area = session.shell.DocumentArea();
  HWND main = session.shell.MainWindow();
  const int height = Scaled(session, kStatusBarHeight);
  return CreateWindowExW(0, u"msctls_statusbar32", u"", (main != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE, area.left,
                         area.bottom - height, area.right - area.left, height, main, nullptr, nullptr, nullptr);
}

void CreateDocumentWindows(DocState& doc) {
  RegisterDocumentWindowClass();
  WordSession& session = doc.session;
  HWND main = session.shell.MainWindow();
  const RECT area = FrameArea(session);
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int bar = Scaled(session, kScrollBarWidth);
  DocumentWindows& w = doc.windows;
  w.frame = CreateWindowExW(0, u"_WwF", doc.name.c_str(), (main != nullptr ? WS_CHILD : WS_POPUP) | WS_CLIPCHILDREN,
                            area.left, area.top, width, height, main, nullptr, nullptr, nullptr);
  w.body = CreateWindowExW(0, u"_WwB", u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height, w.frame, nullptr,
                           nullptr, nullptr);
  w.page = CreateWindowExW(0, u"_WwG", u"", WS_CHILD | WS_VISIBLE, 0, 0, std::max(0, width - bar), height, w.body, nullptr,
                           nullptr, nullptr);
  w.scrollBar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE, std::max(0, width - bar), 0, bar, height,
                                w.body, nullptr, nullptr, nullptr);
  if (w.page != nullptr) SetWindowLongPtrW(w.page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&doc));
  if (w.frame == nullptr || w.page == nullptr) Log().warn("Word: the windows of {} could not be made", detail::Utf8(doc.name));
}

void DestroyDocumentWindows(DocState& doc) {
  DocumentWindows& w = doc.windows;
  if (w.page != nullptr) SetWindowLongPtrW(w.page, GWLP_USERDATA, 0);
  if (w.frame != nullptr) DestroyWindow(w.frame);
  w = {};
}

void ShowDocumentWindows(DocState& doc, bool show) {
  if (doc.windows.frame == nullptr) return;
  ShowWindow(doc.windows.frame, show ? SW_SHOW : SW_HIDE);
  if (show) doc.Repaint();
}

void ClickAt(DocState& doc, POINT client) {
  POINT screen = client;
  ClientToScreen(doc.windows.page, &screen);
  const ViewGeometry geometry(doc);
  // Floating shapes show (and take clicks) in print layout only.
  if (doc.view.type == 3) {
    const model::FloatingShape* best = nullptr;
    for (const model::FloatingShape& shape : doc.doc.shapes)
      if (shape.visible && Inside(geometry.ShapeRect(shape), screen.x, screen.y) && (best == nullptr || Above(shape, *best)))
        best = &shape;
    if (best != nullptr) {
      doc.selection = {SelectionType::FloatingShape, doc.selection.start, doc.selection.start, best->id};
      doc.Repaint();
      return;
    }
  }
  // Inline pictures stand in the text in the order they are listed.
  const std::u16string text = doc.doc.Text();
  std::size_t picture = 0;
  for (std::size_t pos = 0; pos < text.size() && picture < doc.doc.inlineShapes.size(); ++pos) {
    if (text[pos] != model::chars::kInlinePicture) continue;
    if (Inside(geometry.InlineRect(pos, doc.doc.inlineShapes[picture]), screen.x, screen.y)) {
      doc.selection = {SelectionType::InlineShape, pos, pos + 1, 0};
      doc.Repaint();
      return;
    }
    ++picture;
  }
  std::size_t at = doc.selection.start;
  if (const std::optional<PagePosition> on = geometry.PageAt(screen.x, screen.y))
    at = geometry.Layout().PositionAt(on->page + 1, on->x, on->y).value_or(at);
  doc.selection = {SelectionType::InsertionPoint, at, at, 0};
  doc.Repaint();
}

void TypeCharacter(DocState& doc, char16_t character) {
  if (doc.doc.protection.type != model::ProtectionType::None) {
    Log().info("Word: typing into the protected document {} refused", detail::Utf8(doc.name));
    return;
  }
  if (character < 0x20) {
    Log().info("Word: the control character {:#x} typed is not modelled", static_cast<unsigned>(character));
    return;
  }
  const std::size_t at = doc.selection.start;
  if (!doc.doc.InsertText(at, std::u16string(1, character))) return;
  doc.selection = {SelectionType::InsertionPoint, at + 1, at + 1, 0};
  doc.Changed(false);
}

}  // namespace winsim::office::word
