#include "office/layout/document_layout.h"

#include <algorithm>

#include "office/model/text.h"
#include "shaped_text.h"

namespace winsim::office::layout {

namespace {

namespace chars = model::chars;
using detail::ShapedLine;
using detail::TextPiece;

class Builder {
 public:
  Builder(const model::WordDocument& doc, std::vector<Page>& pages, std::vector<Line>& lines,
          std::vector<std::pair<model::ElementId, std::size_t>>& paragraphLines)
      : doc_(doc), pages_(pages), lines_(lines), paragraphLines_(paragraphLines) {}

  void Run() {
    setup_ = doc_.sections.front();
    NewPage();
    bool sectionEnded = false;
    for (std::size_t b = 0; b < doc_.body.size(); ++b) {
      const model::Block& block = doc_.body[b];
      if (sectionEnded) {
        StartSection();
        sectionEnded = false;
      }
      if (breakPending_ && !PageEmpty()) NewPage();
      breakPending_ = false;
      moreBlocks_ = b + 1 < doc_.body.size();
      if (const auto* p = std::get_if<model::Paragraph>(&block)) {
        if (p->pageBreakBefore && !PageEmpty()) NewPage();
        y_ += p->spaceBeforePt;
        std::vector<Line> laid = LayParagraph(*p, position_, setup_.leftPt, TextWidth(), 1, true);
        Place(laid, true);
        y_ += p->spaceAfterPt;
        position_ += p->Text().size() + 1;
        sectionEnded = p->endsSection;
      } else {
        LayTable(std::get<model::Table>(block));
      }
    }
  }

 private:
  double TextWidth() const { return std::max(1.0, setup_.widthPt - setup_.leftPt - setup_.rightPt); }
  double Bottom() const { return setup_.heightPt - setup_.bottomPt; }
  bool PageEmpty() const { return pages_.back().lineCount == 0; }

  void NewPage() {
    Page page;
    page.section = section_;
    page.setup = setup_;
    page.firstLine = lines_.size();
    pages_.push_back(page);
    y_ = setup_.topPt;
  }

  void StartSection() {
    section_ = std::min(section_ + 1, doc_.sections.size() - 1);
    setup_ = doc_.sections[section_];
    switch (setup_.start) {
      case model::SectionStart::Continuous:
      case model::SectionStart::NextColumn:  // one column: nothing to move to
        pages_.back().setup = PageEmpty() ? setup_ : pages_.back().setup;
        break;
      case model::SectionStart::OddPage:
      case model::SectionStart::EvenPage: {
        NewPage();
        // The new section must start on an odd (even) page: a blank one in between.
        const bool odd = pages_.size() % 2 == 1;
        if (odd != (setup_.start == model::SectionStart::OddPage)) NewPage();
        break;
      }
      default:
        NewPage();
    }
  }

  // Lines of a paragraph at (left, 0), with explicit page breaks marked by
  // a line whose page is 1 (the rest 0); positions are in the story.
  std::vector<Line> LayParagraph(const model::Paragraph& p, std::size_t start, double left, double width,
                                 std::size_t markLength, bool breaksPages) {
    std::vector<std::vector<TextPiece>> segments(1);
    double firstSize = model::kDefaultFontSizePt;
    bool sized = false;
    for (const model::Run& run : p.runs) {
      if (run.revision == model::Revision::Deleted) continue;
      if (!sized) firstSize = run.EffectiveSize(), sized = true;
      TextPiece piece{{}, run.EffectiveSize(), {}};
      std::size_t picture = 0;
      for (char16_t c : run.text) {
        if (c == chars::kPageBreak) {
          piece.text.push_back(c);  // kept on this segment's last line, not shaped
          segments.back().push_back(std::move(piece));
          segments.emplace_back();
          piece = TextPiece{{}, run.EffectiveSize(), {}};
          continue;
        }
        if (c == chars::kInlinePicture && picture < run.inlineShapes.size()) {
          const model::InlineShape* shape = doc_.FindInlineShape(run.inlineShapes[picture++]);
          piece.pictures.emplace_back(shape ? shape->widthPt : 0, shape ? shape->heightPt : 0);
        }
        piece.text.push_back(c);
      }
      segments.back().push_back(std::move(piece));
    }
    if (!sized && segments.front().empty()) segments.front().push_back(TextPiece{{}, firstSize, {}});
    // A paragraph mark right after a page break stays on the break's line, as
    // the hosts show it since 2013: the next page then starts with the next
    // paragraph, so a position found there lies in a paragraph that begins on
    // that page. The last paragraph keeps its mark on a page of its own.
    const auto blank = [](const std::vector<TextPiece>& segment) {
      return std::all_of(segment.begin(), segment.end(), [](const TextPiece& piece) { return piece.text.empty(); });
    };
    if (breaksPages && moreBlocks_ && segments.size() > 1 && blank(segments.back())) {
      segments.pop_back();
      breakPending_ = true;
    }

    std::vector<Line> out;
    std::size_t at = start;
    for (std::size_t s = 0; s < segments.size(); ++s) {
      // The break character closes its segment: shaped without it.
      std::vector<TextPiece> shaped = segments[s];
      bool endsWithBreak = false;
      if (!shaped.empty() && !shaped.back().text.empty() && shaped.back().text.back() == chars::kPageBreak) {
        shaped.back().text.pop_back();
        endsWithBreak = true;
      }
      if (shaped.empty()) shaped.push_back(TextPiece{{}, firstSize, {}});
      const std::vector<ShapedLine> lines = detail::ShapeText(shaped, width, p.exactLineHeightPt);
      std::size_t length = 0;
      for (const TextPiece& piece : shaped) length += piece.text.size();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        Line line;
        line.page = (s > 0 && i == 0 && breaksPages) ? 1 : 0;
        line.height = lines[i].height;
        line.baseline = lines[i].baseline;
        line.start = at + lines[i].start;
        line.end = at + lines[i].end;
        for (double x : lines[i].x) line.x.push_back(left + x);
        out.push_back(std::move(line));
      }
      at += length;
      Line& last = out.back();
      const double endX = last.x.back();
      const std::size_t extra = (endsWithBreak ? 1 : 0) + (s + 1 == segments.size() ? markLength : 0);
      for (std::size_t i = 0; i < extra; ++i) last.x.push_back(endX);
      last.end += extra;
      at += endsWithBreak ? 1 : 0;
    }
    return out;
  }

