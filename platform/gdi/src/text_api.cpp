// Fonts and text: CreateFontW, TextOutW, DrawTextW and measuring.
#include <cstring>

#include "dc_state.h"
#include "entry_log.h"
#include "fonts.h"
#include "gdi_log.h"
#include "gdi_objects.h"

using namespace winsim::gdi;

namespace {

// Reads the font object afresh for each call. A handle that is not a font falls back to the
// default GUI font, and if that is missing too, to an all-zero LOGFONTW.
LOGFONTW SelectedFont(const DcState& state) {
  auto object = FindObject(state.font, ObjectKind::Font);
  if (object == nullptr) object = FindObject(GetStockObject(DEFAULT_GUI_FONT), ObjectKind::Font);
  return object != nullptr ? object->font : LOGFONTW{};
}

// A negative length means the text ends at its first zero. Otherwise exactly `length` units are
// copied, zeros included, so the buffer must hold that many.
std::u16string TextOf(LPCWSTR text, int length) {
  if (text == nullptr) return {};
  if (length < 0) return std::u16string(text);
  return std::u16string(text, static_cast<std::size_t>(length));
}

// "&x" marks a mnemonic and "&&" is an ampersand; mnemonics are not underlined here.
std::u16string StripPrefixes(const std::u16string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "&File" gives "File" and "A && B" gives "A & B"; a single "&" at the very end vanishes.
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out.push_back(u'&');
      if (i + 1 < text.size()) ++i;
      // `i` now stands on the unit after the mark, unless the mark was the last one. The second
      // test keeps out the partner of a "&&", already written above, and a mark at the end.
      if (i < text.size() && text[i] != u'&') out.push_back(text[i]);
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// Text is drawn with its layout's top-left at (x, y), over the background
// colour when the DC's mode is opaque.
void DrawLayout(cairo_t* cr, PangoLayout* layout, const DcState& state, double x, double y) {
  if (state.backMode == OPAQUE) {
    int width = 0;
    int height = 0;
    // The filled box is the size of the layout, not of any rectangle the caller gave, and it has
    // to be painted before the glyphs or it would cover them.
    pango_layout_get_pixel_size(layout, &width, &height);
    SetCairoColour(cr, state.backColour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  }
  SetCairoColour(cr, state.textColour);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

// CreateFontW's own font is not a call of CreateFontIndirectW.
HFONT MakeFont(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  auto object = std::make_shared<GdiObject>();
  object->kind = ObjectKind::Font;
  object->font = *font;
  // The caller's array may be full with no terminator, so the last unit is forced to zero and
  // reading the name stops inside the array.
  object->font.lfFaceName[LF_FACESIZE - 1] = 0;
  // Both font-creating functions come through here, so a font is counted once whichever was
  // called. A null argument has already returned and is not counted.
  CountFontCreated();
  return static_cast<HFONT>(InsertObject(std::move(object)));
}

}  // namespace

extern "C" HFONT CreateFontIndirectW(const LOGFONTW* font) {
  return LoggedHandleEntry("CreateFontIndirectW", [&] { return MakeFont(font); });
}

extern "C" HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                             DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strikeOut);
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Stops one unit short of the array; the structure started zeroed, so the name is terminated
  // even when it is cut. A null faceName leaves it empty.
  for (int i = 0; faceName != nullptr && i < LF_FACESIZE - 1 && faceName[i] != 0; ++i) font.lfFaceName[i] = faceName[i];
  if (escapement != 0 || orientation != 0) Log().warn("CreateFontW: rotated text is drawn unrotated");
  return MakeFont(&font);
}

extern "C" COLORREF SetTextColor(HDC dc, COLORREF colour) {
  auto access = AccessDc(dc, "SetTextColor");
  if (!access) return CLR_INVALID;
  const COLORREF previous = access->state->textColour;
  // Masking to 24 bits means a colour stored here cannot equal CLR_INVALID, so a caller can tell a
  // previous colour from a failure.
  access->state->textColour = colour & 0xFFFFFFu;
  return previous;
}

extern "C" COLORREF GetTextColor(HDC dc) {
  auto access = AccessDc(dc, "GetTextColor");
  return access ? access->state->textColour : CLR_INVALID;
}

extern "C" COLORREF SetBkColor(HDC dc, COLORREF colour) {
  auto access = AccessDc(dc, "SetBkColor");
  if (!access) return CLR_INVALID;
  const COLORREF previous = access->state->backColour;
  access->state->backColour = colour & 0xFFFFFFu;
  return previous;
}

extern "C" int SetBkMode(HDC dc, int mode) {
  auto access = AccessDc(dc, "SetBkMode");
  if (!access) return 0;
  // Neither defined mode is 0, which leaves 0 free to mean failure. An undefined mode leaves the
  // current one in place.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    Log().warn("SetBkMode: mode {} is not defined", mode);
    return 0;
  }
  const int previous = access->state->backMode;
  access->state->backMode = mode;
  return previous;
}

