#include "office/layout/document_layout.h"

#include <algorithm>
#include <map>

#include "office/model/text.h"
#include "office/package/work_meter.h"
#include "paragraph_lines.h"
#include "table_rows.h"

namespace winsim::office::layout {

namespace {

using detail::BreaksWithin;
using detail::LaidRow;
using detail::LayParagraph;
using detail::LayRow;
using detail::ParagraphLines;
using detail::ParagraphPlace;
using detail::RowLength;
using detail::TakePart;
using detail::TextWithin;

double Height(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
  double h = 0;
  for (std::size_t i = from; i < to; ++i) h += lines[i].height;
  return h;
}

// The end of the stretch starting at line i: the next line after an
// explicit page break, or the end.
std::size_t StretchEnd(const std::vector<Line>& lines, std::size_t i) {
  std::size_t j = i + 1;
  while (j < lines.size() && lines[j].page != 1) ++j;
  return j;
}

class Builder {
 public:
  Builder(const model::WordDocument& doc, std::vector<Page>& pages, std::vector<Line>& lines, std::vector<Rule>& rules,
          std::vector<std::pair<model::ElementId, std::size_t>>& paragraphLines)
      : doc_(doc), pages_(pages), lines_(lines), rules_(rules), paragraphLines_(paragraphLines) {}

  void Run() {
    // Where each block starts in the story, for blocks laid ahead of their turn.
    std::size_t at = 0;
    for (const model::Block& block : doc_.body) {
      starts_.push_back(at);
      if (const auto* p = std::get_if<model::Paragraph>(&block)) {
        at += p->TextLength() + 1;
        continue;
      }
      for (const model::TableRow& row : std::get<model::Table>(block).rows) at += RowLength(row);
    }
    // Most paragraphs take a line or two: one allocation, not a dozen growths.
    lines_.reserve(starts_.size() * 2);
    SetSection(0);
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
      position_ = starts_[b];
      if (const auto* p = std::get_if<model::Paragraph>(&block)) {
        PlaceParagraph(b, *p);
        sectionEnded = p->endsSection;
      } else {
        LayTable(std::get<model::Table>(block));
      }
    }
  }

 private:
  double TextWidth() const { return std::max(1.0, setup_.widthPt - setup_.leftPt - setup_.rightPt); }
  double BodyHeight() const { return bottom_ - top_; }
  // Heights add up in twips: what reaches the bottom to a rounding error fits.
  bool Fits(double y) const { return y <= bottom_ + 1e-6; }
  bool PageEmpty() const { return pages_.back().lineCount == 0; }

  // flow: the page begins because the one before ran full, not at a break.
  void NewPage(bool flow = false) {
    flowPage_ = flow;
    Page page;
    page.section = section_;
    page.setup = setup_;
    page.firstLine = lines_.size();
    pages_.push_back(page);
    y_ = top_;
  }

  // A header reaching below the top margin pushes the body down; a footer
  // reaching above the bottom margin pulls its bottom up.
  void SetSection(std::size_t index) {
    section_ = index;
    setup_ = doc_.sections[section_];
    top_ = setup_.topPt;
    bottom_ = setup_.heightPt - setup_.bottomPt;
    if (setup_.header >= 0) top_ = std::max(top_, setup_.headerPt + StoryHeight(setup_.header));
    if (setup_.footer >= 0) bottom_ = std::min(bottom_, setup_.heightPt - setup_.footerPt - StoryHeight(setup_.footer));
    bottom_ = std::max(bottom_, top_ + 1);
  }

  double StoryHeight(int index) {
    if (static_cast<std::size_t>(index) >= doc_.headerFooters.size()) return 0;
    const auto known = storyHeights_.find(index);
    if (known != storyHeights_.end()) return known->second;
    const model::HeaderFooter& story = doc_.headerFooters[static_cast<std::size_t>(index)];
    double h = 0;
    for (const model::Paragraph& p : story.paragraphs) {
      const ParagraphLines laid =
          LayParagraph(p, {0, 0, TextWidth(), 1, false, false, doc_.defaultTabStopPt}, story.inlineShapes);
      h += p.spaceBeforePt + Height(laid.lines, 0, laid.lines.size()) + laid.spacingBelow + p.spaceAfterPt;
    }
    storyHeights_.emplace(index, h);
    return h;
  }

