#include "office/model/word_document.h"

#include <algorithm>

#include "../package/office_log.h"
#include "office/model/text.h"
#include "office/package/file_error.h"

namespace winsim::office::model {

namespace {

constexpr double kPointsPerPixel96 = 72.0 / 96.0;

const Paragraph kRowMark{};

// Calls f(paragraph, markLength, inTable, blockIndex) for a table's
// paragraphs and row marks in story order, its nested tables' among them:
// Word marks their cells and rows as a top-level table's. blockIndex is the
// top-level block the table belongs to.
template <typename F>
void ForEachTableParagraph(const Table& table, std::size_t b, F& f) {
  for (const TableRow& row : table.rows) {
    for (const TableCell& cell : row.cells) {
      for (std::size_t i = 0; i < cell.blocks.size(); ++i) {
        if (const auto* p = std::get_if<Paragraph>(&cell.blocks[i])) {
          f(*p, std::size_t{i + 1 == cell.blocks.size() ? 2u : 1u}, true, b);
        } else {
          ForEachTableParagraph(std::get<Table>(cell.blocks[i]), b, f);
        }
      }
    }
    f(kRowMark, std::size_t{2}, true, b);  // the end-of-row mark: a paragraph of id 0
  }
}

// Calls f(paragraph, markLength, inTable, blockIndex) in story order.
template <typename F>
void ForEachParagraph(const std::vector<Block>& body, F&& f) {
  for (std::size_t b = 0; b < body.size(); ++b) {
    if (const auto* p = std::get_if<Paragraph>(&body[b])) {
      f(*p, std::size_t{1}, false, b);
      continue;
    }
    ForEachTableParagraph(std::get<Table>(body[b]), b, f);
  }
}

template <typename F>
void ForEachMutableParagraph(std::vector<Block>& blocks, F&& f) {
  for (Block& block : blocks) {
    if (auto* p = std::get_if<Paragraph>(&block)) {
      f(*p);
      continue;
    }
    for (TableRow& row : std::get<Table>(block).rows)
      for (TableCell& cell : row.cells) ForEachMutableParagraph(cell.blocks, f);
  }
}

// Calls f(piece) with the story's text in order, piece by piece: the runs
// of each paragraph (deleted ones excluded), then its mark.
template <typename F>
void ForEachTextPiece(const std::vector<Block>& body, F&& f) {
  static constexpr char16_t kCellOrRowEnd[] = {chars::kParagraphEnd, chars::kCellEnd};
  ForEachParagraph(body, [&](const Paragraph& p, std::size_t mark, bool, std::size_t) {
    if (p.id == 0) {
      f(std::u16string_view(kCellOrRowEnd, 2));
      return;
    }
    for (const Run& run : p.runs)
      if (run.revision != Revision::Deleted) f(std::u16string_view(run.text));
    if (mark == 2) {
      f(std::u16string_view(kCellOrRowEnd, 2));
    } else {
      // A section break stands in for the mark of the paragraph it ends.
      static constexpr char16_t kSectionEnd = chars::kPageBreak, kEnd = chars::kParagraphEnd;
      f(std::u16string_view(p.endsSection ? &kSectionEnd : &kEnd, 1));
    }
  });
}

// Calls f(part) with the parts of the pieces that lie in [start, end).
template <typename F>
void ForEachTextPart(const std::vector<Block>& body, std::size_t start, std::size_t end, F&& f) {
  std::size_t at = 0;
  ForEachTextPiece(body, [&](std::u16string_view piece) {
    const std::size_t from = std::max(at, start), to = std::min(at + piece.size(), end);
    if (from < to) f(piece.substr(from - at, to - from));
    at += piece.size();
  });
}

}  // namespace

std::u16string StoryText(const std::vector<Block>& blocks) {
  std::u16string text;
  ForEachTextPiece(blocks, [&text](std::u16string_view piece) { text += piece; });
  return text;
}

std::u16string Paragraph::Text() const {
  std::u16string text;
  text.reserve(TextLength());
  for (const Run& run : runs)
    if (run.revision != Revision::Deleted) text += run.text;
  return text;
}

std::size_t Paragraph::TextLength() const {
  std::size_t length = 0;
  for (const Run& run : runs)
    if (run.revision != Revision::Deleted) length += run.text.size();
  return length;
}

WordDocument::WordDocument() { sections.emplace_back(); }

std::vector<ParagraphSpan> WordDocument::Paragraphs() const {
  std::vector<ParagraphSpan> spans;
  std::size_t at = 0;
  ForEachParagraph(body, [&](const Paragraph& p, std::size_t mark, bool inTable, std::size_t block) {
    const bool rowMark = p.id == 0;
    const std::size_t length = rowMark ? 0 : p.TextLength();
    if (!rowMark) spans.push_back({&p, at, at + length, mark, block, inTable});
    at += length + mark;
  });
  return spans;
}

std::size_t WordDocument::CharacterCount() const {
  // Each paragraph's text and its mark; a row's end mark is two characters.
  std::size_t length = 0;
  ForEachParagraph(body, [&](const Paragraph& p, std::size_t mark, bool, std::size_t) {
    length += (p.id == 0 ? 0 : p.TextLength()) + mark;
  });
  return length;
}

std::u16string WordDocument::Text() const { return TextOf(0, CharacterCount()); }

std::u16string WordDocument::TextOf(std::size_t start, std::size_t end) const {
  // Sized once and filled with the requested part only: a story of tens of
  // megabytes built whole, grown by doubling and cut afterwards is copied
  // over and over, and those copies dominated every whole-story read.
  const std::size_t length = CharacterCount();
  start = std::min(start, length);
  end = std::clamp(end, start, length);
  std::u16string text;
  text.reserve(end - start);
  ForEachTextPart(body, start, end, [&](std::u16string_view part) { text += part; });
  return text;
}

std::size_t WordDocument::CopyText(std::size_t start, std::size_t end, char16_t* out) const {
  const std::size_t length = CharacterCount();
  start = std::min(start, length);
  end = std::clamp(end, start, length);
  ForEachTextPart(body, start, end, [&](std::u16string_view part) { out = std::copy(part.begin(), part.end(), out); });
  return end - start;
}

std::size_t WordDocument::VisitText(std::size_t start, std::size_t end,
                                    const std::function<void(std::u16string_view)>& visit) const {
  const std::size_t length = CharacterCount();
  start = std::min(start, length);
  end = std::clamp(end, start, length);
  ForEachTextPart(body, start, end, visit);
  return end - start;
}

std::size_t WordDocument::SectionOf(ElementId paragraph) const {
  std::size_t section = 0;
  bool found = false;
  ForEachParagraph(body, [&](const Paragraph& p, std::size_t, bool, std::size_t) {
    if (found || p.id == 0) return;
    if (p.id == paragraph) {
      found = true;
      return;
    }
    if (p.endsSection) ++section;
  });
  return std::min(section, sections.size() - 1);
}

std::size_t WordDocument::TableCount() const {
  return static_cast<std::size_t>(
      std::count_if(body.begin(), body.end(), [](const Block& b) { return std::holds_alternative<Table>(b); }));
}

std::size_t WordDocument::ListParagraphCount() const {
  std::size_t n = 0;
  for (const ParagraphSpan& span : Paragraphs()) n += span.paragraph->listItem ? 1 : 0;
  return n;
}

std::size_t WordDocument::FrameCount() const {
  std::size_t n = 0;
  std::string previous;
  for (const ParagraphSpan& span : Paragraphs()) {
    const std::string& frame = span.paragraph->frame;
    if (!frame.empty() && frame != previous) ++n;
    previous = frame;
  }
  return n;
}

std::size_t WordDocument::VisibleBookmarkCount() const {
  return static_cast<std::size_t>(
      std::count_if(bookmarks.begin(), bookmarks.end(), [](const Bookmark& b) { return !b.Hidden(); }));
}

const Bookmark* WordDocument::FindBookmark(std::string_view name) const {
  for (const Bookmark& b : bookmarks)
    if (b.name == name) return &b;
  return nullptr;
}

bool WordDocument::InTable(std::size_t position) const {
  for (const ParagraphSpan& span : Paragraphs())
    if (position >= span.start && position < span.end + span.markLength) return span.inTable;
  return false;
}

Paragraph* WordDocument::FindParagraph(ElementId id) {
  Paragraph* found = nullptr;
  ForEachMutableParagraph(body, [&](Paragraph& p) {
    if (p.id == id) found = &p;
  });
  return found;
}

const Paragraph* WordDocument::FindParagraph(ElementId id) const {
  return const_cast<WordDocument*>(this)->FindParagraph(id);
}

namespace {

// A shape or a member of a group, at any depth.
FloatingShape* FindIn(std::vector<FloatingShape>& shapes, ElementId id) {
  for (FloatingShape& s : shapes) {
    if (s.id == id) return &s;
    if (FloatingShape* member = FindIn(s.groupItems, id)) return member;
  }
  return nullptr;
}

}  // namespace

FloatingShape* WordDocument::FindShape(ElementId id) { return FindIn(shapes, id); }

FloatingShape* WordDocument::FindShape(std::string_view name) {
  for (FloatingShape& s : shapes)
    if (s.name == name) return &s;
  return nullptr;
}

const InlineShape* FindInlineShape(const std::vector<InlineShape>& shapes, ElementId id) {
  const auto found = std::lower_bound(shapes.begin(), shapes.end(), id,
                                      [](const InlineShape& s, ElementId wanted) { return s.id < wanted; });
  if (found != shapes.end() && found->id == id) return &*found;
  for (const InlineShape& s : shapes)
    if (s.id == id) return &s;
  return nullptr;
}

const InlineShape* WordDocument::FindInlineShape(ElementId id) const { return model::FindInlineShape(inlineShapes, id); }

bool WordDocument::InsertText(std::size_t position, const std::u16string& text) {
  if (text.find(chars::kParagraphEnd) != std::u16string::npos || text.find(chars::kCellEnd) != std::u16string::npos) {
    Log().warn("InsertText: paragraph and cell marks are not modelled in typed text");
    return false;
  }
  for (const ParagraphSpan& span : Paragraphs()) {
    if (position < span.start || position > span.end) continue;
    Paragraph& p = *FindParagraph(span.paragraph->id);
    // Anchors after the typed text move with the text behind them; text
    // typed where an anchor is goes into the run before it, if any.
    const std::size_t offset = position - span.start;
    for (FloatingShape& shape : shapes) {
      const bool behind = shape.anchorOffset > offset || (shape.anchorOffset == offset && offset > 0);
      if (shape.anchorParagraph == p.id && behind) shape.anchorOffset += text.size();
    }
    std::size_t at = span.start;
    for (Run& run : p.runs) {
      if (run.revision == Revision::Deleted) continue;
      if (position <= at + run.text.size()) {
        run.text.insert(position - at, text);
        Changed();
        return true;
      }
      at += run.text.size();
    }
    Run run;
    run.id = NewId();
    run.text = text;
    p.runs.push_back(std::move(run));
    Changed();
    return true;
  }
  Log().warn("InsertText: position {} is outside the main story", position);
  return false;
}

namespace {

std::string NextShapeName(const std::vector<FloatingShape>& shapes, const std::string& stem) {
  // Word numbers new shapes after every shape of the document.
  return stem + " " + std::to_string(shapes.size() + 1);
}

ElementId AnchorOrFirst(const WordDocument& doc, ElementId anchor) {
  if (anchor != 0 && doc.FindParagraph(anchor) != nullptr) return anchor;
  const auto spans = doc.Paragraphs();
  return spans.empty() ? 0 : spans.front().paragraph->id;
}

std::uint32_t FrontZ(const std::vector<FloatingShape>& shapes) {
  std::uint32_t z = 251658240;  // where Word starts numbering relativeHeight
  for (const FloatingShape& s : shapes) z = std::max(z, s.zOrder + 1);
  return z;
}

}  // namespace

FloatingShape& WordDocument::AddPicture(const std::string& bytes, ElementId anchorParagraph, double leftPt,
                                        double topPt, std::optional<double> widthPt, std::optional<double> heightPt) {
  FloatingShape shape;
  shape.picture = NewPicture(bytes);
  shape.id = NewId();
  shape.anchorParagraph = AnchorOrFirst(*this, anchorParagraph);
  shape.kind = ShapeKind::Picture;
  shape.name = NextShapeName(shapes, "Picture");
  shape.leftPt = leftPt;
  shape.topPt = topPt;
  shape.widthPt = widthPt.value_or(shape.picture.pixelWidth * kPointsPerPixel96);
  shape.heightPt = heightPt.value_or(shape.picture.pixelHeight * kPointsPerPixel96);
  shape.zOrder = FrontZ(shapes);
  shapes.push_back(std::move(shape));
  Changed();
  return shapes.back();
}

FloatingShape& WordDocument::AddTextBox(ElementId anchorParagraph, double leftPt, double topPt, double widthPt,
                                        double heightPt) {
  FloatingShape shape;
  shape.id = NewId();
  shape.anchorParagraph = AnchorOrFirst(*this, anchorParagraph);
  shape.kind = ShapeKind::TextBox;
  shape.name = NextShapeName(shapes, "Text Box");
  shape.leftPt = leftPt;
  shape.topPt = topPt;
  shape.widthPt = widthPt;
  shape.heightPt = heightPt;
  shape.wrap = Wrap::None;
  shape.zOrder = FrontZ(shapes);
  shapes.push_back(std::move(shape));
  Changed();
  return shapes.back();
}

bool WordDocument::DeleteShape(ElementId id) {
  const auto before = shapes.size();
  std::erase_if(shapes, [&](const FloatingShape& s) { return s.id == id; });
  if (shapes.size() == before) return false;
  Changed();
  return true;
}

void WordDocument::BringToFront(ElementId id) {
  if (FloatingShape* s = FindShape(id)) {
    s->zOrder = FrontZ(shapes);
    Changed();
  }
}

void WordDocument::SendToBack(ElementId id) {
  FloatingShape* s = FindShape(id);
  if (s == nullptr) return;
  std::uint32_t z = s->zOrder;
  for (const FloatingShape& other : shapes) z = std::min(z, other.zOrder);
  s->zOrder = z > 0 ? z - 1 : 0;
  Changed();
}

void WordDocument::Protect(ProtectionType type, const std::u16string& password) {
  protection.type = type;
  protection.password = password.empty() ? PasswordHash{} : HashPassword(password);
  Changed();
}

bool WordDocument::Unprotect(const std::u16string& password) {
  if (protection.password.Set()) {
    if (!protection.password.Checkable()) {
      Log().warn("Unprotect: the document's password cannot be checked: {}", protection.password.UncheckableReason());
      return false;
    }
    if (!CheckPassword(protection.password, password)) return false;
  }
  protection = {};
  Changed();
  return true;
}

void WordDocument::SetVariable(const std::string& name, const std::u16string& value) {
  for (Variable& v : variables) {
    if (v.name == name) {
      v.value = value;
      Changed();
      return;
    }
  }
  variables.push_back({name, value});
  Changed();
}

int WordDocument::AcceptAllRevisions() {
  const int accepted = counts.revisions + counts.formattingRevisions;
  ForEachMutableParagraph(body, [](Paragraph& p) {
    std::erase_if(p.runs, [](const Run& r) { return r.revision == Revision::Deleted; });
    for (Run& r : p.runs) r.revision = Revision::None;
  });
  counts.revisions = 0;
  counts.formattingRevisions = 0;
  if (accepted > 0) Changed();
  return accepted;
}

}  // namespace winsim::office::model
