// Fonts: a LOGFONTW becomes a pango font description. The Chinese UI faces
// the product asks for ("微软雅黑", "黑体", "宋体", "Microsoft YaHei" and
// their kin) are drawn with WenQuanYi Micro Hei; any other face falls back
// to it for the characters it lacks.
#pragma once

#include <pango/pangocairo.h>

#include <string>

#include "gdi/gdi.h"

namespace winsim::gdi {

// The pango family list for a GDI face name.
std::string FamilyForFace(const std::u16string& face);

// A description sized so that a negative lfHeight is the character (em)
// height in pixels and a positive one the cell height (ascent + descent).
// The caller frees it with pango_font_description_free.
PangoFontDescription* DescribeFont(const LOGFONTW& font);

// A layout of text in the font, ready to draw with cr (or, with cr null, to
// measure only). The caller unrefs it.
PangoLayout* MakeLayout(cairo_t* cr, const LOGFONTW& font, const std::u16string& text);

std::string ToUtf8(const std::u16string& text);

}  // namespace winsim::gdi
