// The readers and writers of the .docx element families, shared by
// docx_file.cpp. Each family lives in its own file with its reader beside
// its writer.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docx/style_sheet.h"
#include "docx_source.h"
#include "story_elements.h"
#include "formats/picture_part.h"
#include "package/utf.h"
#include "office/package/namespaces.h"
#include "office/package/relationships.h"

namespace winsim::office::docx::detail {

inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kEmuPerPoint = 12700.0;

struct FieldFrame {
  bool inResult = false;
  std::string instruction;
};

struct ReadContext {
  ReadContext(DocxSource& s, model::WordDocument& d) : ReadContext(s, d, s.q) {}
  // rules: those of the part's names, when another context of the part has them already.
  ReadContext(DocxSource& s, model::WordDocument& d, const package::QNames& names,
              std::shared_ptr<const ElementRules> partRules = nullptr)
      : source(s), doc(d), q(names),
        rules(partRules ? std::move(partRules) : std::make_shared<const ElementRules>(names)) {}
  DocxSource& source;
  model::WordDocument& doc;
  const package::QNames& q;  // of the part being read
  std::shared_ptr<const ElementRules> rules;  // what each element of a story is (story_elements.cpp)
  std::vector<package::Relationship> rels;
  std::size_t position = 0;  // in the main story, as Text() counts
  std::vector<FieldFrame> fields;
  std::map<std::string, std::pair<std::string, std::size_t>> openBookmarks;  // w:id -> name, start
  model::Revision revision = model::Revision::None;
  std::shared_ptr<const StyleSheet> styles = std::make_shared<StyleSheet>();  // of the main document (formatting.cpp)
  std::optional<StyleProps> table;  // the table being read: its style under its own properties
  std::vector<RunProps> runBase;    // per paragraph being read: what its runs start from
  int tableDepth = 0;               // tables around the one being read
  // Whether what is read is bound to its nodes for writing back: the main
  // story's elements are; other stories are read for their text.
  bool bound = true;
  int textBoxDepth = 0;  // text box stories around the one being read

  const std::string& W(std::string_view local) const;
  bool InFieldInstruction() const;
};

// body.cpp: w:body, w:tbl and the inline containers of w:p.
void ReadBody(ReadContext& ctx, pugi::xml_node body);
// The blocks of any story (a cell, a text box, a header, a note), as the body's are read.
void ReadBlocks(ReadContext& ctx, pugi::xml_node container, std::vector<model::Block>& blocks);

// other_stories.cpp: a story other than the main one (a text box, a
// header or footer, a note, a comment), read by the same readers into a
// document of its own and bound to nothing: what is read is its text,
// with Word's paragraph, cell and row marks. q and rels are those of the
// part the story is in.
std::vector<model::Block> ReadOtherStory(const ReadContext& outer, const package::QNames& q,
                                         const std::vector<package::Relationship>& rels, pugi::xml_node container,
                                         model::WordDocument& into);
// A text box's story as TextFrame.TextRange.Text gives it.
std::u16string TextBoxStoryText(const ReadContext& outer, pugi::xml_node txbxContent);

// Reads a w:bookmarkStart or w:bookmarkEnd; false for other elements.
bool ReadBookmark(ReadContext& ctx, pugi::xml_node node);

// paragraphs.cpp: w:p and its w:pPr; the runs of a paragraph or of a
// container in it.
model::Paragraph ReadParagraph(ReadContext& ctx, pugi::xml_node p);
void ReadInline(ReadContext& ctx, pugi::xml_node container, model::Paragraph& paragraph);
bool WriteParagraph(DocxSource& source, model::Paragraph& paragraph);

// content_controls.cpp: a w:sdt around runs or around blocks.
void ReadInlineContentControl(ReadContext& ctx, pugi::xml_node sdt, model::Paragraph& paragraph);
void ReadBlockContentControl(ReadContext& ctx, pugi::xml_node sdt, std::vector<model::Block>& blocks);
// data_binding.cpp: the value of the custom XML node a w:sdt is bound to
// (none without a w:dataBinding); throws FileError when it does not resolve.
std::optional<std::u16string> BoundValue(const ReadContext& ctx, pugi::xml_node sdt);

// inline_containers.cpp: mc:AlternateContent, w:dir, w:bdo, w:moveTo,
// w:moveFrom and equations in a paragraph; false for other elements.
bool ReadInlineContainer(ReadContext& ctx, pugi::xml_node node, model::Paragraph& paragraph);
// A w:r holding a w:ruby: the guide's runs, then the base's.
void ReadRuby(ReadContext& ctx, pugi::xml_node r, pugi::xml_node ruby, model::Paragraph& paragraph);
// The node a run's edits and new neighbours must go beside: the run itself,
// or the outermost mc:AlternateContent, equation or phonetic guide it lies
// in, whose other alternatives an edit of the run would not reach.
pugi::xml_node OutsideAlternatives(const DocxSource& source, pugi::xml_node r);

// alternate_content.cpp: the branch of an mc:AlternateContent Word reads
// (null when none applies).
bool IsAlternateContent(pugi::xml_node node);
pugi::xml_node ChosenAlternative(pugi::xml_node alternateContent);

// unread_text.cpp: throws FileError naming the element when text of the
// story (w:t, m:t, w:delText, w:instrText) lies below it.
void RefuseUnreadText(pugi::xml_node element);

// runs.cpp: w:r and its content.
void ReadRun(ReadContext& ctx, pugi::xml_node r, model::Paragraph& paragraph);
bool WriteRun(DocxSource& source, const model::Run& run, pugi::xml_node paragraphNode);
// Splits the paragraph's run at a character of its text, in the model and
// in the file alike (the second half a run of its own, with the same
// properties); answers the second half's w:r, or null when the run holds
// more than text and cannot be split.
pugi::xml_node SplitRun(DocxSource& source, model::WordDocument& doc, model::Paragraph& paragraph,
                        std::size_t runIndex, std::size_t at);

// Counts a complex field once its instruction is complete (paragraphs.cpp).
void NoteFieldInstruction(ReadContext& ctx, std::string_view instruction);

// formatting_revisions.cpp: counts the tracked formatting changes an
// element's properties hold; the writer removes them all once accepted.
void NoteFormattingRevisions(ReadContext& ctx, pugi::xml_node properties);
bool WriteAcceptedFormatting(DocxSource& source, const model::WordDocument& doc);

// sections.cpp: w:sectPr.
model::PageSetup ReadSection(const ReadContext& ctx, pugi::xml_node sectPr);

// formatting.cpp: paragraph, run and table formatting from the direct
// properties over the styles and the document defaults. A paragraph's
// formatting lasts while its runs are read.
class ParagraphFormatting {
 public:
  ParagraphFormatting(ReadContext& ctx, pugi::xml_node pPr, model::Paragraph& paragraph);
  ~ParagraphFormatting();
  ParagraphFormatting(const ParagraphFormatting&) = delete;
  ParagraphFormatting& operator=(const ParagraphFormatting&) = delete;

