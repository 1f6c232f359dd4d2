#include "shaped_text.h"

#include <glib.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "office/model/text.h"
#include "office/model/word_elements.h"
#include "office/package/work_meter.h"

namespace winsim::office::layout::detail {

namespace {

namespace chars = model::chars;

// Pango's context at 72 units per inch, so a size in points is a size in
// layout units. Made once: its font map and caches live as long as the process.
PangoContext* Context() {
  static PangoContext* const context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(made, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting would snap widths to device pixels and tie layout to a dpi.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(made, options);
    cairo_font_options_destroy(options);
    // At 72 units per inch a rounded glyph position is a whole point: every
    // advance would be off by up to half a point, and lines would wrap at
    // other words than where the word processors wrap them.
    pango_context_set_round_glyph_positions(made, FALSE);
    return made;
  }();
  return context;
}

// The face's ascent and descent as fractions of its size, from its own
// design units: pango's line extents come rounded to 1/64 of a point, and
// a line's height is rounded to twips after, where that 1/64 can tip it.
struct FaceExtents {
  double ascent = 0, descent = 0;
};
const FaceExtents& Extents() {
  static const FaceExtents extents = [] {
    FaceExtents made;
    PangoFontDescription* description = pango_font_description_from_string(kFamily);
    pango_font_description_set_size(description, 10 * PANGO_SCALE);
    PangoFont* font = pango_context_load_font(Context(), description);
    pango_font_description_free(description);
    if (font == nullptr) return made;
    hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
    hb_font_t* unscaled = hb_font_create(face);  // positions in design units
    const double upem = hb_face_get_upem(face);
    hb_position_t ascender = 0, descender = 0;
    if (upem > 0 && hb_ot_metrics_get_position(unscaled, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender) &&
        hb_ot_metrics_get_position(unscaled, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender)) {
      made.ascent = ascender / upem;
      made.descent = -descender / upem;
    }
    hb_font_destroy(unscaled);
    g_object_unref(font);
    return made;
  }();
  return extents;
}

// A line of text alone (no picture standing taller) takes its largest
// size's ascent and descent exactly; pango's figures, rounded, otherwise.
void ExactExtents(double largestSize, ShapedLine& line) {
  const FaceExtents& face = Extents();
  const double ascent = largestSize * face.ascent, descent = largestSize * face.descent;
  line.textAscent = face.ascent > 0 ? ascent : line.baseline;
  line.textDescent = face.ascent > 0 ? descent : line.height - line.baseline;
  constexpr double kRounding = 1.0 / 32;  // what pango's 1/64 pt rounding may leave
  if (face.ascent <= 0 || std::abs(line.baseline - ascent) > kRounding ||
      std::abs(line.height - line.baseline - descent) > kRounding)
    return;
  line.baseline = ascent;
  line.height = ascent + descent;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[6];
  out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(c), bytes)));
}

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// The line of no text at a size: a paragraph of page breaks has one per
// break, and shaping nothing costs as much as shaping a word.
ShapedLines BlankLine(double sizePt) {
  thread_local std::map<double, ShapedLines> known;
  auto found = known.find(sizePt);
  if (found == known.end()) {
    ShapedLine line = ShapeText({TextPiece{u" ", sizePt, {}}}, 1000, 0)->front();
    line.start = line.end = 0;
    line.x = {0};
    found = known.emplace(sizePt, std::make_shared<const std::vector<ShapedLine>>(1, std::move(line))).first;
  }
  return found->second;
}

// What shaping depends on, as one string: equal keys shape alike.
std::string ShapeKey(const std::vector<TextPiece>& pieces, double widthPt, double indentPt, TabStops tabs) {
  std::string key;
  const auto add = [&key](const void* bytes, std::size_t n) { key.append(static_cast<const char*>(bytes), n); };
  add(&widthPt, sizeof widthPt);
  add(&indentPt, sizeof indentPt);
  add(&tabs.every, sizeof tabs.every);
  add(&tabs.origin, sizeof tabs.origin);
  for (const TextPiece& piece : pieces) {
    add(&piece.sizePt, sizeof piece.sizePt);
    const std::size_t n = piece.text.size(), pictures = piece.pictures.size();
    add(&n, sizeof n);
    add(piece.text.data(), n * sizeof(char16_t));
    add(&pictures, sizeof pictures);
    add(piece.pictures.data(), pictures * sizeof(piece.pictures[0]));
  }
  return key;
}

