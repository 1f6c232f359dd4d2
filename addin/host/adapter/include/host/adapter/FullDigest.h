// The full digest of a document's parts, in both the forms records carry.
// The earlier form hashed every byte of each part's ANSI form with nothing
// between the parts: a character the code page lacks became "?", and text
// could pass from one part into the next unseen. Records stamped so keep
// being checked that way. The current form hashes each part's UTF-8 and
// ends it with a byte UTF-8 never holds, so neither can happen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <foundation/crypto/MD5Checksum.h>

namespace host_adapter {

// Bytes that never occur in UTF-8, so no text can forge them: the end of a
// part, and within the sheet's cells part the end of a cell and the
// separator between a cell's address, kind and value.
inline constexpr char kPartEnd = '\xFF';
inline constexpr char kCellEnd = '\xFE';
inline constexpr char kCellFieldSeparator = '\xFD';

// A sheet's cells part as the two forms take it.
struct FullCellTexts {
  // Earlier: the values without separator, each number as the shortest text
  // that reads back the same value; empty cells, Booleans, dates and errors
  // left out.
  std::u16string earlier;
  // Current: each non-empty cell as its address, kind and value (see
  // AppendCellEntry).
  std::string current;
};

class FullDigest {
 public:
  // A whole part, taken in both forms.
  void AddPart(std::u16string_view part);
  // A part the two forms take differently: the earlier form's text and the
  // current form's bytes (already UTF-8 or separators).
  void AddPart(std::u16string_view earlier, std::string_view current);

  // A part fed in pieces: its ANSI bytes, its UTF-8 bytes, then its end.
  void AddAnsi(const char* bytes, std::size_t count) { earlier_.Update(bytes, count); }
  void AddUtf8(const char* bytes, std::size_t count) { current_.Update(bytes, count); }
  // A piece of a part in both forms at once, `alongside` taking the first
  // `alongsideCount` of its ANSI bytes (the digest that takes only a part's
  // leading bytes): the three digests are updated side by side.
  void AddBoth(const char* ansi, std::size_t ansiCount, const char* utf8, std::size_t utf8Count,
               CMD5Checksum& alongside, std::size_t alongsideCount);
  void EndPart() { current_.Update(&kPartEnd, 1); }

  // 32 lower-case hexadecimal digits each; the digest takes nothing after.
  std::string EarlierForm();
  std::string CurrentForm();

 private:
  CMD5Checksum earlier_;
  CMD5Checksum current_;
};

}  // namespace host_adapter
