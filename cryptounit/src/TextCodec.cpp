/*
 * Converts between bytes and the text forms used in requests and replies. Base64 goes through
 * OpenSSL's block functions, whose int lengths and padding rules shape the checks here. Code page
 * conversions pass through UTF-16, because the Windows calls only convert to or from it.
 */
#include "TextCodec.h"

#include <openssl/evp.h>

#include <windows.h>

namespace cryptounit {

std::string Base64EncodeLine(std::span<const std::uint8_t> bytes) {
  // Each started group of 3 bytes takes 4 characters, so 4 bytes give 8. The NUL that
  // EVP_EncodeBlock appends falls on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return text;
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  text.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
  return text;
}

std::optional<std::vector<std::uint8_t>> Base64DecodeLine(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > 0x7FFFFFFF) return std::nullopt;
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "QQ==" returns
  // 3, less 2 for the padding, leaving the single byte 0x41.
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  bytes.resize(static_cast<std::size_t>(written) - padding);
  return bytes;
}

namespace {

std::u16string ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  // The first call only measures and the second fills. As the length is passed explicitly, no
  // terminating NUL is counted. A failed measurement gives an empty string, which callers cannot
  // tell from empty input.
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), needed);
  return wide;
}

std::string FromWide(UINT codePage, std::u16string_view wide) {
  if (wide.empty()) return {};
  const int needed =
      WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string text(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), needed, nullptr,
                      nullptr);
  return text;
}

}  // namespace

// Where the ANSI code page is GBK, the bytes D6 D0 become U+4E2D and then E4 B8 AD.
std::string AcpToUtf8(std::string_view acp) { return FromWide(CP_UTF8, ToWide(CP_ACP, acp)); }
// Characters the ANSI code page lacks are replaced by a substitute, so this direction can lose
// text.
std::string Utf8ToAcp(std::string_view utf8) { return FromWide(CP_ACP, ToWide(CP_UTF8, utf8)); }

std::string PercentEncode(std::string_view value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size() * 3);
  for (const char c : value) {
    // Without the unsigned cast, a byte from 0x80 up could be negative and index outside kDigits.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      encoded += c;
    } else {
      encoded += '%';
      // High half first: "+" is 0x2B and becomes %2B, while a space becomes %20.
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 15];
    }
  }
  return encoded;
}

std::string HexUpper(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const auto byte : bytes) {
    // Both halves are written even when the first is zero, so 0x0A gives "0A" and the text is
    // always twice as long as the input.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace cryptounit