extern "C" BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  // A negative length is refused here, whereas DrawTextW takes it to mean zero-terminated text.
  if (text == nullptr || length < 0) return FALSE;
  const std::u16string content = TextOf(text, length);
  return WithTarget(dc, "TextOutW", [&](const PixelView& view, DcState& state) {
           Canvas canvas(view);
           if (!canvas.Ok()) return;
           cairo_t* cr = canvas.Context();
           ApplyClip(cr, state);
           PangoLayout* layout = MakeLayout(cr, SelectedFont(state), content);
           DrawLayout(cr, layout, state, x, y);
           g_object_unref(layout);
         })
             ? TRUE
             : FALSE;
}

extern "C" BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
  auto access = AccessDc(dc, "GetTextExtentPoint32W");
  // Null text is accepted only with length 0, where TextOf gives an empty string.
  if (!access || size == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  const LOGFONTW font = SelectedFont(*access->state);
  // Measuring draws nothing, so the layout is made without a cairo context.
  PangoLayout* layout = MakeLayout(nullptr, font, TextOf(text, length));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  if (length == 0) {
    // The height of an empty string is still the font's.
    PangoLayout* probe = MakeLayout(nullptr, font, u" ");
    // Only the height is taken from the probe; passing null for the width keeps the empty text's
    // own width and not that of the space.
    pango_layout_get_pixel_size(probe, nullptr, &height);
    g_object_unref(probe);
  }
  size->cx = width;
  size->cy = height;
  return TRUE;
}

extern "C" BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  auto access = AccessDc(dc, "GetTextMetricsW");
  if (!access || metrics == nullptr) return FALSE;
  const LOGFONTW font = SelectedFont(*access->state);
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoFontDescription* description = DescribeFont(font);
  PangoFontMetrics* pangoMetrics = pango_context_get_metrics(context, description, nullptr);
  // Pango counts in units of 1/PANGO_SCALE pixel, 1024 to a pixel. Adding half a pixel first
  // rounds to the nearest: 12800 units are 12.5 pixels and give 13.
  const auto pixels = [](int units) { return static_cast<LONG>((units + PANGO_SCALE / 2) / PANGO_SCALE); };
  *metrics = TEXTMETRICW{};
  metrics->tmAscent = pixels(pango_font_metrics_get_ascent(pangoMetrics));
  metrics->tmDescent = pixels(pango_font_metrics_get_descent(pangoMetrics));
  // Summed from the rounded parts, so that ascent plus descent equals the height exactly; rounding
  // the total separately could be off by one.
  metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
  const double em = pango_font_description_get_size(description) / static_cast<double>(PANGO_SCALE);
  // What the line height has beyond the em size: ascent 15 and descent 4 with an em of 16 give 3.
  // A font whose em exceeds its height gives 0, not a negative number.
  metrics->tmInternalLeading = std::max<LONG>(0, metrics->tmHeight - static_cast<LONG>(em + 0.5));
  metrics->tmAveCharWidth = pixels(pango_font_metrics_get_approximate_char_width(pangoMetrics));
  // The widest character is estimated as one em, not measured.
  metrics->tmMaxCharWidth = static_cast<LONG>(em + 0.5);
  // Weight 0 in a LOGFONTW means no preference, so the normal weight is reported in its place.
  metrics->tmWeight = font.lfWeight <= 0 ? FW_NORMAL : font.lfWeight;
  pango_font_metrics_unref(pangoMetrics);
  pango_font_description_free(description);
  g_object_unref(context);
  return TRUE;
}

