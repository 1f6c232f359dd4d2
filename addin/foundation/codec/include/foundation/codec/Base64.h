// Base64 (RFC 4648: standard alphabet, "=" fill) carries every binary value
// of a seal record and every enciphered text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/codec/Base64Data.h"

// The Base64 text of `count` bytes. With `lineBreaks` 1 a CR LF follows every
// 64 characters made from complete groups. `length` (optional) gets the
// text's length, which is also the buffer's. Null bytes or a count of 0 or
// less give an empty text.
std::unique_ptr<CBase64Data> Base64Encode(const void* bytes, std::int32_t count, int lineBreaks,
                                          std::int32_t* length = nullptr);
std::string Base64EncodeBytes(const void* bytes, std::int32_t count, int lineBreaks);

// Decodes a Base64 text into a buffer reserved for text length x 3 / 4 bytes.
// Characters outside the alphabet (line breaks, spaces) are skipped; decoding
// ends after the first group with fill characters. `length` gets the number
// of bytes decoded, which is also the buffer's length; after an error (the
// text ends inside a group) it is 0.
std::unique_ptr<CBase64Data> Base64DecodeString(std::string_view text, std::int32_t* length = nullptr);

// The same for a text held in a buffer, except that after an error the length
// is the full reserved size: the bytes decoded so far followed by zeros.
std::unique_ptr<CBase64Data> Base64DecodeData(const CBase64Data& text, std::int32_t* length = nullptr);
