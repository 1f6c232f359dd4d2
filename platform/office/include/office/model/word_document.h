// A Word-like document: the body (paragraphs and tables), its sections,
// shapes, bookmarks, variables, protection and revisions, with the
// operations the Word-like object model performs on them. The file layer
// (docx/) fills and writes it; layout/ and render/ read it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/model/source_file.h"
#include "office/model/word_elements.h"

namespace winsim::office::model {

// Where a paragraph sits in the main story.
struct ParagraphSpan {
  const Paragraph* paragraph = nullptr;
  std::size_t start = 0;  // first character
  std::size_t end = 0;    // one past the text, where the mark starts
  std::size_t markLength = 1;  // "\r", "\f", or "\r\a" for a cell's last paragraph
  std::size_t blockIndex = 0;
  bool inTable = false;
};

// A story's text as Range.Text gives it: each paragraph's text and mark,
// a cell's last paragraph ending in "\r\a", a row in its own "\r\a".
std::u16string StoryText(const std::vector<Block>& blocks);

class WordDocument {
 public:
  WordDocument();

  std::vector<Block> body;
  std::vector<PageSetup> sections;  // at least one; the last is the body's own w:sectPr
  std::vector<FloatingShape> shapes;  // in anchor order
  std::vector<InlineShape> inlineShapes;
  std::vector<HeaderFooter> headerFooters;  // those the sections use
  std::vector<Bookmark> bookmarks;
  std::vector<Variable> variables;
  DocumentProtection protection;
  bool trackRevisions = false;
  // The Word version the layout follows (w:compatibilityMode): before 15
  // (Word 2013), a table's first cell lines its text up with the margin.
  int compatibilityMode = 15;
  // w:defaultTabStop: where a paragraph sets no tab stops, one every this
  // many points from the margin.
  double defaultTabStopPt = 36;
  WordCounts counts;

  // The file the document came from and goes back to (docx/ keeps its
  // package and XML there); null for a new document.
  std::shared_ptr<SourceFile> source;

  ElementId NewId() { return nextId_++; }

  // --- reading -----------------------------------------------------------
  // The main story as Range.Text shows it, and each paragraph's place in it.
  std::u16string Text() const;
  std::vector<ParagraphSpan> Paragraphs() const;
  std::u16string TextOf(std::size_t start, std::size_t end) const;
  // The same part written to out, which has room for end - start
  // characters (both clamped to the story); answers how many were written.
  std::size_t CopyText(std::size_t start, std::size_t end, char16_t* out) const;
  // The same part handed in order as views of the runs' own text (valid
  // until the document changes); answers how many characters were handed.
  std::size_t VisitText(std::size_t start, std::size_t end,
                        const std::function<void(std::u16string_view)>& visit) const;
  // The section index a paragraph belongs to.
  std::size_t SectionOf(ElementId paragraph) const;
  // Counts as Word's collections answer them.
  // The story's length, counted from the runs: every range and every
  // Range.Text asks for it, and a long story must not be built for that.
  std::size_t CharacterCount() const;
  std::size_t ParagraphCount() const { return Paragraphs().size(); }
  std::size_t TableCount() const;
  std::size_t ListParagraphCount() const;
  std::size_t FrameCount() const;  // runs of consecutive paragraphs with equal frames
  std::size_t VisibleBookmarkCount() const;
  const Bookmark* FindBookmark(std::string_view name) const;  // hidden ones too
  bool InTable(std::size_t position) const;

  Paragraph* FindParagraph(ElementId id);
  const Paragraph* FindParagraph(ElementId id) const;
  FloatingShape* FindShape(ElementId id);  // a group's members too
  FloatingShape* FindShape(std::string_view name);
  const InlineShape* FindInlineShape(ElementId id) const;

  // --- editing (each one is a change: see Changed) -------------------------
  // Inserts text at a position of the main story, inside the run there.
  // Paragraph marks in text are refused (false, logged).
  bool InsertText(std::size_t position, const std::u16string& text);
  // A floating picture anchored to a paragraph (0: the first); width and
  // height default to the picture's size at 96 dpi. Throws FileError when
  // the bytes are not a picture.
  FloatingShape& AddPicture(const std::string& bytes, ElementId anchorParagraph, double leftPt, double topPt,
                            std::optional<double> widthPt, std::optional<double> heightPt);
  FloatingShape& AddTextBox(ElementId anchorParagraph, double leftPt, double topPt, double widthPt, double heightPt);
  bool DeleteShape(ElementId id);
  // Front-most (largest zOrder + 1) or behind every other shape.
  void BringToFront(ElementId id);
  void SendToBack(ElementId id);

  void Protect(ProtectionType type, const std::u16string& password);
  // False when the password is wrong or its hash form cannot be checked.
  bool Unprotect(const std::u16string& password);
  void SetVariable(const std::string& name, const std::u16string& value);
  // Keeps inserted text, drops deleted text; answers how many revisions went.
  int AcceptAllRevisions();

  // --- saved flag and undo ---------------------------------------------------
  bool saved = true;
  int undoCount = 0;
  void Changed() { saved = false; ++undoCount; }

 private:
  ElementId nextId_ = 1;
};

}  // namespace winsim::office::model
