/*
 * Runs the Base64 encoder and both decoders over published vectors, line breaking, stray
 * characters, cut-off groups and empty input. A result comes back as a CBase64Data plus a length
 * written through a pointer; the tests start that length at -1 to see that the call really set it.
 * Content and Decoded turn the pair into a std::string for comparison, and Holding builds the
 * object form of input that Base64DecodeData takes.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/codec/Base64.h"

namespace {

// The length is passed explicitly because decoded data may contain zero bytes, at which a C string
// would stop.
std::string Content(const CBase64Data& data, std::int32_t length) {
  return std::string(reinterpret_cast<const char*>(data.GetData()), static_cast<std::size_t>(length));
}

// Also checks that the reported length and the object's own length agree, so tests that only
// compare text cover this too.
std::string Decoded(std::string_view text) {
  std::int32_t length = -1;
  const auto data = Base64DecodeString(text, &length);
  EXPECT_EQ(length, data->GetLength());
  return Content(*data, length);
}

CBase64Data Holding(std::string_view text) {
  CBase64Data data;
  data.Assign(text.data(), static_cast<std::int32_t>(text.size()));
  return data;
}

TEST(Base64Data, ContentIsAlwaysFollowedByAZeroByte) {
  CBase64Data data(5);
  EXPECT_EQ(data.GetLength(), 5);
  // Six bytes are read from an object of five: the zeroed content and the terminating zero.
  EXPECT_EQ(std::string(data.GetText(), 6), std::string(6, '\0'));
  data.Assign("seal", 4);
  EXPECT_STREQ(data.GetText(), "seal");
  // Shortening has to move the terminating zero, or the text would still read "seal".
  EXPECT_TRUE(data.SetLength(2));
  EXPECT_STREQ(data.GetText(), "se");
  EXPECT_FALSE(data.SetLength(5));  // never past what was allocated
  EXPECT_FALSE(data.SetLength(-1));
}

TEST(Base64, EncodesTheRfc4648Vectors) {
  const std::pair<const char*, const char*> kVectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : kVectors) {
    std::int32_t length = -1;
    const auto data = Base64Encode(plain, static_cast<std::int32_t>(std::string_view(plain).size()), 0, &length);
    EXPECT_EQ(Content(*data, length), text);
    EXPECT_EQ(data->GetText()[length], '\0');
    EXPECT_EQ(Base64EncodeBytes(plain, static_cast<std::int32_t>(std::string_view(plain).size()), 0), text);
    EXPECT_EQ(Decoded(text), plain);
  }
}

TEST(Base64, BreaksLinesAfterEvery64CharactersOfCompleteGroups) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i * 7));
  // 100 bytes are 33 full groups of three and one byte over, so 34 groups of four characters: 136.
  const std::string flat = Base64EncodeBytes(bytes.data(), 100, 0);
  ASSERT_EQ(flat.size(), 136u);
  // A line of 64 characters holds 48 bytes. 96 bytes fill two lines and end with a break, while
  // the padded group left over from 100 bytes gets none. 47 bytes also encode to 64 characters,
  // but their last group is padded, so no break follows.
  const struct {
    std::size_t count;
    std::string expected;
  } kCases[] = {
      {100, flat.substr(0, 64) + "\r\n" + flat.substr(64, 64) + "\r\n" + flat.substr(128)},  // 33 groups and a byte
      {96, flat.substr(0, 64) + "\r\n" + flat.substr(64, 64) + "\r\n"},                    // 32 groups end a line
      {47, Base64EncodeBytes(bytes.data(), 47, 0)},                                        // under one line
  };
  for (const auto& entry : kCases) {
    std::int32_t length = -1;
    const auto data = Base64Encode(bytes.data(), static_cast<std::int32_t>(entry.count), 1, &length);
    EXPECT_EQ(length, static_cast<std::int32_t>(entry.expected.size())) << entry.count;
    EXPECT_EQ(Content(*data, length), entry.expected) << entry.count;
    EXPECT_EQ(Decoded(entry.expected), bytes.substr(0, entry.count)) << entry.count;
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // The lengths 0, 37, 74 up to 222 leave remainders 0, 1 and 2 when divided by three, so each
  // form of padding occurs.
  for (std::size_t length = 0; length <= bytes.size(); length += 37) {
    const std::string text = Base64EncodeBytes(bytes.data(), static_cast<std::int32_t>(length), 0);
    EXPECT_EQ(Decoded(text), bytes.substr(0, length)) << length;
    std::int32_t decoded = -1;
    const auto data = Base64DecodeData(Holding(text), &decoded);
    EXPECT_EQ(Content(*data, decoded), bytes.substr(0, length));
  }
}

TEST(Base64, DecodingSkipsCharactersOutsideTheAlphabet) {
  EXPECT_EQ(Decoded("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(Decoded("Zm 9v Ym Fy"), "foobar");
}

// Padding ends the decoding, so the group after "Zg==" is dropped. Two or three characters left
// over without padding are no error; they just yield no bytes.
TEST(Base64, DecodingEndsAtTheFirstFilledGroupAndIgnoresAShortRest) {
  EXPECT_EQ(Decoded("Zg==Zm9v"), "f");
  EXPECT_EQ(Decoded("Zm9vYg"), "foo");
  EXPECT_EQ(Decoded("Zm9vYmE"), "foo");
}

// Unlike the short rest in the previous test, each text here has four characters left for its last
// group but too few usable ones to fill it.
TEST(Base64, AnIncompleteGroupIsAnError) {
  const struct {
    const char* text;
    std::int32_t stringLength;  // Base64DecodeString
    std::string dataContent;    // Base64DecodeData: the whole reserved buffer
  } kCases[] = {
      {"QQ\r\n", 0, std::string(3, '\0')},
      {"Zm9vYmFyQ\r\n\r", 0, "foobar" + std::string(3, '\0')},
      {"Q===", 0, std::string(3, '\0')},  // no byte comes from a single character
  };
  for (const auto& entry : kCases) {
    std::int32_t length = -1;
    const auto fromString = Base64DecodeString(entry.text, &length);
    EXPECT_EQ(length, entry.stringLength) << entry.text;
    EXPECT_EQ(fromString->GetLength(), entry.stringLength);

    // The object form keeps its zero-filled buffer on this error instead of reporting 0: three
    // bytes per four input characters, so 4 give 3 and 12 give 9.
    const auto fromData = Base64DecodeData(Holding(entry.text), &length);
    EXPECT_EQ(length, static_cast<std::int32_t>(entry.dataContent.size())) << entry.text;
    EXPECT_EQ(Content(*fromData, length), entry.dataContent) << entry.text;
  }
}

TEST(Base64, NothingToEncodeOrDecodeGivesEmptyResults) {
  std::int32_t length = -1;
  EXPECT_EQ(Base64Encode(nullptr, 10, 0, &length)->GetLength(), 0);
  EXPECT_EQ(length, 0);
  // A negative count is treated as nothing to encode, and the length pointer may be left out.
  EXPECT_EQ(Base64Encode("abc", -3, 0)->GetLength(), 0);
  EXPECT_EQ(Base64DecodeString("", &length)->GetLength(), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Base64DecodeData(CBase64Data(), &length)->GetLength(), 0);
  EXPECT_EQ(length, 0);
}

}  // namespace
