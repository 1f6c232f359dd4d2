// The elements of a Word-like document the engine holds: runs, paragraphs,
// tables, sections with their page setup, floating and inline shapes,
// bookmarks, fields, protection. Plain data: no XML, no HRESULTs. Every
// element has an id that stays the same while the document is open, so the
// file layer can write an element back where it came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "office/model/password_hash.h"
#include "office/model/picture.h"

namespace winsim::office::model {

using ElementId = std::uint64_t;

inline constexpr double kDefaultFontSizePt = 10.5;

enum class Revision { None, Inserted, Deleted };

struct Run {
  ElementId id = 0;
  std::string font;   // face name as written; empty: the document default
  double sizePt = 0;  // 0: the default size
  Revision revision = Revision::None;
  // The text with the special characters of text.h (tabs, breaks, one
  // kInlinePicture per entry of inlineShapes, note and comment references).
  std::u16string text;
  std::vector<ElementId> inlineShapes;
  // From the run's own properties over its paragraph's and character
  // styles: how its text is drawn.
  bool bold = false;
  // w:vanish, directly or through styles: Word's text leaves it out (hidden
  // text not shown), so its text is empty here and the file keeps it.
  bool hidden = false;
  std::uint32_t color = 0;  // 0xRRGGBB

  double EffectiveSize() const { return sizePt > 0 ? sizePt : kDefaultFontSizePt; }
};

// A document may hold millions of paragraphs: its flags are kept together
// so that an empty paragraph costs no padding between them.
struct Paragraph {
  ElementId id = 0;
  std::vector<Run> runs;
  double spaceBeforePt = 0;
  double spaceAfterPt = 0;
  double exactLineHeightPt = 0;  // w:spacing lineRule="exact"; 0: single spacing from the font
  double atLeastLineHeightPt = 0;  // lineRule="atLeast": lines at least this tall
  double lineSpacing = 1;          // lineRule="auto": a multiple of single spacing
  double leftIndentPt = 0, rightIndentPt = 0;
  double firstLineIndentPt = 0;  // negative: a hanging indent
  // Borders above and below the text (w:pBdr): their line and the space
  // between it and the text, in points.
  double borderAbovePt = 0, borderBelowPt = 0;
  std::string styleId;
  std::string frame;             // w:framePr attributes in a fixed order; empty: not in a frame
  bool pageBreakBefore = false;
  bool keepNext = false;         // on the same page as the next paragraph's first line
  bool keepLines = false;        // never split over two pages
  bool widowControl = false;     // no single first or last line of it alone on a page
  bool contextualSpacing = false;  // no spacing between paragraphs of its own style
  bool listItem = false;         // w:numPr
  bool endsSection = false;      // carries a w:sectPr: the section ends here