  void StartSection() {
    SetSection(std::min(section_ + 1, doc_.sections.size() - 1));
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

  const model::Paragraph* ParagraphAt(std::size_t b) const {
    return b < doc_.body.size() ? std::get_if<model::Paragraph>(&doc_.body[b]) : nullptr;
  }

  // Lines of body paragraph b, laid once even when a paragraph before it
  // looked ahead at them.
  ParagraphLines Lines(std::size_t b) {
    const auto known = ahead_.find(b);
    if (known != ahead_.end()) {
      ParagraphLines laid = std::move(known->second);
      ahead_.erase(known);
      return laid;
    }
    return LayParagraph(
        *ParagraphAt(b),
        {starts_[b], setup_.leftPt, TextWidth(), 1, true, b + 1 < doc_.body.size(), doc_.defaultTabStopPt},
        doc_.inlineShapes);
  }
  const ParagraphLines& Ahead(std::size_t b) {
    auto known = ahead_.find(b);
    if (known == ahead_.end()) known = ahead_.emplace(b, Lines(b)).first;
    return known->second;
  }

  // Contextual spacing: none between two paragraphs of the same style when
  // either asks for it. A border's line and space count with the spacing.
  double SpaceBefore(std::size_t b) const {
    const model::Paragraph& p = *ParagraphAt(b);
    const model::Paragraph* prev = b > 0 ? ParagraphAt(b - 1) : nullptr;
    return (p.contextualSpacing && prev != nullptr && prev->styleId == p.styleId ? 0 : p.spaceBeforePt) +
           p.borderAbovePt;
  }
  double SpaceAfter(std::size_t b) const {
    const model::Paragraph& p = *ParagraphAt(b);
    const model::Paragraph* next = ParagraphAt(b + 1);
    return (p.contextualSpacing && next != nullptr && next->styleId == p.styleId ? 0 : p.spaceAfterPt) +
           p.borderBelowPt;
  }

  // How much of the page block b needs below the one keeping with it: the
  // first lines that must start a page together (a table: its first row), or
  // all of it and what follows when it keeps with the next one too. Chains
  // end within a page's height.
  double KeptHeight(std::size_t b, int depth) {
    if (b >= doc_.body.size()) return 0;
    const model::Paragraph* p = ParagraphAt(b);
    if (p == nullptr) {
      const auto& table = std::get<model::Table>(doc_.body[b]);
      return table.rows.empty() ? 0 : LayRow(table, 0, starts_[b], RowPlace()).height;
    }
    if (p->pageBreakBefore) return 0;
    const ParagraphLines& laid = Ahead(b);
    const std::size_t end = StretchEnd(laid.lines, 0);
    if (p->keepNext && depth < 32 && end == laid.lines.size() && !laid.breakAfter) {
      const double next = KeptHeight(b + 1, depth + 1);
      return SpaceBefore(b) + Height(laid.lines, 0, end) + (next > 0 ? laid.spacingBelow + SpaceAfter(b) + next : 0);
    }
    return SpaceBefore(b) + Height(laid.lines, 0, FirstLinesTogether(*p, end));
  }

  // How many of a stretch's first lines must start a page together: all of
  // them when kept together; with widow control two, and all of a stretch
  // of three or fewer, which no break leaves without a lone line.
  static std::size_t FirstLinesTogether(const model::Paragraph& p, std::size_t lines) {
    if (p.keepLines) return lines;
    if (p.widowControl) return lines <= 3 ? lines : 2;
    return std::min<std::size_t>(lines, 1);
  }

  // Of the space after the paragraph above and this one's space before, the
  // larger one stands between them: they do not add up, whatever Word
  // version the document was made for. A page the text ran onto begins with
  // no space before its first paragraph (its border stays); the document's
  // first page and one after a break keep it.
  double SpaceAbove(std::size_t b) const {
    const double before = SpaceBefore(b);
    if (PageEmpty()) return flowPage_ ? ParagraphAt(b)->borderAbovePt : before;
    return std::max(0.0, before - lastAfter_);
  }

  void PlaceParagraph(std::size_t b, const model::Paragraph& p) {
    if (p.pageBreakBefore && !PageEmpty()) NewPage();
    ParagraphLines laid = Lines(b);
    if (!PageEmpty()) {
      const std::size_t end = StretchEnd(laid.lines, 0);
      double need = Height(laid.lines, 0, FirstLinesTogether(p, end));
      if (p.keepNext && end == laid.lines.size() && !laid.breakAfter) {
        const double next = KeptHeight(b + 1, 0);
        need = Height(laid.lines, 0, end) + (next > 0 ? laid.spacingBelow + SpaceAfter(b) + next : 0);
      }
      need += SpaceAbove(b);
      if (!Fits(y_ + need) && need <= BodyHeight()) NewPage(true);
    }
    y_ += SpaceAbove(b);
    paragraphLines_.emplace_back(0, lines_.size());
    PlaceLines(laid.lines, p.widowControl);
    y_ += laid.spacingBelow;
    lastAfter_ = SpaceAfter(b);
    y_ += lastAfter_;
    breakPending_ = laid.breakAfter;
  }

  // Places laid lines from y_ on: an explicit break starts a page, a line
  // that does not fit goes to the next one, and with widow control neither
  // the first nor the last line of a stretch stands alone on a page.
  void PlaceLines(std::vector<Line>& laid, bool widowControl) {
    std::size_t i = 0;
    while (i < laid.size()) {
      if (laid[i].page == 1) NewPage();
      const std::size_t end = StretchEnd(laid, i);
      const std::size_t stretchStart = i;
      while (i < end) {
        std::size_t fit = 0;
        double y = y_;
        while (i + fit < end) {
          const double h = laid[i + fit].height - (fit == 0 && PageEmpty() ? laid[i + fit].spacingAbove : 0);
          if (!Fits(y + h) && !(fit == 0 && PageEmpty())) break;
          y += h;
          ++fit;
        }
        if (i + fit < end && widowControl) {
          if (end - (i + fit) == 1 && fit >= 2) --fit;                 // the last line takes one with it
          if (i == stretchStart && fit == 1 && !PageEmpty()) fit = 0;  // the first line goes along
        }
        for (std::size_t k = i; k < i + fit; ++k) Put(laid[k]);
        i += fit;
        if (i < end) NewPage(true);
      }
    }
  }

  void Put(Line& line) {
    if (PageEmpty()) {  // the page's first line: no line spacing above it
      line.height -= line.spacingAbove;
      line.baseline -= line.spacingAbove;
      line.spacingAbove = 0;
    }
    package::CountWork(package::Work::Steps);
    line.page = pages_.size() - 1;
    line.top = y_;
    y_ += line.height;
    lines_.push_back(std::move(line));
    ++pages_.back().lineCount;
  }

  detail::RowPlace RowPlace() const {
    return {setup_.leftPt, TextWidth(), doc_.compatibilityMode, doc_.defaultTabStopPt, &doc_.inlineShapes};
  }

  // The row's top line (the table's top border on its first row, else the
  // line between rows), the bottom border under the last, and every cell's
  // vertical edges.
  void DrawRowBorders(const model::Table& table, std::size_t r, const LaidRow& row, bool rowEnds) {
    const model::TableBorders& b = table.borders;
    const std::size_t page = pages_.size() - 1;
    const double left = row.edges.front(), right = row.edges.back(), bottom = y_ + row.height;
    if (const double top = r == 0 ? b.top : b.insideH; top > 0) rules_.push_back({page, left, y_, right, y_, top});
    if (rowEnds && r + 1 == table.rows.size() && b.bottom > 0)
      rules_.push_back({page, left, bottom, right, bottom, b.bottom});
    for (std::size_t e = 0; e < row.edges.size(); ++e) {
      const double w = e == 0 ? b.left : e + 1 == row.edges.size() ? b.right : b.insideV;
      if (w > 0) rules_.push_back({page, row.edges[e], y_, row.edges[e], bottom, w});
    }
  }

  // The room for a row's lines on this page: a part the page ends closes
  // with the cells' bottom margin and border.
  double PartRoom(const LaidRow& row) const { return bottom_ - y_ - row.partBelow; }

  void PlaceRowLines(LaidRow& row) {
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const std::size_t base = lines_.size();
      std::vector<std::pair<model::ElementId, std::size_t>> firsts;
      std::vector<Line> cell = detail::TakeRest(row, c, firsts);
      for (const auto& [id, line] : firsts) paragraphLines_.emplace_back(id, base + line);
      for (Line& l : cell) {
        l.page = pages_.size() - 1;
        l.top += y_;
        lines_.push_back(std::move(l));
        ++pages_.back().lineCount;
      }
    }
  }

