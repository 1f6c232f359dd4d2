// An owned byte buffer whose content is always followed by a zero byte, so a
// buffer holding text can be read as a C string as well.
#pragma once

#include <cstdint>
#include <memory>

class CBase64Data {
 public:
  CBase64Data() = default;
  explicit CBase64Data(std::int32_t length) { Allocate(length); }
  CBase64Data(const CBase64Data&) = delete;
  CBase64Data& operator=(const CBase64Data&) = delete;
  CBase64Data(CBase64Data&&) noexcept = default;
  CBase64Data& operator=(CBase64Data&&) noexcept = default;
  ~CBase64Data() = default;

  // A new zero-filled buffer of length + 1 bytes; the old content is
  // released. A negative length counts as 0.
  void Allocate(std::int32_t length);

  // Copies `length` bytes into a new buffer.
  void Assign(const void* bytes, std::int32_t length);

  // Sets how many bytes are meaningful, for a decoder that produced less
  // than it reserved. Bytes past the new length are cleared, so the content
  // stays zero-terminated. False for a negative length or one above the
  // allocated size.
  bool SetLength(std::int32_t length);

  unsigned char* GetBuffer() { return data_.get(); }
  const unsigned char* GetData() const { return data_.get(); }
  // The content as text (GBK or ASCII), zero-terminated.
  const char* GetText() const { return reinterpret_cast<const char*>(data_.get()); }
  std::int32_t GetLength() const { return length_; }

 private:
  std::unique_ptr<unsigned char[]> data_;
  std::int32_t length_ = 0;
  std::int32_t capacity_ = 0;
};
