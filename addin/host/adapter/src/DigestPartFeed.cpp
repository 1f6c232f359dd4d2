#include "host/adapter/DigestPartFeed.h"

#include <algorithm>

#include <windows.h>

#include <foundation/crypto/MD5Checksum.h>

#include "host/adapter/FullDigest.h"

namespace host_adapter {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

DigestPartFeed::DigestPartFeed(CMD5Checksum& md5, std::size_t units, FullDigest* whole)
    : md5_(md5), whole_(whole), budget_(units) {}

void DigestPartFeed::Append(std::u16string_view text) {
  while (!text.empty()) {
    const std::size_t take = std::min(text.size(), kSlice - held_);
    std::copy_n(text.data(), take, units_ + held_);
    held_ += take;
    text.remove_prefix(take);
    if (held_ == kSlice) Flush(false);
  }
}

void DigestPartFeed::Finish() {
  Flush(true);
  if (whole_ != nullptr) whole_->EndPart();
  whole_ = nullptr;
  budget_ = 0;
}

void DigestPartFeed::Flush(bool last) {
  std::size_t take = held_;
  if (!last && take > 0 && IsHighSurrogate(units_[take - 1])) --take;
  if (take > 0 && (budget_ > 0 || whole_ != nullptr)) {
    const int written = ::WideCharToMultiByte(CP_ACP, 0, units_, static_cast<int>(take), ansi_,
                                              static_cast<int>(sizeof ansi_), nullptr, nullptr);
    const auto bytes = static_cast<std::size_t>(std::max(written, 0));
    const std::size_t fed = std::min(bytes, budget_);
    budget_ -= fed;
    if (whole_ != nullptr) {
      const int utf8 = ::WideCharToMultiByte(CP_UTF8, 0, units_, static_cast<int>(take), utf8_,
                                             static_cast<int>(sizeof utf8_), nullptr, nullptr);
      whole_->AddBoth(ansi_, bytes, utf8_, static_cast<std::size_t>(std::max(utf8, 0)), md5_, fed);
    } else if (fed > 0) {
      md5_.Update(ansi_, fed);
    }
  }
  std::copy(units_ + take, units_ + held_, units_);
  held_ -= take;
}

}  // namespace host_adapter
