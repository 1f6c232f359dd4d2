// Base64 encoding over OpenSSL's block encoder, with the optional CR LF after
// every 64 characters of complete groups.
#include <openssl/evp.h>

#include <climits>
#include <cstdint>

#include "foundation/codec/Base64.h"

namespace {

constexpr std::int64_t kBytesPerLine = 48;  // 16 groups, 64 characters

std::int64_t EncodedLength(std::int64_t count, bool lineBreaks) {
  const std::int64_t text = (count + 2) / 3 * 4;
  const std::int64_t breaks = lineBreaks ? (count / 3) / 16 * 2 : 0;
  return text + breaks;
}

}  // namespace

std::unique_ptr<CBase64Data> Base64Encode(const void* bytes, std::int32_t count, int lineBreaks,
                                          std::int32_t* length) {
  auto text = std::make_unique<CBase64Data>();
  const bool breakLines = lineBreaks == 1;
  const std::int64_t needed = (bytes == nullptr || count <= 0) ? 0 : EncodedLength(count, breakLines);
  if (needed <= 0 || needed >= INT32_MAX) {
    text->Allocate(0);
    if (length != nullptr) *length = 0;
    return text;
  }
  text->Allocate(static_cast<std::int32_t>(needed));

  // EVP_EncodeBlock writes a zero after its characters; the buffer's extra
  // byte takes the last one, and a line break overwrites the others.
  auto* in = static_cast<const unsigned char*>(bytes);
  unsigned char* out = text->GetBuffer();
  std::int64_t remaining = count;
  if (breakLines) {
    for (; remaining >= kBytesPerLine; remaining -= kBytesPerLine, in += kBytesPerLine) {
      out += EVP_EncodeBlock(out, in, static_cast<int>(kBytesPerLine));
      *out++ = '\r';
      *out++ = '\n';
    }
  }
  if (remaining > 0) EVP_EncodeBlock(out, in, static_cast<int>(remaining));

  if (length != nullptr) *length = text->GetLength();
  return text;
}

std::string Base64EncodeBytes(const void* bytes, std::int32_t count, int lineBreaks) {
  const auto text = Base64Encode(bytes, count, lineBreaks);
  return std::string(text->GetText(), static_cast<std::size_t>(text->GetLength()));
}
