/*
 * Turns a LOGFONTW and UTF-16 text into pango objects. MakeLayout is the whole path: DescribeFont
 * settles family, size, weight and slant, underline and strikeout go on as attributes, and ToUtf8
 * supplies the text. Positive heights also need CellToEm, whose cache of measured ratios is shared
 * between threads under its own mutex.
 */
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>

#include "gdi_log.h"

namespace winsim::gdi {

namespace {

constexpr const char* kChineseFamily = "WenQuanYi Micro Hei";

// Pango, cairo and fontconfig keep their font caches for the life of the
// process. They are not torn down at exit: cairo's teardown asserts when
// another thread still holds a font, and the process ends anyway.

// Faces of Windows' Chinese and UI fonts, all drawn with our one CJK font.
bool IsMappedFace(const std::u16string& face) {
  // The match is exact, case included: "simsun" is not found here and takes the fallback list
  // instead. The empty name is in the table, so a font that names no face gets the CJK font.
  static constexpr std::array<std::u16string_view, 14> kFaces{
      u"",         u"微软雅黑", u"Microsoft YaHei", u"Microsoft YaHei UI", u"黑体", u"SimHei", u"宋体",
      u"SimSun",   u"新宋体",   u"NSimSun",         u"楷体",               u"MS Shell Dlg", u"MS Shell Dlg 2",
      u"Tahoma"};
  for (auto known : kFaces) {
    if (face == known) return true;
  }
  return false;
}

// The ratio of a font's cell height (ascent + descent) to its em size, per
// family, measured once.
double CellToEm(const std::string& family) {
  static std::mutex mutex;
  static std::map<std::string, double> ratios;
  std::lock_guard lock(mutex);
  // The lock stays held while measuring, so two threads cannot measure the same family at once.
  if (auto found = ratios.find(family); found != ratios.end()) return found->second;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* description = pango_font_description_from_string(family.c_str());
  pango_font_description_set_absolute_size(description, 1000.0 * PANGO_SCALE);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
  const double cell = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                      static_cast<double>(PANGO_SCALE);
  pango_font_metrics_unref(metrics);
  pango_font_description_free(description);
  g_object_unref(context);
  // Were the cell 1250 pixels at an em of 1000, the ratio would be 0.8, and an lfHeight of 20
  // would give an em of 16. A font without metrics gets 1.0 rather than a division by zero.
  const double ratio = cell > 0 ? 1000.0 / cell : 1.0;
  ratios.emplace(family, ratio);
  return ratio;
}

std::u16string FaceOf(const LOGFONTW& font) {
  std::u16string face;
  // A name may fill the whole array with no terminator, so the length bound is tested before the
  // character.
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i] != 0; ++i) face.push_back(font.lfFaceName[i]);
  return face;
}

}  // namespace

std::string ToUtf8(const std::u16string& text) {
  if (text.empty()) return {};
  glong written = 0;
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), static_cast<glong>(text.size()),
                                nullptr, &written, nullptr);
  if (utf8 == nullptr) {
    // Unpaired surrogates: keep what can be kept rather than drop the text.
    std::u16string cleaned;
    // Both halves of valid pairs are replaced too, so the second conversion meets no surrogate at
    // all. An emoji beside a stray surrogate becomes two U+FFFD.
    for (char16_t c : text) cleaned.push_back(c >= 0xD800 && c <= 0xDFFF ? u'\uFFFD' : c);
    utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(cleaned.data()), static_cast<glong>(cleaned.size()),
                           nullptr, &written, nullptr);
    if (utf8 == nullptr) return {};
  }
  std::string out(utf8, static_cast<std::size_t>(written));
  g_free(utf8);
  return out;
}

std::string FamilyForFace(const std::u16string& face) {
  if (IsMappedFace(face)) return kChineseFamily;
  std::string family = ToUtf8(face);
  // Commas separate families in a pango description.
  for (char& c : family) {
    // "Foo,Bar" becomes "Foo Bar", and the list "Foo Bar,WenQuanYi Micro Hei"; left in, the comma
    // would make two families of one face.
    if (c == ',') c = ' ';
  }
  return family + "," + kChineseFamily;
}

PangoFontDescription* DescribeFont(const LOGFONTW& font) {
  const std::string family = FamilyForFace(FaceOf(font));
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, family.c_str());
  double em = 12;  // lfHeight 0: a default size
  if (font.lfHeight < 0) {
    // An lfHeight of -16 is an em of 16 pixels, which pango takes as 16 * PANGO_SCALE units.
    em = -static_cast<double>(font.lfHeight);
  } else if (font.lfHeight > 0) {
    em = font.lfHeight * CellToEm(std::string(kChineseFamily));
  }
  pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
  // Zero, the "don't care" weight, becomes normal. Other values pass straight through because both
  // scales put normal at 400 and bold at 700; 1000 is the top of pango's range.
  const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::min<int>(font.lfWeight, 1000);
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  if (font.lfItalic != 0) pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
  return description;
}

PangoLayout* MakeLayout(cairo_t* cr, const LOGFONTW& font, const std::u16string& text) {
  PangoLayout* layout = nullptr;
  if (cr != nullptr) {
    layout = pango_cairo_create_layout(cr);
  } else {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    layout = pango_layout_new(context);
    // The layout holds its own reference to the context, so ours can go.
    g_object_unref(context);
  }
  PangoFontDescription* description = DescribeFont(font);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  if (font.lfUnderline != 0 || font.lfStrikeOut != 0) {
    PangoAttrList* attributes = pango_attr_list_new();
    // The list takes ownership of each attribute, and a new attribute covers the whole text unless
    // given a range. The layout keeps its own reference to the list.
    if (font.lfUnderline != 0) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.lfStrikeOut != 0) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  const std::string utf8 = ToUtf8(text);
  // Pango wants the length in bytes, not characters.
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

}  // namespace winsim::gdi
