// Base64 decoding that tolerates line breaks and other characters outside
// the alphabet, as stored texts may carry them.
#include <array>
#include <climits>
#include <cstdint>

#include "foundation/codec/Base64.h"

namespace {

constexpr std::uint8_t kSkip = 0xFF;
constexpr std::uint8_t kFill = 64;  // "="

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kSkip;
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t value = 0; value < 64; ++value) table[static_cast<unsigned char>(kAlphabet[value])] = value;
  table['='] = kFill;
  return table;
}
constexpr auto kDecodeTable = MakeDecodeTable();

struct DecodeResult {
  std::unique_ptr<CBase64Data> bytes;
  std::int32_t decoded = 0;
  bool error = false;
};

DecodeResult Decode(const char* text, std::size_t size) {
  DecodeResult result;
  result.bytes = std::make_unique<CBase64Data>();
  const std::size_t capacity = size / 4 * 3 + size % 4 * 3 / 4;  // size x 3 / 4 without overflow
  if (capacity > static_cast<std::size_t>(INT32_MAX - 1)) {
    result.bytes->Allocate(0);
    result.error = true;
    return result;
  }
  result.bytes->Allocate(static_cast<std::int32_t>(capacity));
  unsigned char* out = result.bytes->GetBuffer();

  // At most one group per four characters of text, so the output never passes
  // the capacity.
  std::size_t position = 0;
  while (size - position >= 4) {
    std::uint8_t group[4];
    int collected = 0;
    while (collected < 4 && position < size) {
      const std::uint8_t value = kDecodeTable[static_cast<unsigned char>(text[position++])];
      if (value != kSkip) group[collected++] = value;
    }
    if (collected < 4) {
      result.error = true;
      break;
    }
    int fills = 0;
    for (std::uint8_t& value : group) {
      if (value == kFill) {
        ++fills;
        value = 0;
      }
    }
    if (fills > 2) {  // no byte can come from a group with fewer than two characters
      result.error = true;
      break;
    }
    const std::uint8_t decoded[3] = {
        static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4),
        static_cast<std::uint8_t>((group[1] & 0x0F) << 4 | group[2] >> 2),
        static_cast<std::uint8_t>((group[2] & 0x03) << 6 | group[3]),
    };
    for (int i = 0; i < 3 - fills; ++i) out[result.decoded++] = decoded[i];
    if (fills > 0) break;
  }
  return result;
}

}  // namespace

std::unique_ptr<CBase64Data> Base64DecodeString(std::string_view text, std::int32_t* length) {
  DecodeResult result = Decode(text.data(), text.size());
  result.bytes->SetLength(result.error ? 0 : result.decoded);
  if (length != nullptr) *length = result.bytes->GetLength();
  return std::move(result.bytes);
}

std::unique_ptr<CBase64Data> Base64DecodeData(const CBase64Data& text, std::int32_t* length) {
  DecodeResult result = Decode(text.GetText() == nullptr ? "" : text.GetText(),
                               static_cast<std::size_t>(text.GetLength()));
  // After an error the whole reserved buffer counts: what was decoded so far,
  // then zeros.
  if (!result.error) result.bytes->SetLength(result.decoded);
  if (length != nullptr) *length = result.bytes->GetLength();
  return std::move(result.bytes);
}