  void LayTable(const model::Table& table) {
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      LaidRow row = LayRow(table, r, position_, RowPlace());
      if (!Fits(y_ + row.height) && !PageEmpty() && !BreaksWithin(row, PartRoom(row), false)) NewPage(true);
      while (!Fits(y_ + row.height) && BreaksWithin(row, PartRoom(row), PageEmpty())) {
        if (TextWithin(row, PartRoom(row))) {  // only spacing and margins reach over: nothing of the row goes on
          row.height = bottom_ - y_;
          break;
        }
        LaidRow part = TakePart(row, PartRoom(row), bottom_ - y_);
        PlaceRowLines(part);
        DrawRowBorders(table, r, part, false);
        NewPage(true);
      }
      PlaceRowLines(row);
      DrawRowBorders(table, r, row, true);
      // The end-of-row mark, at the row's right edge.
      const std::size_t markAt = position_ + row.length - 2;
      Line mark;
      mark.page = pages_.size() - 1;
      mark.top = y_;
      mark.height = row.height;
      mark.start = markAt;
      mark.end = markAt + 2;
      mark.x = {row.right, row.right, row.right};
      lines_.push_back(std::move(mark));
      ++pages_.back().lineCount;
      position_ += row.length;
      y_ += row.height;
      lastAfter_ = 0;
    }
  }

