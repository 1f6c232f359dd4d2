// The Word-like digest parts' texts (see DigestPartText.h).
#include <algorithm>

#include <seal/names/SealObjectName.h>

#include "host/adapter/DigestPartText.h"
#include "host/adapter/WideFormat.h"

namespace host_adapter {

namespace {

// Turns values already read from the host into digest texts, without touching a host object, so
// equal arguments give equal texts. One group compares a stored record with the current state and
// writes flags, 1 for equal and 0 for different; the other joins or formats names, counts and
// texts. Separators, field order and sorting are all part of the result, so changing one of them
// changes the digest made from it.
constexpr std::u16string_view kPictureTag = u"WLSI";
constexpr std::u16string_view kDataTag = u"WLSD";

// Flags are characters, not numbers, since they go straight into the text.
void AppendFlag(std::u16string& out, bool flag) { out.push_back(flag ? u'1' : u'0'); }

// Every occurrence, left to right, the search going on after each
// replacement.
std::u16string ReplaceEvery(std::u16string_view text, std::u16string_view searched, std::u16string_view by) {
  std::u16string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t found = text.find(searched, at);
    if (found == std::u16string_view::npos) break;
    out.append(text.substr(at, found - at));
    out.append(by);
    // Continues behind the match in the source, so inserted text is not searched again: replacing
    // "aa" by "b" in "aaa" gives "ba". The searched text must not be empty, or the position would
    // never advance.
    at = found + searched.size();
  }
  out.append(text.substr(at));
  return out;
}

// The spaces of the hosts' C library (its iswspace): the Unicode white
// space characters.
bool IsWideSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Narrows the view without copying, so the result lives only as long as the caller's text. The
// emptiness tests come first because a text made wholly of dropped characters shrinks to nothing.
template <typename Predicate>
std::u16string_view TrimBoth(std::u16string_view text, Predicate drop) {
  while (!text.empty() && drop(text.front())) text.remove_prefix(1);
  while (!text.empty() && drop(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// The 15 counts follow the story in groups of four, four, three and four. The story must stay
// first: callers format with an empty one to get exactly the part that comes after it.
std::u16string FormatDocumentFingerprint(std::u16string_view mainStoryText, const FingerprintCounts& counts) {
  const auto& c = counts;
  return FormatWide(
      u"%s,\t\t\t\t%ld,%ld,%ld,%ld,\t\t\t\t%ld,%ld,%ld,%ld,\t\t\t\t%ld,%ld,%ld,\t\t\t\t%ld,%ld,%ld,%ld",
      {mainStoryText, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14]});
}

// Only the current list is sorted here; the stored one is taken in the order it arrives and must
// already follow SortShapeEntries. Each pair gives flags for name, type and alternative text: two
// pairs that differ only in the second alternative text give "1,1,1,1,1,0". Different sizes give
// an empty text, as do two empty lists.
std::u16string CompareShapeNamesAndTexts(const std::vector<ShapeInfoEntry>& stored,
                                         std::vector<ShapeInfoEntry> current) {
  SortShapeEntries(current);
  if (stored.size() != current.size()) return {};
  std::u16string out;
  for (std::size_t j = 0; j < stored.size(); ++j) {
    if (j != 0) out.push_back(u',');
    AppendFlag(out, stored[j].name == current[j].name);
    out.push_back(u',');
    AppendFlag(out, stored[j].type == current[j].type);
    out.push_back(u',');
    AppendFlag(out, stored[j].alternativeText == current[j].alternativeText);
  }
  return out;
}

std::u16string CompareInlineShapeTypes(std::vector<InlineShapeInfoEntry> stored,
                                       std::vector<std::int32_t> currentTypes) {
  if (stored.size() != currentTypes.size()) return {};
  SortInlineShapeEntries(stored);
  std::sort(currentTypes.begin(), currentTypes.end());
  std::u16string out;
  for (std::size_t j = 0; j < stored.size(); ++j) {
    if (j != 0) out.push_back(u',');
    const std::int32_t was = stored[j].type;
    const std::int32_t is = currentTypes[j];
    // Type 1 on either side counts as equal to whatever stands opposite: stored 1 against current
    // 3 gives 1, while stored 3 against current 4 gives 0.
    AppendFlag(out, was == 1 || is == 1 || was == is);
  }
  return out;
}

// A name belongs to dataId when it starts with WLSI and equals it once each WLSI is turned into
// WLSD, so WLSI7 answers to WLSD7. Matches are joined without a separator, each up to its first
// U+0000, and a name that occurs twice is added twice.
std::u16string CollectSealPictureNames(const std::vector<std::u16string>& shapeNames, std::u16string_view dataId) {
  std::u16string out;
  for (const std::u16string& name : shapeNames) {
    if (!std::u16string_view(name).starts_with(kPictureTag)) continue;
    if (ReplaceEvery(name, kPictureTag, kDataTag) == dataId) AppendCString(out, name);
  }
  return out;
}

// Sorts by UTF-16 code unit, not by language, so the order does not depend on the locale: "b" and
// "a" give "ab".
std::u16string JoinSortedTexts(std::vector<std::u16string> texts) {
  std::sort(texts.begin(), texts.end());
  std::u16string out;
  for (const auto& text : texts) out.append(text);
  return out;
}

// Only the ends are trimmed: a space, "a b" and a carriage return become "a b", with the inner
// space kept.
std::u16string TrimAutoShapeText(std::u16string_view text) {
  text = TrimBoth(text, IsWideSpace);
  text = TrimBoth(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  return std::u16string(text);
}

namespace {

// A count and a joined text for each kind: p goes with pictures, e with effects, b with boxes and
// a with autoShapes.
struct ShapeTexts {
  std::int32_t pictures = 0, effects = 0, boxes = 0, autoShapes = 0;
  std::u16string p, e, b, a;
};

// Texts are joined in the order of the list, so the same shapes in another order give another
// result. The trim switch affects type 1 alone.
ShapeTexts GatherShapeTexts(const std::vector<ShapeTextSource>& shapes, bool trimAutoShapes) {
  ShapeTexts t;
  for (const ShapeTextSource& shape : shapes) {
    if (IsSealObjectName(shape.name, kSealDataName) || IsSealObjectName(shape.name, kSealPictureName)) continue;
    switch (shape.type) {
      case 13:
        t.p += shape.alternativeText;
        ++t.pictures;
        break;
      case 15:
        t.e += shape.alternativeText;
        ++t.effects;
        break;
      case 17:
        // The name follows the text and is added even when there is no text, so renaming a box
        // changes the result.
        if (shape.text) t.b += *shape.text;
        t.b += shape.name;
        ++t.boxes;
        break;
      case 1:
        if (shape.text) t.a += trimAutoShapes ? TrimAutoShapeText(*shape.text) : *shape.text;
        t.a += shape.name;
        ++t.autoShapes;
        break;
      default:
        break;
    }
  }
  return t;
}

}  // namespace

// One picture with alternative text "x" and one box named "T1" with text "hi" give "1010xhiT1".
// Formatting with %s ends each of the four texts at its first U+0000.
std::u16string FormatWordShapeTexts(const std::vector<ShapeTextSource>& shapes) {
  const ShapeTexts t = GatherShapeTexts(shapes, true);
  return FormatWide(u"%d%d%d%d%s%s%s%s", {t.pictures, t.effects, t.boxes, t.autoShapes, t.p, t.e, t.b, t.a});
}

std::u16string FormatSheetShapeTexts(const std::vector<ShapeTextSource>& shapes) {
  const ShapeTexts t = GatherShapeTexts(shapes, false);
  std::u16string out = FormatWide(u"%d%d%d%d", {t.pictures, t.effects, t.boxes, t.autoShapes});
  // Appended directly rather than through %s, so a U+0000 inside a text does not cut it short
  // here.
  out += t.p;
  out += t.e;
  out += t.b;
  out += t.a;
  return out;
}

}  // namespace host_adapter
