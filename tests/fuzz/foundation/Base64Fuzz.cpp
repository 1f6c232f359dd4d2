// Base64 carries every binary value of a seal record and every enciphered
// text, so the decoder reads whatever a document holds.
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "foundation/codec/Base64.h"

WINSIM_FUZZ_SEEDS(seeds) {
  const std::string_view record = "{\"SealId\":\"seal-0001\",\"Signer\":\"\xD5\xC5\xC8\xFD\"}";
  seeds.Add("record", Base64EncodeBytes(record.data(), static_cast<std::int32_t>(record.size()), 0));
  const std::string bytes(200, '\xA5');
  seeds.Add("lines", Base64EncodeBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), 1));
  seeds.Add("fill", std::string_view("QQ==QUJD"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x100000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int32_t length = -1;
  auto decoded = Base64DecodeString(text, &length);
  if (length < 0 || (decoded && decoded->GetLength() != length)) __builtin_trap();

  CBase64Data held;
  held.Assign(data, static_cast<std::int32_t>(size));
  std::int32_t heldLength = -1;
  auto fromData = Base64DecodeData(held, &heldLength);
  if (heldLength < 0) __builtin_trap();

  // The input as bytes survives encoding and decoding, with and without
  // line breaks.
  for (int lineBreaks : {0, 1}) {
    std::int32_t encodedLength = 0;
    auto encoded = Base64Encode(data, static_cast<std::int32_t>(size), lineBreaks, &encodedLength);
    if (size == 0) continue;
    std::int32_t backLength = 0;
    auto back = Base64DecodeString(std::string_view(encoded->GetText(), static_cast<std::size_t>(encodedLength)),
                                   &backLength);
    if (backLength != static_cast<std::int32_t>(size) || std::memcmp(back->GetData(), data, size) != 0) {
      __builtin_trap();
    }
  }
  return 0;
}
