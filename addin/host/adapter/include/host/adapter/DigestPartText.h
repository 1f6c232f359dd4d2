// The texts of the document digest, made from what the adapter has read of
// the host. A seal record carries the MD5 of these texts as they were when
// the seal was stamped, and verification recomputes them, so every format,
// separator, order and exclusion here is fixed by documents already sealed.
// The adapter reads the host (DocumentDigest*.cpp) and hands the values in;
// nothing here talks to a host, so the byte-exact part is tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/adapter/ShapeInfo.h"

namespace host_adapter {

// ---- Word-like documents ----------------------------------------------

// The 15 collection counts of the fingerprint, in its order: Bookmarks,
// Characters, Comments, Endnotes, Fields, Footnotes, Hyperlinks,
// ListParagraphs, Paragraphs, Sections, Tables, TablesOfContents,
// TablesOfFigures, Frames, Variables.
using FingerprintCounts = std::array<std::int32_t, 15>;

// "%s,\t\t\t\t%ld,%ld,%ld,%ld,\t\t\t\t%ld,%ld,%ld,%ld,\t\t\t\t%ld,%ld,%ld,\t\t\t\t%ld,%ld,%ld,%ld"
std::u16string FormatDocumentFingerprint(std::u16string_view mainStoryText, const FingerprintCounts& counts);

// The floating shapes compared by name, type and alternative text: per
// sorted position "%d,%d,%d" of the three equality flags, joined with ",";
// the empty text when the lists differ in length. `current` holds the
// document's non-seal shapes with "UnnamedShape" for an empty name; it is
// sorted here (name, then type).
std::u16string CompareShapeNamesAndTexts(const std::vector<ShapeInfoEntry>& stored,
                                         std::vector<ShapeInfoEntry> current);

// The inline shapes compared by type: per sorted position "%d" of 1 when
// either type is 1 or both are equal, joined with ","; the empty text when
// the lengths differ.
std::u16string CompareInlineShapeTypes(std::vector<InlineShapeInfoEntry> stored,
                                       std::vector<std::int32_t> currentTypes);

// The names of this seal's pictures, in document order, without separator:
// a name that starts with "WLSI" counts when replacing every "WLSI" in it
// with "WLSD" gives the record's DataId. (Every occurrence, not the tag
// alone: stored digests were computed that way.)
std::u16string CollectSealPictureNames(const std::vector<std::u16string>& shapeNames, std::u16string_view dataId);

// The frame texts sorted ascending (UTF-16 code units), concatenated.
std::u16string JoinSortedTexts(std::vector<std::u16string> texts);

// One shape of the shape-text parts, with what the host gave for it.
struct ShapeTextSource {
  std::u16string name;
  std::int32_t type = 0;
  std::u16string alternativeText;
  // The text frame's text of text boxes and auto shapes; nothing when the
  // host raised an error reading an auto shape's text.
  std::optional<std::u16string> text;
};

// The shape-text part: counts of pictures, text effects, text boxes and
// auto shapes, then their texts. Seal objects are left out.
// Word-like form: "%d%d%d%d%s%s%s%s", auto-shape texts trimmed.
std::u16string FormatWordShapeTexts(const std::vector<ShapeTextSource>& shapes);
// Spreadsheet form: "%d%d%d%d" followed by the texts, nothing trimmed.
std::u16string FormatSheetShapeTexts(const std::vector<ShapeTextSource>& shapes);

// White space off both ends (the characters the C library of the hosts'
// platform classes as spaces), then carriage returns and line feeds off
// both ends.
std::u16string TrimAutoShapeText(std::u16string_view text);

// ---- Spreadsheets ----------------------------------------------------

// "%d,%d,%ld,%s,%ld": the two Booleans as 16-bit values (true is -1).
std::u16string FormatSheetProperties(std::int16_t enableCalculation, std::int16_t enablePivotTable,
                                     std::int32_t hyperlinkCount, std::u16string_view name, std::int32_t type);

// The sheet's shapes compared field by field: per sorted position
// "%d,%d,%d,%d,%d,%d,%d" (name, type, |left|, |top|, |width|, |height|
// differences below 10 in float arithmetic, alternative text), joined with
// ","; the empty text when the lengths differ. `current` is sorted here.
std::u16string CompareSheetShapes(const std::vector<ShapeInfoEntry>& stored, std::vector<ShapeInfoEntry> current);

// Whether a picture shape belongs to the seal of that DataId: a seal
// picture name ("WLSI...") whose code and order are the DataId's. Pieces
// ("_<part>") belong to their seal. Only exact code and order count: the
// DataId of order 100 is contained in the names of orders 1000 to 1009.
bool IsPictureOfSeal(std::u16string_view shapeName, std::u16string_view dataId);

// The seal's stamp rectangle as the record stores it (points, integers).
struct StampRectangle {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Appends "%s,%d,%d,%d,%d": the picture's name and whether each of its
// measures, truncated toward zero, lies within 9 of the stored one.
void AppendSheetSealPicture(std::u16string& out, std::u16string_view name, float left, float top, float width,
                            float height, const StampRectangle& stamp);

// One cell value of the used range as the host gives it in its array; a
// text is viewed where the array holds it (100,000 cells would otherwise
// each be copied once more on their way into the part).
using CellValue = std::variant<std::monostate,  // empty, Boolean, date, currency, error: adds nothing
                               std::int32_t, double, std::u16string_view>;
// Integers "%ld", doubles truncated toward zero "%d", texts themselves.
void AppendCellValue(std::u16string& out, const CellValue& value);
// The full digest's form: a double as the shortest text that reads back
// the same value (1200.99 stays 1200.99), the rest as AppendCellValue.
void AppendExactCellValue(std::u16string& out, const CellValue& value);
std::u16string ShortestNumberText(double value);

}  // namespace host_adapter
