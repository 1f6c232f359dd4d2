// The eight digest parts of a Word-like document, read from the active
// document; their texts are made by DigestPartText.
#include <algorithm>

#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>

#include "Version12Unlock.h"
#include "WordTextFeed.h"
#include "host/adapter/DigestPartText.h"
#include "AdapterHelpers.h"
#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;
using host_adapter::detail::Wide;
using host_adapter::detail::IsSealObject;

// Reads the active document's story, counts, shapes, frames and variables through the host's
// objects and hands plain values to host_adapter functions, which compare, sort or format them.
// The fingerprint and the three digests that take stored record data hold a Version12Unlock while
// they read. Host collections are walked from 1 to their count. Unless a method catches _com_error
// itself, a host error reaches its caller.
std::u16string COfficeDocAdapter::BuildDocumentFingerprint() {
  if (!IsWordLike() || GetOpenDocumentCount() == 0) return {};
  const auto document = wordApplication_->GetActiveDocument();
  Version12Unlock unlock(*this);
  // The story stands first in the pattern, up to a U+0000 (it is formatted
  // as a C string): the pattern without it is what follows, appended to the
  // story where it was read rather than copied after it.
  const std::u16string counts =
      host_adapter::FormatDocumentFingerprint(u"", host_adapter::detail::ReadFingerprintCounts(*document.Get()));
  // The counts are formatted before the story is read so that their length can be reserved with
  // it; where the host hands views, the append below then needs no second buffer.
  std::u16string text = host_adapter::detail::ReadRangeText(*document->GetRange().Get(), counts.size());
  // Without a U+0000, find answers npos, the largest size, and min keeps the full length. With
  // five units and a U+0000 at index 2, two units stay.
  text.resize(std::min(text.find(u'\0'), text.size()));
  text += counts;
  return text;
}

// Compares the shapes recorded earlier with those in the document now. Seal objects are left out
// of the current list, so the record has to be made without them too, or the sizes differ and the
// result is empty.
std::u16string COfficeDocAdapter::DigestShapes(const std::string& shapesInfo) {
  std::vector<ShapeInfoEntry> stored;
  host_adapter::ParseShapesInfoText(shapesInfo, stored);
  const auto document = wordApplication_->GetActiveDocument();
  Version12Unlock unlock(*this);
  std::vector<ShapeInfoEntry> current;
  const auto shapes = document->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    const auto shape = shapes->GetItem(i);
    ShapeInfoEntry entry;
    entry.name = shape->GetName();
    // The placeholder goes in before the seal test and the comparison, so a nameless shape matches
    // only a record that holds the same placeholder.
    if (entry.name.empty()) entry.name = host_adapter::kUnnamedShape;
    if (IsSealObject(entry.name)) continue;
    entry.type = shape->GetType();
    entry.alternativeText = shape->GetAlternativeText();
    current.push_back(std::move(entry));
  }
  return host_adapter::CompareShapeNamesAndTexts(stored, std::move(current));
}

// Only the types of the inline shapes are compared. They are gathered in document order and sorted
// later, so moving an inline shape within the text does not change the result.
std::u16string COfficeDocAdapter::DigestInlineShapes(const std::string& inlineShapesInfo) {
  std::vector<InlineShapeInfoEntry> stored;
  host_adapter::ParseInlineShapesInfoText(inlineShapesInfo, stored);
  const auto document = wordApplication_->GetActiveDocument();
  Version12Unlock unlock(*this);
  std::vector<std::int32_t> types;
  const auto shapes = document->GetInlineShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) types.push_back(shapes->GetItem(i)->GetType());
  return host_adapter::CompareInlineShapeTypes(std::move(stored), std::move(types));
}

// Passes on the names of all shapes unfiltered; CollectSealPictureNames picks those that belong to
// dataId and keeps the document's shape order.
std::u16string COfficeDocAdapter::DigestSealShapes(const std::string& dataId, std::int32_t, std::int32_t,
                                                   std::int32_t, std::int32_t) {
  const auto document = wordApplication_->GetActiveDocument();
  Version12Unlock unlock(*this);
  std::vector<std::u16string> names;
  const auto shapes = document->GetShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) names.push_back(shapes->GetItem(i)->GetName());
  return host_adapter::CollectSealPictureNames(names, Wide(dataId));
}

// Returns the whole content, any U+0000 included, unlike the fingerprint, which stops at the
// first. Nothing is appended afterwards, hence no spare room. A missing document or content gives
// an empty text.
std::u16string COfficeDocAdapter::GetContentText() {
  const auto document = ActiveWordDocument();
  if (!document) return {};
  const auto content = document->GetContent();
  return content ? host_adapter::detail::ReadRangeText(*content.Get(), 0) : std::u16string();
}

// The frames' own order does not matter, since JoinSortedTexts sorts the texts before joining
// them.
std::u16string COfficeDocAdapter::DigestFrameTexts() {
  const auto frames = wordApplication_->GetActiveDocument()->GetFrames();
  std::vector<std::u16string> texts;
  const long count = frames->GetCount();
  for (long i = 1; i <= count; ++i) texts.push_back(frames->GetItem(i)->GetRange()->GetText());
  return host_adapter::JoinSortedTexts(std::move(texts));
}

// Looks up the document variable named by the record's DocId; the first equal name wins. A null
// record, an absent variable and a host error all give an empty text, which a caller cannot tell
// from a variable with an empty value.
std::u16string COfficeDocAdapter::GetDocumentVariable(const SES_ESealInfo* currentRecord) {
  try {
    if (currentRecord == nullptr) return {};
    const std::u16string name = Wide(currentRecord->DocId);
    const auto variables = wordApplication_->GetActiveDocument()->GetVariables();
    const long count = variables->GetCount();
    for (long i = 1; i <= count; ++i) {
      const auto variable = variables->GetItem(i);
      if (variable->GetName() == name) return variable->GetValue();
    }
  } catch (const _com_error&) {
  }
  return {};
}

// Collects name, type and text of each shape that is not a seal object, in document order, for
// FormatWordShapeTexts. An error while the collection is fetched gives an empty text; one raised
// later leaves the method, except while the text of a type 1 shape is read.
std::u16string COfficeDocAdapter::DigestShapeTexts() {
  Ptr<Word::Shapes> shapes;
  try {
    const auto document = ActiveWordDocument();
    if (!document) return {};
    shapes = document->GetShapes();
  } catch (const _com_error&) {
    return {};
  }
  if (!shapes) return {};
  std::vector<Ptr<Word::Shape>> list;
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) list.push_back(shapes->GetItem(i));
  std::vector<host_adapter::ShapeTextSource> sources;
  for (const auto& shape : list) {
    host_adapter::ShapeTextSource source;
    source.name = shape->GetName();
    if (IsSealObject(source.name)) continue;
    source.type = shape->GetType();
    // These types must match the cases in GatherShapeTexts: 13 and 15 contribute alternative text,
    // 17 and 1 their own text and name. Other types are passed on with no text and are ignored
    // there.
    if (source.type == 13 || source.type == 15) {
      source.alternativeText = shape->GetAlternativeText();
    } else if (source.type == 17) {
      source.text = shape->GetTextFrame()->GetTextRange()->GetText();
    } else if (source.type == 1) {
      // On an error the optional text stays unset, which GatherShapeTexts checks before it reads
      // it.
      try {
        source.text = shape->GetTextFrame()->GetTextRange()->GetText();
      } catch (const _com_error&) {
        // The name and the count still enter.
      }
    }
    sources.push_back(std::move(source));
  }
  return host_adapter::FormatWordShapeTexts(sources);
}
