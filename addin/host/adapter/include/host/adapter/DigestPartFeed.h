// One digest part fed into the MD5 as it is read, in chunks of any size, with
// the bytes the whole part gives: its ANSI form, but only as many bytes as
// the part has UTF-16 code units (never more than the ANSI form holds). A
// part can be a whole document; fed this way it is never held whole, in
// UTF-16, in ANSI or in UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

class CMD5Checksum;

namespace host_adapter {

class FullDigest;

class DigestPartFeed {
 public:
  // units: the part's length in UTF-16 code units, known before its text
  // is; the chunks appended must add up to it. `whole`, when given, takes
  // the part in both its forms (every byte of the ANSI form from the same
  // conversion, and the UTF-8), and its end at Finish.
  DigestPartFeed(CMD5Checksum& md5, std::size_t units, FullDigest* whole = nullptr);
  DigestPartFeed(const DigestPartFeed&) = delete;
  DigestPartFeed& operator=(const DigestPartFeed&) = delete;

  void Append(std::u16string_view text);
  // Converts and feeds what is still held; the feed takes nothing after.
  void Finish();

 private:
  static constexpr std::size_t kSlice = 1 << 14;

  // Converts the held units, but for a high surrogate at their end when
  // more may follow: the two halves of a pair are converted together.
  void Flush(bool last);

  CMD5Checksum& md5_;
  FullDigest* whole_;
  std::size_t budget_;  // bytes the part may still feed
  std::size_t held_ = 0;
  char16_t units_[kSlice];
  char ansi_[2 * kSlice];  // a unit becomes at most two GBK bytes
  char utf8_[3 * kSlice];  // and at most three UTF-8 bytes (a pair four: two each)
};

}  // namespace host_adapter
