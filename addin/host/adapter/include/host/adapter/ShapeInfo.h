// The shape records a seal record keeps about its document: `ShapesInfo`
// lists the floating shapes that are no seal objects, `InlineShapesInfo` the
// inline shapes, both as comma-separated texts written when the seal was
// stamped. Verification parses them back into entry lists and compares
// them with the document as it is now, so the text form and the orders
// below are fixed by documents already sealed:
//
//   ShapesInfo        name,type,left,top,width,height,alternative text[,...]
//                     (",%d,%f,%f,%f,%f," between name and alternative text)
//   InlineShapesInfo  type,0.000000,0.000000,width,height[,...]
//                     ("%d,%f,%f,%f,%f")
//
// A name or alternative text holding a comma shifts the fields of the
// parsed list; sealing and verification parse the same text, so an
// unchanged document still verifies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ShapeInfoEntry {
  std::int32_t type = 0;  // Office shape type (1 auto shape, 13 picture, 15 text effect, 17 text box)
  float left = 0.0f;      // points
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  std::u16string name;
  std::u16string alternativeText;
};

struct InlineShapeInfoEntry {
  std::int32_t type = 0;
  float left = 0.0f;  // always 0 in the stored text
  float top = 0.0f;   // always 0 in the stored text
  float width = 0.0f;
  float height = 0.0f;
};

// Name (UTF-16 code units), then type, left, top, width, height, each
// ascending; the alternative text takes no part. A NaN (a stored "nan")
// sorts after every number so that sorting stays well defined.
bool operator<(const ShapeInfoEntry& a, const ShapeInfoEntry& b);
// Type, then the four numbers in turn, ascending.
bool operator<(const InlineShapeInfoEntry& a, const InlineShapeInfoEntry& b);

namespace host_adapter {

// What a shape without a name is called in ShapesInfo (and in the Word
// digest's shape comparison).
inline constexpr char16_t kUnnamedShape[] = u"UnnamedShape";

// Sorts keeping the host's order among equal entries (an order the digest
// relies on only for the alternative-text flag).
void SortShapeEntries(std::vector<ShapeInfoEntry>& entries);
void SortInlineShapeEntries(std::vector<InlineShapeInfoEntry>& entries);

// Clears the list, fills it from the ANSI text and sorts it: the text split
// at every ",", taken in whole groups of seven (five for inline shapes),
// pieces left over at the end dropped. Numbers read as atoi/atof read them
// in the C locale: leading blanks, a sign, what follows up to the first
// other character, 0 when nothing reads.
void ParseShapesInfoText(std::string_view text, std::vector<ShapeInfoEntry>& entries);
void ParseInlineShapesInfoText(std::string_view text, std::vector<InlineShapeInfoEntry>& entries);

// Appends one record, preceded by "," unless it is the first of `out`.
// The name is the shape's name as the host gives it ("UnnamedShape"
// already in place of an empty one).
void AppendShapeRecord(std::u16string& out, std::u16string_view name, std::int32_t type, float left, float top,
                       float width, float height, std::u16string_view alternativeText);
void AppendInlineShapeRecord(std::u16string& out, std::int32_t type, float width, float height);
// The spreadsheet form drops one trailing "," (the last record's empty
// alternative text) once every sheet is listed.
void DropTrailingComma(std::u16string& text);

}  // namespace host_adapter