  // Places laid lines from y_ on, moving to a new page where one does not fit.
  void Place(std::vector<Line>& laid, bool recordParagraph) {
    for (std::size_t i = 0; i < laid.size(); ++i) {
      Line& line = laid[i];
      if (line.page == 1) NewPage();
      if (y_ + line.height > Bottom() && !PageEmpty()) NewPage();
      if (i == 0 && recordParagraph) paragraphLines_.emplace_back(0, lines_.size());
      line.page = pages_.size() - 1;
      line.top = y_;
      y_ += line.height;
      lines_.push_back(std::move(line));
      ++pages_.back().lineCount;
    }
  }

  void LayTable(const model::Table& table) {
    for (const model::TableRow& row : table.rows) {
      const std::size_t columns = std::max<std::size_t>(1, row.cells.size());
      std::vector<std::vector<Line>> cells;
      std::vector<std::size_t> cellParagraphs;
      double rowHeight = 0;
      double x = setup_.leftPt;
      std::size_t column = 0;
      for (const model::TableCell& cell : row.cells) {
        const double w = column < table.columnWidthsPt.size() && table.columnWidthsPt[column] > 0
                             ? table.columnWidthsPt[column]
                             : TextWidth() / static_cast<double>(columns);
        std::vector<Line> laid;
        double cellY = 0;
        for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
          const model::Paragraph& p = cell.paragraphs[i];
          const std::size_t mark = i + 1 == cell.paragraphs.size() ? 2 : 1;
          cellY += p.spaceBeforePt;
          std::vector<Line> lines = LayParagraph(p, position_, x, w, mark, false);
          ids_.push_back({p.id, laid.size()});
          for (Line& l : lines) {
            l.page = 0;
            l.top = cellY;
            cellY += l.height;
            laid.push_back(std::move(l));
          }
          cellY += p.spaceAfterPt;
          position_ += p.Text().size() + mark;
        }
        cellParagraphs.push_back(ids_.size());
        rowHeight = std::max(rowHeight, cellY);
        cells.push_back(std::move(laid));
        x += w;
        ++column;
      }
      if (y_ + rowHeight > Bottom() && !PageEmpty()) NewPage();
      std::size_t idAt = 0;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::size_t base = lines_.size();
        for (; idAt < cellParagraphs[c]; ++idAt) paragraphLines_.emplace_back(ids_[idAt].first, base + ids_[idAt].second);
        for (Line& l : cells[c]) {
          l.page = pages_.size() - 1;
          l.top += y_;
          lines_.push_back(std::move(l));
          ++pages_.back().lineCount;
        }
      }
      ids_.clear();
      // The end-of-row mark, at the row's right edge.
      Line mark;
      mark.page = pages_.size() - 1;
      mark.top = y_;
      mark.height = rowHeight;
      mark.start = position_;
      mark.end = position_ + 2;
      mark.x = {x, x, x};
      lines_.push_back(std::move(mark));
      ++pages_.back().lineCount;
      position_ += 2;
      y_ += rowHeight;
    }
  }

  const model::WordDocument& doc_;
  std::vector<Page>& pages_;
  std::vector<Line>& lines_;
  std::vector<std::pair<model::ElementId, std::size_t>>& paragraphLines_;
  std::vector<std::pair<model::ElementId, std::size_t>> ids_;
  model::PageSetup setup_;
  std::size_t section_ = 0;
  std::size_t position_ = 0;
  double y_ = 0;
  bool moreBlocks_ = false;    // the block being laid is not the body's last
  bool breakPending_ = false;  // the last paragraph ended with a page break
};

}  // namespace

DocumentLayout DocumentLayout::Build(const model::WordDocument& document) {
  DocumentLayout layout;
  Builder(document, layout.pages_, layout.lines_, layout.paragraphLines_).Run();
  // Body paragraphs were recorded in story order with id 0: name them.
  std::size_t next = 0;
  for (const model::ParagraphSpan& span : document.Paragraphs()) {
    if (span.inTable) continue;
    while (next < layout.paragraphLines_.size() && layout.paragraphLines_[next].first != 0) ++next;
    if (next == layout.paragraphLines_.size()) break;
    layout.paragraphLines_[next++].first = span.paragraph->id;
  }
  return layout;
}

}  // namespace winsim::office::layout
