#include "foundation/codec/Base64Data.h"

#include <algorithm>
#include <cstring>

void CBase64Data::Allocate(std::int32_t length) {
  length = std::max<std::int32_t>(length, 0);
  data_ = std::make_unique<unsigned char[]>(static_cast<std::size_t>(length) + 1);  // zero-filled
  length_ = length;
  capacity_ = length;
}

void CBase64Data::Assign(const void* bytes, std::int32_t length) {
  Allocate(bytes == nullptr ? 0 : length);
  if (length_ > 0) std::memcpy(data_.get(), bytes, static_cast<std::size_t>(length_));
}

bool CBase64Data::SetLength(std::int32_t length) {
  if (!data_ || length < 0 || length > capacity_) return false;
  // Whatever lies beyond the new length is no longer content: clear it so the
  // content stays followed by a zero byte.
  std::memset(data_.get() + length, 0, static_cast<std::size_t>(capacity_ - length));
  length_ = length;
  return true;
}