// Measures with one layout, works out the position, then draws with a second one. Both get the
// same font, text and settings, so the lines break where they were measured. Returns the text
// height, also for DT_CALCRECT, which draws nothing, and 0 on failure.
extern "C" int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  if (text == nullptr || rect == nullptr) return 0;
  std::u16string content = TextOf(text, length);
  // Done before measuring, so that removed marks take up no width.
  if ((format & DT_NOPREFIX) == 0) content = StripPrefixes(content);
  if ((format & DT_SINGLELINE) != 0) {
    // Pango would start a new paragraph at these characters. Each is replaced on its own, so a
    // "\r\n" pair becomes two spaces.
    for (char16_t& c : content) {
      if (c == u'\r' || c == u'\n') c = u' ';
    }
  }
  auto access = AccessDc(dc, "DrawTextW");
  if (!access) return 0;
  const int boxWidth = rect->right - rect->left;
  const int boxHeight = rect->bottom - rect->top;

  const auto configure = [&](PangoLayout* layout) {
    // Word breaking takes precedence over the ellipsis when both flags are set. A word wider than
    // the box is broken inside, and a box without a positive width is left unwrapped.
    if ((format & DT_WORDBREAK) != 0 && boxWidth > 0) {
      pango_layout_set_width(layout, boxWidth * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if ((format & DT_END_ELLIPSIS) != 0 && boxWidth > 0) {
      pango_layout_set_width(layout, boxWidth * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    if ((format & DT_CENTER) != 0) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    // Tested after DT_CENTER, so right alignment wins if both flags are given.
    if ((format & DT_RIGHT) != 0) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
  };

  const LOGFONTW font = SelectedFont(*access->state);
  PangoLayout* measure = MakeLayout(nullptr, font, content);
  configure(measure);
  int textWidth = 0;
  int textHeight = 0;
  pango_layout_get_pixel_size(measure, &textWidth, &textHeight);
  g_object_unref(measure);

  if ((format & DT_CALCRECT) != 0) {
    // Only the right and bottom edges change; the caller's top-left corner stays as the anchor.
    rect->right = rect->left + textWidth;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  // A layout without a width is placed by hand; with one, pango aligns lines.
  const bool hasWidth = (format & (DT_WORDBREAK | DT_END_ELLIPSIS)) != 0 && boxWidth > 0;
  double x = rect->left;
  if (!hasWidth) {
    // A box of 100 and text of 40 shift x by 30. Text of 140 shifts it by -20, so it sticks out
    // equally on both sides.
    if ((format & DT_CENTER) != 0) x += (boxWidth - textWidth) / 2;
    if ((format & DT_RIGHT) != 0) x += boxWidth - textWidth;
  }
  double y = rect->top;
  // The vertical flags count only together with DT_SINGLELINE; other text starts at the top of the
  // rectangle.
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_VCENTER) != 0) y += (boxHeight - textHeight) / 2;
    if ((format & DT_BOTTOM) != 0) y += boxHeight - textHeight;
  }
  const bool drawn = WithTarget(dc, "DrawTextW", [&](const PixelView& view, DcState& state) {
    Canvas canvas(view);
    if (!canvas.Ok()) return;
    cairo_t* cr = canvas.Context();
    ApplyClip(cr, state);
    if ((format & DT_NOCLIP) == 0) {
      // cairo_clip narrows the present clip, so the text is held to the rectangle and to the DC's
      // own clip region together. With DT_NOCLIP only the latter applies.
      cairo_rectangle(cr, rect->left, rect->top, boxWidth, boxHeight);
      cairo_clip(cr);
    }
    PangoLayout* layout = MakeLayout(cr, font, content);
    // Alignment and width have to be set again because this is a new layout; without them the text
    // would be drawn unwrapped at a position worked out for wrapped lines.
    configure(layout);
    DrawLayout(cr, layout, state, x, y);
    g_object_unref(layout);
  });
  return drawn ? textHeight : 0;
}