  const model::WordDocument& doc_;
  std::vector<Page>& pages_;
  std::vector<Line>& lines_;
  std::vector<Rule>& rules_;
  std::vector<std::pair<model::ElementId, std::size_t>>& paragraphLines_;
  std::vector<std::size_t> starts_;
  std::map<std::size_t, ParagraphLines> ahead_;
  std::map<int, double> storyHeights_;
  model::PageSetup setup_;
  std::size_t section_ = 0;
  std::size_t position_ = 0;
  double y_ = 0;
  double top_ = 0, bottom_ = 0;  // the body's extent on this section's pages
  bool breakPending_ = false;    // the last paragraph ended with a page break
  bool flowPage_ = false;        // this page began where the one before ran full
  double lastAfter_ = 0;         // the space after the paragraph above
};

}  // namespace

DocumentLayout DocumentLayout::Build(const model::WordDocument& document) {
  package::WorkMeter meter("laying out the document");
  DocumentLayout layout;
  Builder(document, layout.pages_, layout.lines_, layout.rules_, layout.paragraphLines_).Run();
  const std::vector<Line>& lines = layout.lines_;
  if (!std::is_sorted(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.start < b.start; })) {
    layout.storyOrder_.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) layout.storyOrder_[i] = i;
    std::stable_sort(layout.storyOrder_.begin(), layout.storyOrder_.end(),
                     [&lines](std::size_t a, std::size_t b) { return lines[a].start < lines[b].start; });
  }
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
