// The record texts of one worksheet's data shapes. A record's stored text
// may be cut into pieces, each the AlternativeText of a shape named
// WLSD&<code>_<order>_<part>; the pieces of one record are joined in part
// order. Shape names and texts come from the workbook: outside input.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The longest "%s_%.3d" key of code and order (its buffer held 50 bytes).
inline constexpr std::size_t kMaxSheetSealKeyLength = 49;

struct JoinedSealText {
  std::string key;            // "<code>_<order>"
  std::string dataShapeName;  // "WLSD&<code>_<order>": the record's key when its text gives none
  std::u16string text;        // the pieces joined
};

class CSheetSealPieces {
 public:
  // Takes a data shape's text under its key and part. False (nothing kept)
  // for a name that is not a data shape's, does not parse, or gives a key
  // above kMaxSheetSealKeyLength.
  bool AddShape(std::u16string_view name, std::u16string text);

  // One text per key, in key order: the pieces for parts 0 up to the number
  // of pieces of that key minus 1 joined, a missing part adding nothing.
  std::vector<JoinedSealText> JoinTexts() const;

  bool Empty() const { return pieces_.empty(); }

 private:
  struct KeyPieces {
    std::string dataShapeName;
    std::map<std::int32_t, std::u16string> byPart;
  };
  std::map<std::string, KeyPieces> pieces_;
};
