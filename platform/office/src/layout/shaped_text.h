// One stretch of paragraph text (between explicit page breaks) broken into
// lines by pango at a given width: the measuring half of the layout.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace winsim::office::layout::detail {

struct TextPiece {
  std::u16string text;  // special characters as in the model's text
  double sizePt = 10.5;
  std::vector<std::pair<double, double>> pictures;  // width, height of each inline picture, in order
};

struct ShapedLine {
  double height = 0;
  double baseline = 0;
  // The ascent and descent of the line's largest text, pictures left out
  // (a line of pictures alone: of their runs' size).
  double textAscent = 0, textDescent = 0;
  bool hasText = true;  // not a line of pictures alone
  std::size_t start = 0;  // positions within the stretch
  std::size_t end = 0;
  std::vector<double> x;  // per position in [start, end], from the text's left edge
};

// Default tab stops: one every `every` points from a margin `origin` points
// left of the text's left edge.
struct TabStops {
  double every = 36;
  double origin = 0;
};

// Shaped lines are shared, not copied: documents repeat paragraphs, and a
// layout reads each paragraph's lines once.
using ShapedLines = std::shared_ptr<const std::vector<ShapedLine>>;

// At least one line, even for no text (its height from the first piece's
// size, or 10.5 pt), single-spaced. indentPt moves the first line right (a
// negative one moves the others right instead).
ShapedLines ShapeText(const std::vector<TextPiece>& pieces, double widthPt, double indentPt, TabStops tabs = {});

// The face every text is drawn in.
inline constexpr const char* kFamily = "WenQuanYi Micro Hei";

}  // namespace winsim::office::layout::detail
