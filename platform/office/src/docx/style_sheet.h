// The formatting a .docx says through styles.xml: the document defaults,
// paragraph, character and table styles with their basedOn chains. Only the
// properties the layout and the page pictures use are read; each is optional
// so that a later level (style over defaults, direct over style) overrides
// only what it says.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "office/model/word_elements.h"
#include "office/package/package.h"
#include "office/package/relationships.h"
#include "office/package/xml_part.h"

namespace winsim::office::docx::detail {

struct ParagraphProps {
  std::optional<double> before, after;  // points
  // w:spacing w:line with its rule: "auto" in 240ths of a line, else twips.
  std::optional<double> line;
  std::optional<std::string> lineRule;
  std::optional<double> left, right, firstLine;  // points; firstLine negative for hanging
  std::optional<bool> keepNext, keepLines, pageBreakBefore, widowControl, contextualSpacing;
  std::optional<double> borderAbove, borderBelow;  // line and space, points

  void Over(const ParagraphProps& later);
};

struct RunProps {
  std::optional<double> sizePt;
  std::optional<bool> bold;
  std::optional<std::uint32_t> color;
  std::optional<bool> hidden;  // w:vanish

  void Over(const RunProps& later);
};

struct TableProps {
  std::optional<double> cellTop, cellLeft, cellBottom, cellRight, indent;  // points
  std::optional<double> top, left, bottom, right, insideH, insideV;       // border widths, points

  void Over(const TableProps& later);
};

struct StyleProps {
  ParagraphProps paragraph;
  RunProps run;
  TableProps table;

  void Over(const StyleProps& later);
};

// Reading the property elements themselves, with the names of the part they
// stand in (a header declares its own prefixes).
ParagraphProps ReadParagraphProps(const package::QNames& q, pugi::xml_node pPr);
RunProps ReadRunProps(const package::QNames& q, pugi::xml_node rPr);
TableProps ReadTableProps(const package::QNames& q, pugi::xml_node tblPr);
// A cell's own borders (w:tcBorders), as the table's outer borders of a TableProps.
TableProps ReadCellBorders(const package::QNames& q, pugi::xml_node tcPr);

class StyleSheet {
 public:
  // The styles part of the main document; none: every property unset.
  static StyleSheet Read(const package::Package& package, const std::vector<package::Relationship>& rels);

  const StyleProps& Defaults() const { return defaults_; }
  // A style's properties with those of the styles it is based on under
  // them (not the defaults); an empty or unknown id: the default style of
  // that kind ('p' paragraph, 't' table, 'c' character).
  StyleProps Resolve(const std::string& id, char kind) const;

 private:
  struct Style {
    char kind = 'p';
    std::string basedOn;
    StyleProps props;
  };
  StyleProps defaults_;
  std::map<std::string, Style, std::less<>> styles_;
  std::map<char, std::string> defaultOf_;
};

// What a paragraph, a run or a table ends up with, written into the model.
void ApplyParagraphProps(const ParagraphProps& props, model::Paragraph& paragraph);
void ApplyRunProps(const RunProps& props, model::Run& run);
void ApplyTableProps(const TableProps& props, model::Table& table);

}  // namespace winsim::office::docx::detail