std::vector<ShapedLine> Shape(const std::vector<TextPiece>& pieces, double widthPt, double indentPt, TabStops tabs);

// The pieces of a long stretch, found by position: where each piece starts
// and where its pictures stand, so a window is cut out in the time of its
// own length.
class PieceIndex {
 public:
  explicit PieceIndex(const std::vector<TextPiece>& pieces) : pieces_(pieces) {
    std::size_t at = 0;
    for (const TextPiece& piece : pieces) {
      starts_.push_back(at);
      std::vector<std::size_t> pictures;
      for (std::size_t i = 0; i < piece.text.size(); ++i)
        if (piece.text[i] == chars::kInlinePicture) pictures.push_back(i);
      picturesAt_.push_back(std::move(pictures));
      at += piece.text.size();
    }
    starts_.push_back(at);
  }

  std::size_t Length() const { return starts_.back(); }

  // The character at a position (0 past the end).
  char16_t At(std::size_t position) const {
    if (position >= Length()) return 0;
    const std::size_t p = PieceAt(position);
    return pieces_[p].text[position - starts_[p]];
  }

  // The characters [from, to), with their pictures.
  std::vector<TextPiece> Slice(std::size_t from, std::size_t to) const {
    std::vector<TextPiece> out;
    for (std::size_t p = PieceAt(from); p < pieces_.size() && starts_[p] < to; ++p) {
      const TextPiece& piece = pieces_[p];
      const std::size_t begin = std::max(from, starts_[p]) - starts_[p];
      const std::size_t end = std::min(to, starts_[p + 1]) - starts_[p];
      if (begin >= end) continue;
      TextPiece part{piece.text.substr(begin, end - begin), piece.sizePt, {}};
      const auto& at = picturesAt_[p];
      const auto first = std::lower_bound(at.begin(), at.end(), begin) - at.begin();
      const auto last = std::lower_bound(at.begin(), at.end(), end) - at.begin();
      for (auto k = first; k < last && static_cast<std::size_t>(k) < piece.pictures.size(); ++k)
        part.pictures.push_back(piece.pictures[static_cast<std::size_t>(k)]);
      out.push_back(std::move(part));
    }
    return out;
  }

 private:
  std::size_t PieceAt(std::size_t position) const {
    const auto next = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
    return static_cast<std::size_t>(next - starts_.begin()) - 1;
  }

  const std::vector<TextPiece>& pieces_;
  std::vector<std::size_t> starts_;
  std::vector<std::vector<std::size_t>> picturesAt_;
};

// Pango breaks a paragraph's lines at a cost that grows faster than its
// length: a long one is shaped a window at a time, each window from the
// start of the last line the one before could not be sure of (its end may
// lie past the window), so every line is broken as a whole paragraph's would be.
std::vector<ShapedLine> ShapeInWindows(const std::vector<TextPiece>& pieces, double widthPt, double indentPt,
                                       TabStops tabs) {
  constexpr std::size_t kWindow = 512;
  const PieceIndex index(pieces);
  const std::size_t length = index.Length();
  std::vector<ShapedLine> out;
  std::size_t at = 0;
  while (true) {
    std::size_t to = std::min(length, at + kWindow);
    const bool last = to == length;
    // A window never ends between the halves of a surrogate pair.
    if (!last && index.At(to - 1) >= 0xD800 && index.At(to - 1) <= 0xDBFF) --to;
    // Lines after the first go without the first line's indent; a hanging
    // one moves them right, leaving them less room.
    const bool first = at == 0;
    std::vector<ShapedLine> lines = Shape(index.Slice(at, to), first ? widthPt : widthPt + std::min(0.0, indentPt),
                                          first ? indentPt : 0, tabs);
    const std::size_t keep = last || lines.size() < 2 ? lines.size() : lines.size() - 1;
    for (std::size_t i = 0; i < keep; ++i) {
      lines[i].start += at;
      lines[i].end += at;
      out.push_back(std::move(lines[i]));
    }
    if (last) break;
    at = out.back().end;
  }
  return out;
}

}  // namespace