 private:
  ReadContext& ctx_;
};
void FormatRun(ReadContext& ctx, pugi::xml_node rPr, model::Run& run);
// A table's formatting lasts while its cells are read.
class TableFormatting {
 public:
  TableFormatting(ReadContext& ctx, pugi::xml_node tbl, model::Table& table);
  ~TableFormatting();
  TableFormatting(const TableFormatting&) = delete;
  TableFormatting& operator=(const TableFormatting&) = delete;

 private:
  ReadContext& ctx_;
  std::optional<StyleProps> outer_;
};
void FormatRow(ReadContext& ctx, pugi::xml_node tr, model::TableRow& row);
void FormatCell(ReadContext& ctx, pugi::xml_node tc, model::TableCell& cell);

// header_footer.cpp: a section's header and footer distances and the
// default header and footer it shows (a section without its own shows the
// previous section's).
void ReadHeadersAndFooters(const ReadContext& ctx, pugi::xml_node sectPr, model::PageSetup& page);

// drawings.cpp: wp:anchor and wp:inline. Throws FileError for a shape the
// file has no place for.
void ReadDrawing(ReadContext& ctx, pugi::xml_node drawing, model::Run& run, const model::Paragraph& paragraph);
bool WriteShapes(DocxSource& source, model::WordDocument& doc);
// Gives a group's members, at any depth, the group's anchor.
void AnchorMembers(model::FloatingShape& group);
// vml_shapes.cpp: a w:pict or w:object: its VML shapes as floating shapes
// (a text box's story read as one), kept in the file as they are.
void ReadVml(ReadContext& ctx, pugi::xml_node pict, model::Run& run, const model::Paragraph& paragraph);
bool IsVmlShape(pugi::xml_node node);

// drawing_ids.cpp: a wp:docPr id no drawing of any story of the document
// has (body, headers, footers, notes, comments).
unsigned NewDrawingId(DocxSource& source);

// anchor_placement.cpp: the empty w:r a new floating drawing goes in, at its
// anchor's character in the anchor paragraph. Throws FileError when the
// paragraph is not in the file.
pugi::xml_node NewAnchorRun(DocxSource& source, model::WordDocument& doc, const model::FloatingShape& shape);
// Moves the run of a new drawing, once filled, where the saved part stays
// within the depth the reader accepts; throws FileError (the run removed)
// when its paragraph itself lies too deep.
void KeepWithinDepth(DocxSource& source, pugi::xml_node run);

// settings.cpp: w:docVars, w:trackRevisions, w:documentProtection.
void ReadSettings(DocxSource& source, model::WordDocument& doc);
void WriteSettings(DocxSource& source, const model::WordDocument& doc);

// compatibility.cpp: the Word version the document was made for, its default tab stops.
void ReadCompatibility(DocxSource& source, model::WordDocument& doc);

// notes.cpp: comments, footnotes and endnotes parts: counted, their text
// read by the story readers (so text they cannot model fails the open).
void ReadNotes(ReadContext& ctx);

using office::detail::ReadPicturePart;
using office::detail::Utf16;
using office::detail::Utf8;

}  // namespace winsim::office::docx::detail
