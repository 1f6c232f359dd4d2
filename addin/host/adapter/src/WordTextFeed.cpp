// Digest parts 1 and 5 fed straight into the digest. Each holds the whole
// main story; reading it as a text makes a copy of tens of megabytes (and the
// fingerprint's formatting another), where the simulated host can hand the
// story as views of its own storage (Word::RangeTextViews). Word itself has
// no such door: there the story is read through Range.Text as before.
#include <optional>

#include <foundation/crypto/MD5Checksum.h>

#include "Version12Unlock.h"
#include "WordTextFeed.h"
#include "host/adapter/DigestPartFeed.h"
#include "host/adapter/FullDigest.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/adapter/SealFieldHash.h"

using winsim::com::Ptr;

namespace {

template <class Collection>
std::int32_t CountOf(Word::_Document& document, HRESULT (STDMETHODCALLTYPE Word::_Document::*get)(Collection**)) {
  Collection* collection = nullptr;
  Word::detail::Check((document.*get)(&collection));
  const auto held = Ptr<Collection>::Adopt(collection);
  return static_cast<std::int32_t>(held->GetCount());
}

Ptr<Word::RangeTextViews> ViewsOf(Word::Range& range) {
  Ptr<Word::RangeTextViews> views;
  if (range.QueryInterface(Word::IID_RangeTextViews, views.OutVoid()) < 0) return {};
  return views;
}

constexpr std::size_t kNoNul = static_cast<std::size_t>(-1);

// Feeds the story's views up to its first U+0000 (the fingerprint formats
// the story as a C string) and then the counts; answers where that U+0000
// stands, or kNoNul.
std::size_t FeedStoryAndCounts(CMD5Checksum& md5, host_adapter::FullDigest* whole, Word::RangeTextViews& views,
                               std::size_t storyUnits, std::u16string_view counts) {
  host_adapter::DigestPartFeed feed(md5, storyUnits + counts.size(), whole);
  std::size_t at = 0;
  std::size_t nul = kNoNul;
  views.ForEachTextView([&](std::u16string_view view) {
    if (nul != kNoNul) return;
    if (const std::size_t found = view.find(u'\0'); found != std::u16string_view::npos) {
      nul = at + found;
      view = view.substr(0, found);
    }
    feed.Append(view);
    at += view.size();
  });
  feed.Append(counts);
  feed.Finish();
  return nul;
}

}  // namespace

namespace host_adapter::detail {

FingerprintCounts ReadFingerprintCounts(Word::_Document& d) {
  using D = Word::_Document;
  return {CountOf(d, &D::get_Bookmarks),       CountOf(d, &D::get_Characters),     CountOf(d, &D::get_Comments),
          CountOf(d, &D::get_Endnotes),        CountOf(d, &D::get_Fields),         CountOf(d, &D::get_Footnotes),
          CountOf(d, &D::get_Hyperlinks),      CountOf(d, &D::get_ListParagraphs), CountOf(d, &D::get_Paragraphs),
          CountOf(d, &D::get_Sections),        CountOf(d, &D::get_Tables),         CountOf(d, &D::get_TablesOfContents),
          CountOf(d, &D::get_TablesOfFigures), CountOf(d, &D::get_Frames),         CountOf(d, &D::get_Variables)};
}

std::u16string ReadRangeText(Word::Range& range, std::size_t room) {
  const auto views = ViewsOf(range);
  if (!views) return range.GetText();
  std::u16string text;
  text.reserve(static_cast<std::size_t>(views->GetTextLength()) + room);
  views->ForEachTextView([&](std::u16string_view view) { text.append(view); });
  return text;
}

}  // namespace host_adapter::detail

void COfficeDocAdapter::FeedDocumentFingerprint(CMD5Checksum& md5, host_adapter::FullDigest* whole) {
  if (!IsWordLike() || GetOpenDocumentCount() == 0) return;  // the empty part
  const auto document = wordApplication_->GetActiveDocument();
  Version12Unlock unlock(*this);
  const auto range = document->GetRange();
  const auto views = ViewsOf(*range.Get());
  const std::u16string text = views ? std::u16string() : range->GetText();
  // The story stands first in the pattern, so the pattern without it is
  // exactly what follows the story.
  const std::u16string counts =
      host_adapter::FormatDocumentFingerprint(u"", host_adapter::detail::ReadFingerprintCounts(*document.Get()));
  if (!views) {
    const std::u16string_view story = std::u16string_view(text).substr(0, text.find(u'\0'));
    host_adapter::DigestPartFeed feed(md5, story.size() + counts.size(), whole);
    feed.Append(story);
    feed.Append(counts);
    feed.Finish();
    return;
  }
  // A U+0000 shortens the part, and with it how many bytes it feeds: fed
  // again from where the digest stood, up to it.
  const CMD5Checksum before = md5;
  const std::optional<host_adapter::FullDigest> wholeBefore = whole != nullptr ? std::optional(*whole) : std::nullopt;
  const std::size_t nul =
      FeedStoryAndCounts(md5, whole, *views.Get(), static_cast<std::size_t>(views->GetTextLength()), counts);
  if (nul == kNoNul) return;
  md5 = before;
  if (whole != nullptr) *whole = *wholeBefore;
  FeedStoryAndCounts(md5, whole, *views.Get(), nul, counts);
}

void COfficeDocAdapter::FeedContentText(CMD5Checksum& md5, host_adapter::FullDigest* whole) {
  const auto document = ActiveWordDocument();
  if (!document) return;
  const auto content = document->GetContent();
  if (!content) return;
  const auto views = ViewsOf(*content.Get());
  if (!views) {
    host_adapter::FeedDigestPart(md5, content->GetText(), whole);
    return;
  }
  host_adapter::DigestPartFeed feed(md5, static_cast<std::size_t>(views->GetTextLength()), whole);
  views->ForEachTextView([&](std::u16string_view view) { feed.Append(view); });
  feed.Finish();
}
