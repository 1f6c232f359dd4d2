// The document's collections: the counted ones, Sections, Bookmarks,
// Frames, Variables and InlineShapes, over the generic collection objects.
#include "package/office_log.h"
#include "package/utf.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

long Count(std::size_t n) { return static_cast<long>(n); }

template <class I, const IID& Iid>
Word::CountedCollection* Counted(const DocPtr& doc, std::string prefix, std::function<long(DocState&)> count) {
  return static_cast<I*>(new CountObject<I, Iid>(std::move(prefix), doc, std::move(count)));
}

// Consecutive paragraphs with equal frame properties form one frame.
std::vector<std::pair<std::size_t, std::size_t>> FrameRanges(const model::WordDocument& doc) {
  std::vector<std::pair<std::size_t, std::size_t>> frames;
  std::string current;
  for (const model::ParagraphSpan& span : doc.Paragraphs()) {
    const std::string& frame = span.paragraph->frame;
    if (!frame.empty() && frame == current) {
      frames.back().second = span.end + span.markLength;
    } else if (!frame.empty()) {
      frames.emplace_back(span.start, span.end + span.markLength);
    }
    current = frame;
  }
  return frames;
}

class VariableObject final : public WordObject<Word::Variable, Word::IID_Variable> {
 public:
  VariableObject(const DocPtr& doc, std::string name) : WordObject("Word.Variable", doc), name_(std::move(name)) {
    dispatch::Text(Table(), u"Name", 1, [this](BSTR* v) { return get_Name(v); });
    dispatch::Text(Table(), u"Value", 0, [this](BSTR* v) { return get_Value(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
    return Call("Name", {}, [&] { return word::PutText(name, Find(*Doc()).name); });
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override {
    return Call("Value", {}, [&] { return word::PutText(value, Find(*Doc()).value); });
  }

 private:
  const model::Variable& Find(DocState& doc) const {
    for (const model::Variable& v : doc.doc.variables)
      if (v.name == name_) return v;
    Raise(Word::kErrorNoSuchMember, u"The variable has been deleted.");
  }
  std::string name_;
};

class InlineShapeObject final : public WordObject<Word::InlineShape, Word::IID_InlineShape> {
 public:
  InlineShapeObject(const DocPtr& doc, model::ElementId id) : WordObject("Word.InlineShape", doc), id_(id) {
    dispatch::Long(Table(), u"Type", 1, [this](long* v) { return get_Type(v); });
    dispatch::Float(Table(), u"Width", 2, [this](float* v) { return get_Width(v); });
    dispatch::Float(Table(), u"Height", 3, [this](float* v) { return get_Height(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Type(long* v) override {
    return Call("Type", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = static_cast<long>(Find(*Doc()).kind);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Width(float* v) override {
    return Call("Width", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = static_cast<float>(Find(*Doc()).widthPt);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Height(float* v) override {
    return Call("Height", {}, [&] {
      if (v == nullptr) return E_POINTER;
      *v = static_cast<float>(Find(*Doc()).heightPt);
      return S_OK;
    });
  }

 private:
  const model::InlineShape& Find(DocState& doc) const {
    const model::InlineShape* shape = doc.doc.FindInlineShape(id_);
    if (shape == nullptr) Raise(Word::kErrorNoSuchMember, u"The inline shape has been deleted.");
    return *shape;
  }
  model::ElementId id_;
};

}  // namespace

Word::CountedCollection* NewCounted(const DocPtr& doc, std::string_view member) {
  using namespace Word;
  if (member == "Characters")
    return Counted<Characters, IID_Characters>(doc, "Word.Characters", [](DocState& d) { return Count(d.doc.CharacterCount()); });
  if (member == "Comments")
    return Counted<Comments, IID_Comments>(doc, "Word.Comments", [](DocState& d) { return long{d.doc.counts.comments}; });
  if (member == "Endnotes")
    return Counted<Endnotes, IID_Endnotes>(doc, "Word.Endnotes", [](DocState& d) { return long{d.doc.counts.endnotes}; });
  if (member == "Fields")
    return Counted<Fields, IID_Fields>(doc, "Word.Fields", [](DocState& d) { return long{d.doc.counts.fields}; });
  if (member == "Footnotes")
    return Counted<Footnotes, IID_Footnotes>(doc, "Word.Footnotes", [](DocState& d) { return long{d.doc.counts.footnotes}; });
  if (member == "Hyperlinks")
    return Counted<Hyperlinks, IID_Hyperlinks>(doc, "Word.Hyperlinks", [](DocState& d) { return long{d.doc.counts.hyperlinks}; });
  if (member == "ListParagraphs")
    return Counted<ListParagraphs, IID_ListParagraphs>(doc, "Word.ListParagraphs",
                                                       [](DocState& d) { return Count(d.doc.ListParagraphCount()); });
  if (member == "Paragraphs")
    return Counted<Paragraphs, IID_Paragraphs>(doc, "Word.Paragraphs", [](DocState& d) { return Count(d.doc.ParagraphCount()); });
  if (member == "Tables")
    return Counted<Tables, IID_Tables>(doc, "Word.Tables", [](DocState& d) { return Count(d.doc.TableCount()); });
  if (member == "TablesOfContents")
    return Counted<TablesOfContents, IID_TablesOfContents>(doc, "Word.TablesOfContents",
                                                           [](DocState& d) { return long{d.doc.counts.tablesOfContents}; });
  if (member == "TablesOfFigures")
    return Counted<TablesOfFigures, IID_TablesOfFigures>(doc, "Word.TablesOfFigures",
                                                         [](DocState& d) { return long{d.doc.counts.tablesOfFigures}; });
  return nullptr;
}

Word::Sections* NewSections(const DocPtr& doc) {
  using List = ListObject<Word::Sections, Word::IID_Sections, Word::Section>;
  class SectionObject final : public WordObject<Word::Section, Word::IID_Section> {
   public:
    SectionObject(const DocPtr& doc, std::size_t index) : WordObject("Word.Section", doc), index_(index) {
      dispatch::Object<Word::PageSetup>(Table(), u"PageSetup", 1, [this](Word::PageSetup** r) { return get_PageSetup(r); });
    }
    HRESULT STDMETHODCALLTYPE get_PageSetup(Word::PageSetup** result) override {
      return Call("PageSetup", {}, [&] { return GiveOut(result, NewPageSetup(Doc(), index_)); });
    }

   private:
    std::size_t index_;
  };
  return new List(
      "Word.Sections", doc, [](DocState& d) { return Count(d.doc.sections.size()); },
      [](const DocPtr& d, const VARIANT& index) -> Word::Section* {
        const long n = IndexIn(index, Count(d->doc.sections.size()));
        return new SectionObject(d, static_cast<std::size_t>(n - 1));
      });
}

Word::Bookmarks* NewBookmarks(const DocPtr& doc) {
  using List = ListObject<Word::Bookmarks, Word::IID_Bookmarks, Word::Bookmark>;
  return new List(
      "Word.Bookmarks", doc, [](DocState& d) { return Count(d.doc.VisibleBookmarkCount()); },
      [](const DocPtr& d, const VARIANT& index) -> Word::Bookmark* {
        if (const std::optional<std::u16string> name = index.vt == VT_BSTR ? OptionalText(&index) : std::nullopt) {
          const std::string key = detail::Utf8(*name);
          if (d->doc.FindBookmark(key) == nullptr)
            Raise(Word::kErrorNoSuchMember, u"The requested member of the collection does not exist.");
          return NewBookmark(d, key);
        }
        std::vector<const model::Bookmark*> visible;
        for (const model::Bookmark& mark : d->doc.bookmarks)
          if (!mark.Hidden()) visible.push_back(&mark);
        const long n = IndexIn(index, Count(visible.size()));
        return NewBookmark(d, visible[n - 1]->name);
      });
}

Word::Frames* NewFrames(const DocPtr& doc) {
  using List = ListObject<Word::Frames, Word::IID_Frames, Word::Frame>;
  return new List(
      "Word.Frames", doc, [](DocState& d) { return Count(d.doc.FrameCount()); },
      [](const DocPtr& d, const VARIANT& index) -> Word::Frame* {
        const auto frames = FrameRanges(d->doc);
        const long n = IndexIn(index, Count(frames.size()));
        return NewFrame(d, frames[n - 1].first, frames[n - 1].second);
      });
}

Word::Variables* NewVariables(const DocPtr& doc) {
  using List = ListObject<Word::Variables, Word::IID_Variables, Word::Variable>;
  return new List(
      "Word.Variables", doc, [](DocState& d) { return Count(d.doc.variables.size()); },
      [](const DocPtr& d, const VARIANT& index) -> Word::Variable* {
        if (index.vt == VT_BSTR) {
          const std::string key = detail::Utf8(TextOf(index.bstrVal));
          for (const model::Variable& v : d->doc.variables)
            if (v.name == key) return new VariableObject(d, key);
          Raise(Word::kErrorNoSuchMember, u"The requested member of the collection does not exist.");
        }
        const long n = IndexIn(index, Count(d->doc.variables.size()));
        return new VariableObject(d, d->doc.variables[n - 1].name);
      });
}

Word::InlineShapes* NewInlineShapes(const DocPtr& doc) {
  using List = ListObject<Word::InlineShapes, Word::IID_InlineShapes, Word::InlineShape>;
  return new List(
      "Word.InlineShapes", doc, [](DocState& d) { return Count(d.doc.inlineShapes.size()); },
      [](const DocPtr& d, const VARIANT& index) -> Word::InlineShape* {
        const long n = IndexIn(index, Count(d->doc.inlineShapes.size()));
        return new InlineShapeObject(d, d->doc.inlineShapes[n - 1].id);
      });
}

}  // namespace winsim::office::word
