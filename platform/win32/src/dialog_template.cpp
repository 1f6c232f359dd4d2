/*
 * Turns a dialog template in memory into a DialogTemplate with its list of items. A small cursor
 * class reads the fields strictly in the order they are stored, because most positions depend on
 * the variable-length strings before them. The first two words decide between the classic and the
 * extended layout, and that choice then steers the header, the font block and each item. Strings
 * are copied out, but creation data stays a pointer into the template, which must outlive its use.
 */
#include "dialog_template.h"

#include <cstring>

namespace winsim::detail {

namespace {

class Reader {
 public:
  explicit Reader(const void* start) : start_(static_cast<const unsigned char*>(start)), at_(start_) {}

  template <typename T>
  T Take() {
    T value{};
    // Copied byte by byte because a DWORD or string can start at an address that isn't aligned for
    // its type.
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }

  // A string, or an ordinal (0xFFFF then the number), or nothing (0).
  void TakeNameOrOrdinal(std::u16string& name, WORD& ordinal) {
    const auto first = Take<WORD>();
    if (first == 0) return;
    if (first == 0xFFFF) {
      ordinal = Take<WORD>();
      return;
    }
    name.push_back(static_cast<char16_t>(first));
    for (WORD unit = Take<WORD>(); unit != 0; unit = Take<WORD>()) name.push_back(static_cast<char16_t>(unit));
  }

  std::u16string TakeString() {
    std::u16string text;
    for (WORD unit = Take<WORD>(); unit != 0; unit = Take<WORD>()) text.push_back(static_cast<char16_t>(unit));
    return text;
  }

  void AlignTo(std::size_t bytes) {
    const auto offset = static_cast<std::size_t>(at_ - start_);
    // Rounds up the offset from the template's start, not the address: offset 46 becomes (46 + 3)
    // / 4 * 4 = 48, and 48 stays 48.
    at_ = start_ + (offset + bytes - 1) / bytes * bytes;
  }

  const unsigned char* Here() const { return at_; }
  void Skip(std::size_t bytes) { at_ += bytes; }

 private:
  const unsigned char* start_;
  const unsigned char* at_;
};

std::u16string PredefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x0080: return u"BUTTON";
    case 0x0081: return u"EDIT";
    case 0x0082: return u"STATIC";
    case 0x0083: return u"LISTBOX";
    case 0x0084: return u"SCROLLBAR";
    case 0x0085: return u"COMBOBOX";
    default: return {};
  }
}

}  // namespace

DialogTemplate ParseDialogTemplate(const void* dialogTemplate) {
  DialogTemplate parsed;
  Reader reader(dialogTemplate);
  WORD count = 0;
  {
    // A second cursor looks ahead, so the main one is still at the start for the classic layout,
    // where these four bytes are the style.
    Reader probe(dialogTemplate);
    const auto version = probe.Take<WORD>();
    const auto signature = probe.Take<WORD>();
    parsed.extended = version == 1 && signature == 0xFFFF;
  }
  if (parsed.extended) {
    reader.Skip(4);  // version and signature
    reader.Take<DWORD>();  // help id
    // The extended layout stores the extended style before the style, the classic one after it.
    parsed.exStyle = reader.Take<DWORD>();
    parsed.style = reader.Take<DWORD>();
  } else {
    parsed.style = reader.Take<DWORD>();
    parsed.exStyle = reader.Take<DWORD>();
  }
  count = reader.Take<WORD>();
  parsed.x = reader.Take<short>();
  parsed.y = reader.Take<short>();
  parsed.cx = reader.Take<short>();
  parsed.cy = reader.Take<short>();
  std::u16string menuName;
  WORD ordinal = 0;
  // The menu isn't kept, but it has to be read to reach the class name behind it.
  reader.TakeNameOrOrdinal(menuName, ordinal);
  WORD classOrdinal = 0;
  reader.TakeNameOrOrdinal(parsed.className, classOrdinal);
  if (classOrdinal != 0) {
    // A class given by number becomes "#" and its decimal digits: 0x8002 becomes "#32770".
    const std::string digits = std::to_string(classOrdinal);
    // Appended rather than u"#" + ...: GCC 12 warns falsely (-Wrestrict) on
    // operator+ of a literal and a temporary u16string.
    parsed.className = u"#";
    parsed.className.append(digits.begin(), digits.end());
  }
  parsed.title = reader.TakeString();
  // Without this style bit the font fields are absent, and reading them anyway would shift
  // everything after them.
  if ((parsed.style & 0x0040u) != 0) {  // DS_SETFONT
    parsed.hasFont = true;
    parsed.pointSize = reader.Take<WORD>();
    if (parsed.extended) {
      reader.Take<WORD>();  // weight
      reader.Take<BYTE>();  // italic
      reader.Take<BYTE>();  // character set
    }
    parsed.face = reader.TakeString();
  }
  for (WORD i = 0; i < count; ++i) {
    // Each item starts on a 4-byte boundary, while the strings and creation data before it can end
    // on any even offset.
    reader.AlignTo(4);
    DialogItemTemplate item;
    if (parsed.extended) {
      reader.Take<DWORD>();  // help id
      item.exStyle = reader.Take<DWORD>();
      item.style = reader.Take<DWORD>();
    } else {
      item.style = reader.Take<DWORD>();
      item.exStyle = reader.Take<DWORD>();
    }
    item.x = reader.Take<short>();
    item.y = reader.Take<short>();
    item.cx = reader.Take<short>();
    item.cy = reader.Take<short>();
    // Four bytes in the extended layout, two in the classic one; only the chosen read moves the
    // cursor.
    item.id = parsed.extended ? reader.Take<DWORD>() : reader.Take<WORD>();
    WORD itemClass = 0;
    reader.TakeNameOrOrdinal(item.className, itemClass);
    if (itemClass != 0) {
      item.className = PredefinedClass(itemClass);
      if (item.className.empty()) item.classAtom = itemClass;
    }
    WORD titleOrdinal = 0;
    reader.TakeNameOrOrdinal(item.title, titleOrdinal);
    // In the extended layout the size counts only the bytes after this word. In the classic one a
    // size of 6 means this word and 4 more bytes, and the pointer goes back to the word itself.
    const auto extra = reader.Take<WORD>();
    if (parsed.extended) {
      if (extra != 0) item.creationData = reader.Here();
      reader.Skip(extra);
    } else if (extra != 0) {
      // The size word counts itself.
      item.creationData = reader.Here() - sizeof(WORD);
      reader.Skip(extra > sizeof(WORD) ? extra - sizeof(WORD) : 0);
    }
    parsed.items.push_back(std::move(item));
  }
  return parsed;
}

}  // namespace winsim::detail
