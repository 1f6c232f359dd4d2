// UTF-16 -> GBK by table: one entry per UTF-16 code unit, made once per
// process from iconv itself, so every unit converts to exactly the bytes
// iconv gives it. iconv walks its tables and shift state for each unit, and
// converting whole documents through it cost more than hashing them.
#pragma once

#include <cstdint>
#include <string_view>

namespace winsim::detail {

class GbkEncodeTable {
 public:
  // The process's one table, made on first use (thread-safe).
  static const GbkEncodeTable& Get();

  // False when iconv could not convert to GBK at all: the table is empty
  // and the caller falls back to iconv, which reports the failure.
  bool Usable() const { return usable_; }

  // Writes the GBK form of `text` to `target` and answers the bytes
  // written. `target` needs room for max(2, defaultChar's size) bytes per
  // unit and one more byte (a one-byte unit writes a spare byte after it). A unit GBK cannot hold, a lone surrogate and a surrogate pair
  // (GBK holds nothing outside the BMP) each become `defaultChar` once.
  std::size_t Encode(std::u16string_view text, std::string_view defaultChar, char* target, bool& usedDefault) const;

 private:
  GbkEncodeTable();

  // Low byte first: the bytes of the unit; bits 16.. the byte count, 0 for
  // a unit GBK cannot hold (and for the surrogates).
  std::uint32_t entries_[0x10000] = {};
  bool usable_ = false;
};

}  // namespace winsim::detail