// Documents repeat paragraphs (empty ones, list items, cells, boilerplate):
// their shaped lines are kept for the next one alike, in a bounded memory.
ShapedLines ShapeText(const std::vector<TextPiece>& pieces, double widthPt, double indentPt, TabStops tabs) {
  const bool blank = std::all_of(pieces.begin(), pieces.end(), [](const TextPiece& p) { return p.text.empty(); });
  if (blank) return BlankLine(pieces.empty() ? model::kDefaultFontSizePt : pieces.front().sizePt);
  constexpr std::size_t kLongest = 2048, kKept = 4096;
  std::size_t length = 0;
  for (const TextPiece& piece : pieces) length += piece.text.size();
  if (length > kLongest)
    return std::make_shared<const std::vector<ShapedLine>>(ShapeInWindows(pieces, widthPt, indentPt, tabs));
  thread_local std::unordered_map<std::string, ShapedLines> known;
  std::string key = ShapeKey(pieces, widthPt, indentPt, tabs);
  if (const auto found = known.find(key); found != known.end()) return found->second;
  if (known.size() >= kKept) known.clear();
  auto lines = std::make_shared<const std::vector<ShapedLine>>(Shape(pieces, widthPt, indentPt, tabs));
  known.emplace(std::move(key), lines);
  return lines;
}

