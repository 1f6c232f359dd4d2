#include "paragraph_lines.h"

#include <algorithm>
#include <cmath>

#include "office/model/text.h"
#include "shaped_text.h"

namespace winsim::office::layout::detail {

namespace {

namespace chars = model::chars;

// Word processors measure lines in twips. Fonts are measured finer first,
// at 8640 dots an inch (six a twip) as LibreOffice measures them for Word
// documents: ascent and descent each a whole number of dots, the line and
// its ascent then rounded to twips.
double Twips(double pt) { return std::round(pt * 20); }
struct TwipsLine {
  double ascent = 0, height = 0;
};
TwipsLine TextLine(const ShapedLine& shaped) {
  constexpr double kDotsPerPoint = 120;
  const double ascent = std::round(shaped.textAscent * kDotsPerPoint);
  const double descent = std::round(shaped.textDescent * kDotsPerPoint);
  return {std::round(ascent / 6), std::round((ascent + descent) / 6)};
}

// Single spacing is the line's largest font's line; "auto" spacing a
// multiple of it, the extra above the text (a picture taller than the text
// adds its own height once, unscaled), "atLeast" no less than its figure,
// the extra above the text too, "exact" exactly its figure.
void SpaceLine(const model::Paragraph& p, const ShapedLine& shaped, Line& line) {
  const TwipsLine text = TextLine(shaped);
  double ascent = text.ascent, descent = text.height - text.ascent;
  // A picture standing taller than the text takes its own room; a line of
  // pictures alone, theirs only.
  constexpr double kPictureRoom = 0.05;
  if (!shaped.hasText) ascent = descent = 0;
  if (!shaped.hasText || shaped.baseline > shaped.textAscent + kPictureRoom)
    ascent = std::max(ascent, Twips(shaped.baseline));
  if (!shaped.hasText || shaped.height - shaped.baseline > shaped.textDescent + kPictureRoom)
    descent = std::max(descent, Twips(shaped.height - shaped.baseline));
  line.baseline = ascent / 20;
  line.height = (ascent + descent) / 20;
  if (p.exactLineHeightPt > 0) {
    line.baseline = line.baseline * p.exactLineHeightPt / (line.height > 0 ? line.height : p.exactLineHeightPt);
    line.height = p.exactLineHeightPt;
  } else if (p.atLeastLineHeightPt > 0) {
    line.baseline += std::max(0.0, p.atLeastLineHeightPt - line.height);
    line.height = std::max(line.height, p.atLeastLineHeightPt);
  } else if (p.lineSpacing > 0 && p.lineSpacing != 1) {
    const double extra = (std::floor(text.height * p.lineSpacing + 1e-6) - text.height) / 20;
    line.height = std::max(0.0, line.height + extra);
    line.baseline += extra;
    line.spacingAbove = extra;
  }
}

}  // namespace

ParagraphLines LayParagraph(const model::Paragraph& p, const ParagraphPlace& place,
                            const std::vector<model::InlineShape>& shapes) {
  std::vector<std::vector<TextPiece>> segments(1);
  double firstSize = model::kDefaultFontSizePt;
  bool sized = false;
  // Runs of one size go into one piece: shaping costs by the pieces, and a
  // paragraph may hold a million one-letter runs.
  const auto pieceFor = [&segments](double sizePt) -> TextPiece& {
    std::vector<TextPiece>& segment = segments.back();
    if (segment.empty() || segment.back().sizePt != sizePt) segment.push_back(TextPiece{{}, sizePt, {}});
    return segment.back();
  };
  for (const model::Run& run : p.runs) {
    if (run.revision == model::Revision::Deleted) continue;
    if (!sized) firstSize = run.EffectiveSize(), sized = true;
    const double size = run.EffectiveSize();
    std::size_t picture = 0;
    for (char16_t c : run.text) {
      TextPiece& piece = pieceFor(size);
      if (c == chars::kPageBreak) {
        piece.text.push_back(c);  // kept on this segment's last line, not shaped
        segments.emplace_back();
        continue;
      }
      if (c == chars::kInlinePicture && picture < run.inlineShapes.size()) {
        const model::InlineShape* shape = model::FindInlineShape(shapes, run.inlineShapes[picture++]);
        piece.pictures.emplace_back(shape ? shape->widthPt : 0, shape ? shape->heightPt : 0);
      }
      piece.text.push_back(c);
    }
    if (segments.back().empty()) segments.back().push_back(TextPiece{{}, size, {}});
  }
  if (!sized && segments.front().empty()) segments.front().push_back(TextPiece{{}, firstSize, {}});

  ParagraphLines out;
  // A paragraph mark right after a page break stays on the break's line, as
  // the hosts show it since 2013: the next page then starts with the next
  // paragraph, so a position found there lies in a paragraph that begins on
  // that page. The last paragraph keeps its mark on a page of its own.
  const auto blank = [](const std::vector<TextPiece>& segment) {
    return std::all_of(segment.begin(), segment.end(), [](const TextPiece& piece) { return piece.text.empty(); });
  };
  if (place.breaksPages && place.moreBlocks && segments.size() > 1 && blank(segments.back())) {
    segments.pop_back();
    out.breakAfter = true;
  }

  const double width = std::max(1.0, place.width - p.leftIndentPt - p.rightIndentPt);
  const double left = place.left + p.leftIndentPt;
  std::size_t at = place.start;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    // The break character closes its segment: shaped without it.
    std::vector<TextPiece>& shaped = segments[s];
    bool endsWithBreak = false;
    if (!shaped.empty() && !shaped.back().text.empty() && shaped.back().text.back() == chars::kPageBreak) {
      shaped.back().text.pop_back();
      endsWithBreak = true;
    }
    if (shaped.empty()) shaped.push_back(TextPiece{{}, firstSize, {}});
    // Only the paragraph's own first line is indented, not one after a break.
    // A hanging first line reaches left of the others: shaped from its edge.
    const double indent = s == 0 ? p.firstLineIndentPt : 0;
    const double hanging = std::min(0.0, indent);
    // Default tab stops count from the column's edge, left of the indent.
    const TabStops tabs{place.tabStopPt, p.leftIndentPt + hanging};
    const ShapedLines lines = ShapeText(shaped, width - hanging, indent, tabs);
    std::size_t length = 0;
    for (const TextPiece& piece : shaped) length += piece.text.size();
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const ShapedLine& shapedLine = (*lines)[i];
      Line line;
      SpaceLine(p, shapedLine, line);
      line.page = (s > 0 && i == 0 && place.breaksPages) ? 1 : 0;
      line.start = at + shapedLine.start;
      line.end = at + shapedLine.end;
      line.x.reserve(shapedLine.x.size() + 2);
      for (double x : shapedLine.x) line.x.push_back(left + hanging + x);
      out.lines.push_back(std::move(line));
    }
    at += length;
    Line& last = out.lines.back();
    const double endX = last.x.back();
    const std::size_t extra = (endsWithBreak ? 1 : 0) + (s + 1 == segments.size() ? place.markLength : 0);
    for (std::size_t i = 0; i < extra; ++i) last.x.push_back(endX);
    last.end += extra;
    at += endsWithBreak ? 1 : 0;
  }
  if (!out.lines.empty()) {
    out.spacingBelow = out.lines.back().spacingAbove;
    Line& first = out.lines.front();
    first.height -= first.spacingAbove;
    first.baseline -= first.spacingAbove;
    first.spacingAbove = 0;
  }
  return out;
}

}  // namespace winsim::office::layout::detail