  // The runs' text (deleted runs excluded), without the paragraph mark.
  std::u16string Text() const;
  // Its length, without building it.
  std::size_t TextLength() const;
};

struct Table;
// A cell's paragraphs and the tables nested in it, in story order. Word's
// cells end in a paragraph: its mark is the cell's "\r\a".
using Block = std::variant<Paragraph, Table>;
struct TableCell {
  std::vector<Block> blocks;
  double widthPt = 0;     // w:tcW in twips; 0: from the grid
  std::size_t span = 1;   // w:gridSpan: grid columns it covers
  // w:tcBorders: the cell's own top and bottom border widths in points, over the table's.
  std::optional<double> borderTopPt, borderBottomPt;
};
struct TableRow {
  std::vector<TableCell> cells;
  double heightPt = 0;       // w:trHeight: at least this tall
  bool exactHeight = false;  // hRule="exact": exactly heightPt
  bool cantSplit = false;    // w:cantSplit: the row never breaks across pages
};
// Border line widths in points (0: none), as the table and its style say.
struct TableBorders {
  double top = 0, left = 0, bottom = 0, right = 0, insideH = 0, insideV = 0;
};
struct Table {
  ElementId id = 0;
  std::vector<double> columnWidthsPt;  // w:tblGrid
  std::vector<TableRow> rows;
  // Space between a cell's edges and its text (w:tblCellMar).
  double cellLeftPt = 0, cellRightPt = 0, cellTopPt = 0, cellBottomPt = 0;
  double indentPt = 0;  // w:tblInd
  TableBorders borders;
};

enum class SectionStart { NextPage, Continuous, EvenPage, OddPage, NextColumn };

struct PageSetup {
  double widthPt = 595.3;  // A4
  double heightPt = 841.9;
  double leftPt = 90, rightPt = 90, topPt = 72, bottomPt = 72;
  bool landscape = false;
  SectionStart start = SectionStart::NextPage;
  double headerPt = 36, footerPt = 36;  // from the page's edges to the header's top, the footer's bottom
  // The section's default header and footer (indexes into the document's
  // headerFooters); -1: none.
  int header = -1, footer = -1;
};


// Word's MsoShapeType numbers.
enum class ShapeKind { AutoShape = 1, Group = 6, Picture = 13, TextEffect = 15, TextBox = 17 };
// Word's WdRelativeHorizontalPosition / WdRelativeVerticalPosition numbers
// for the frames the engine models; others are kept as read.
enum class Frame { Margin = 0, Page = 1, ColumnOrParagraph = 2, Other = -1 };
enum class Wrap { None, Square, Tight, Through, TopAndBottom, Inline };

struct FloatingShape {
  ElementId id = 0;
  ElementId anchorParagraph = 0;
  // Where in the paragraph the anchor sits, in characters of its text: Word
  // lays the shape out on the page of that character.
  std::size_t anchorOffset = 0;
  ShapeKind kind = ShapeKind::Picture;
  std::string name;
  std::string alternativeText;
  bool visible = true;
  Frame horizontalFrame = Frame::ColumnOrParagraph;
  Frame verticalFrame = Frame::ColumnOrParagraph;
  double leftPt = 0, topPt = 0, widthPt = 0, heightPt = 0;
  Wrap wrap = Wrap::None;
  bool behindText = false;
  std::uint32_t zOrder = 0;  // relativeHeight: larger is nearer the front
  std::optional<std::uint32_t> transparencyColor;  // 0xRRGGBB
  bool fillVisible = true;
  std::u16string text;       // a text box's text, paragraphs separated by kParagraphEnd
  PictureData picture;       // pictures only
  // A group's members (GroupItems), in the group's order; their positions
  // are not modelled.
  std::vector<FloatingShape> groupItems;
};

enum class InlineKind { Picture = 3, LinkedPicture = 4 };

struct InlineShape {
  ElementId id = 0;
  InlineKind kind = InlineKind::Picture;
  double widthPt = 0, heightPt = 0;
  std::string name;
  std::string alternativeText;
  PictureData picture;
  std::u16string text;  // a text box in line: its story's text, as a floating one's
};

// The shape of that id among shapes; null when none. The readers add
// shapes in the order of their ids, so one is found by halves (a paragraph
// may show thousands); shapes out of that order are still found.
const InlineShape* FindInlineShape(const std::vector<InlineShape>& shapes, ElementId id);

// A header's or footer's text, kept to find how far it reaches into the page.
struct HeaderFooter {
  std::vector<Paragraph> paragraphs;
  std::vector<InlineShape> inlineShapes;  // its inline pictures, by the runs' ids
};

struct Bookmark {
  std::string name;
  std::size_t start = 0;  // positions in the main story
  std::size_t end = 0;
  bool Hidden() const { return !name.empty() && name[0] == '_'; }
};

struct Variable {
  std::string name;
  std::u16string value;
};

// Word's WdProtectionType numbers.
enum class ProtectionType { None = -1, Revisions = 0, Comments = 1, Forms = 2, ReadOnly = 3 };

struct DocumentProtection {
  ProtectionType type = ProtectionType::None;
  PasswordHash password;
};

// What the engine counts but does not edit.
struct WordCounts {
  int comments = 0;
  int footnotes = 0;
  int endnotes = 0;
  int fields = 0;
  int hyperlinks = 0;
  int tablesOfContents = 0;
  int tablesOfFigures = 0;
  int revisions = 0;  // w:ins and w:del elements in the main story
  // Tracked changes of formatting (w:pPrChange, w:rPrChange, w:tblPrChange,
  // w:trPrChange, w:tcPrChange, w:sectPrChange, w:numberingChange).
  int formattingRevisions = 0;
};

}  // namespace winsim::office::model