namespace {

// Word's default stops, measured from the margin, as pango's stops from
// the text's left edge; past the last one pango keeps their spacing.
void SetTabStops(PangoLayout* layout, TabStops tabs, double widthPt) {
  if (tabs.every <= 0) return;
  std::vector<int> stops;
  for (double at = tabs.every; stops.size() < 256 && (stops.size() < 2 || at - tabs.origin <= widthPt + tabs.every);
       at += tabs.every)
    if (at - tabs.origin > 0) stops.push_back(static_cast<int>((at - tabs.origin) * PANGO_SCALE));
  PangoTabArray* array = pango_tab_array_new(static_cast<gint>(stops.size()), FALSE);
  for (std::size_t i = 0; i < stops.size(); ++i)
    pango_tab_array_set_tab(array, static_cast<gint>(i), PANGO_TAB_LEFT, stops[i]);
  pango_layout_set_tabs(layout, array);
  pango_tab_array_free(array);
}

std::vector<ShapedLine> Shape(const std::vector<TextPiece>& pieces, double widthPt, double indentPt, TabStops tabs) {
  std::size_t characters = 0;
  for (const TextPiece& piece : pieces) characters += piece.text.size();
  package::CountWork(package::Work::CharactersShaped, characters);
  std::string utf8;
  std::vector<int> byteOf;  // per UTF-16 position, plus one past the end
  std::vector<double> sizeOf;       // per UTF-16 position
  std::vector<bool> isPicture;      // per UTF-16 position
  PangoAttrList* attrs = pango_attr_list_new();
  for (const TextPiece& piece : pieces) {
    const auto pieceStart = static_cast<guint>(utf8.size());
    std::size_t picture = 0;
    sizeOf.resize(sizeOf.size() + piece.text.size(), piece.sizePt);
    for (char16_t c : piece.text) isPicture.push_back(c == chars::kInlinePicture);
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      char16_t c = piece.text[i];
      byteOf.push_back(static_cast<int>(utf8.size()));
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < piece.text.size()) {
        const char32_t full = 0x10000 + ((c - 0xD800) << 10) + (piece.text[i + 1] - 0xDC00);
        byteOf.push_back(static_cast<int>(utf8.size()));
        AppendUtf8(utf8, full);
        ++i;
        continue;
      }
      if (c == chars::kInlinePicture) {
        const auto start = static_cast<guint>(utf8.size());
        AppendUtf8(utf8, U'\uFFFC');
        if (picture < piece.pictures.size()) {
          const auto [w, h] = piece.pictures[picture++];
          PangoRectangle logical{0, static_cast<int>(-h * PANGO_SCALE), static_cast<int>(w * PANGO_SCALE),
                                 static_cast<int>(h * PANGO_SCALE)};
          PangoAttribute* shape = pango_attr_shape_new(&logical, &logical);
          shape->start_index = start;
          shape->end_index = static_cast<guint>(utf8.size());
          pango_attr_list_insert(attrs, shape);
        }
        continue;
      }
      if (c == chars::kLineBreak) {
        AppendUtf8(utf8, U'\u2028');
      } else if (c < 0x20 && c != chars::kTab) {
        AppendUtf8(utf8, U'\u200B');  // references: no width
      } else {
        AppendUtf8(utf8, c);
      }
    }
    PangoAttribute* size = pango_attr_size_new(static_cast<int>(piece.sizePt * PANGO_SCALE));
    size->start_index = pieceStart;
    size->end_index = static_cast<guint>(utf8.size());
    pango_attr_list_insert(attrs, size);
  }
  byteOf.push_back(static_cast<int>(utf8.size()));
  // Word kerns only runs that ask for it (w:kern), and a document's runs
  // here ask for nothing: pango would kern every pair the font lists.
  PangoAttribute* noKerning = pango_attr_font_features_new("kern 0");
  noKerning->start_index = 0;
  noKerning->end_index = static_cast<guint>(utf8.size());
  pango_attr_list_insert(attrs, noKerning);

  std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_layout_new(Context()));
  PangoFontDescription* font = pango_font_description_from_string(kFamily);
  pango_font_description_set_size(font,
                                  static_cast<int>((pieces.empty() ? 10.5 : pieces.front().sizePt) * PANGO_SCALE));
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_width(layout.get(), static_cast<int>(widthPt * PANGO_SCALE));
  pango_layout_set_indent(layout.get(), static_cast<int>(indentPt * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  if (utf8.find('\t') != std::string::npos) SetTabStops(layout.get(), tabs, widthPt);
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);

  // Each cluster's x, found in one walk (asking pango per character costs a
  // walk of the line each time). Bytes inside a cluster take its x.
  std::vector<int> xOfByte(utf8.size() + 1, -1);
  PangoLayoutIter* clusters = pango_layout_get_iter(layout.get());
  do {
    PangoRectangle logical;
    pango_layout_iter_get_cluster_extents(clusters, nullptr, &logical);
    const int index = pango_layout_iter_get_index(clusters);
    if (index >= 0 && static_cast<std::size_t>(index) < xOfByte.size()) xOfByte[index] = logical.x;
  } while (pango_layout_iter_next_cluster(clusters));
  pango_layout_iter_free(clusters);

  std::vector<ShapedLine> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  std::size_t position = 0;
  const std::size_t count = byteOf.size() - 1;
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    ShapedLine out;
    out.height = logical.height / static_cast<double>(PANGO_SCALE);
    out.baseline = (pango_layout_iter_get_baseline(iter) - logical.y) / static_cast<double>(PANGO_SCALE);
    const int lineEnd = line->start_index + line->length;
    const bool last = pango_layout_iter_at_last_line(iter);
    out.start = position;
    int x = logical.x;
    while (position < count && (last || byteOf[position] < lineEnd)) {
      if (xOfByte[byteOf[position]] >= 0) x = xOfByte[byteOf[position]];
      out.x.push_back((x - logical.x) / static_cast<double>(PANGO_SCALE));
      ++position;
    }
    out.end = position;
    double largest = 0;
    out.hasText = out.start == out.end;
    for (std::size_t k = out.start; k < out.end; ++k) {
      largest = std::max(largest, sizeOf[k]);
      out.hasText = out.hasText || !isPicture[k];
    }
    if (largest == 0 && !sizeOf.empty()) largest = sizeOf[std::min(out.start, sizeOf.size() - 1)];
    if (largest > 0) ExactExtents(largest, out);
    int endX = 0;
    if (out.end > out.start) {
      // Where the last character's cell ends.
      pango_layout_line_index_to_x(line, byteOf[out.end - 1], 1, &endX);
    }
    out.x.push_back(endX / static_cast<double>(PANGO_SCALE));
    lines.push_back(std::move(out));
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  package::CountWork(package::Work::LinesBroken, lines.size());
  return lines;
}

}  // namespace

}  // namespace winsim::office::layout::detail
