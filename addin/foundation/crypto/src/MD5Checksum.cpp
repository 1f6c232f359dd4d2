// MD5 as RFC 1321 gives it. The 64 steps are unrolled and each block is read
// straight from the caller's buffer whenever a whole one is there, so large
// inputs cost only the rounds themselves.
#include "foundation/crypto/MD5Checksum.h"

#include <bit>
#include <cstring>

namespace {

inline std::uint32_t LoadLittleEndian(const unsigned char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

inline void StoreLittleEndian(std::uint32_t word, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(bytes, &word, sizeof word);
}

// The four auxiliary functions, in forms that need the fewest operations.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

#define MD5_STEP(f, a, b, c, d, x, t, s) \
  a += f(b, c, d) + (x) + (t);           \
  a = std::rotl(a, s) + b

// G as two independent terms added one after the other: (x & z) + (y & ~z)
// equals G because the two never share a bit, and the first term does not
// wait for the previous step's result.
#define MD5_STEP_G(a, b, c, d, x, t, s) \
  a += (~(d) & (c)) + (x) + (t);         \
  a += (d) & (b);                        \
  a = std::rotl(a, s) + b

// Runs the compression function over `count` consecutive 64-byte blocks.
void TransformBlocks(std::uint32_t state[4], const unsigned char* block, std::size_t count) {
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; count > 0; --count, block += 64) {
    const std::uint32_t x0 = LoadLittleEndian(block + 0), x1 = LoadLittleEndian(block + 4),
                        x2 = LoadLittleEndian(block + 8), x3 = LoadLittleEndian(block + 12),
                        x4 = LoadLittleEndian(block + 16), x5 = LoadLittleEndian(block + 20),
                        x6 = LoadLittleEndian(block + 24), x7 = LoadLittleEndian(block + 28),
                        x8 = LoadLittleEndian(block + 32), x9 = LoadLittleEndian(block + 36),
                        x10 = LoadLittleEndian(block + 40), x11 = LoadLittleEndian(block + 44),
                        x12 = LoadLittleEndian(block + 48), x13 = LoadLittleEndian(block + 52),
                        x14 = LoadLittleEndian(block + 56), x15 = LoadLittleEndian(block + 60);
    const std::uint32_t aa = a, bb = b, cc = c, dd = d;

    MD5_STEP(F, a, b, c, d, x0, 0xd76aa478, 7);
    MD5_STEP(F, d, a, b, c, x1, 0xe8c7b756, 12);
    MD5_STEP(F, c, d, a, b, x2, 0x242070db, 17);
    MD5_STEP(F, b, c, d, a, x3, 0xc1bdceee, 22);
    MD5_STEP(F, a, b, c, d, x4, 0xf57c0faf, 7);
    MD5_STEP(F, d, a, b, c, x5, 0x4787c62a, 12);
    MD5_STEP(F, c, d, a, b, x6, 0xa8304613, 17);
    MD5_STEP(F, b, c, d, a, x7, 0xfd469501, 22);
    MD5_STEP(F, a, b, c, d, x8, 0x698098d8, 7);
    MD5_STEP(F, d, a, b, c, x9, 0x8b44f7af, 12);
    MD5_STEP(F, c, d, a, b, x10, 0xffff5bb1, 17);
    MD5_STEP(F, b, c, d, a, x11, 0x895cd7be, 22);
    MD5_STEP(F, a, b, c, d, x12, 0x6b901122, 7);
    MD5_STEP(F, d, a, b, c, x13, 0xfd987193, 12);
    MD5_STEP(F, c, d, a, b, x14, 0xa679438e, 17);
    MD5_STEP(F, b, c, d, a, x15, 0x49b40821, 22);

    MD5_STEP_G(a, b, c, d, x1, 0xf61e2562, 5);
    MD5_STEP_G(d, a, b, c, x6, 0xc040b340, 9);
    MD5_STEP_G(c, d, a, b, x11, 0x265e5a51, 14);
    MD5_STEP_G(b, c, d, a, x0, 0xe9b6c7aa, 20);
    MD5_STEP_G(a, b, c, d, x5, 0xd62f105d, 5);
    MD5_STEP_G(d, a, b, c, x10, 0x02441453, 9);
    MD5_STEP_G(c, d, a, b, x15, 0xd8a1e681, 14);
    MD5_STEP_G(b, c, d, a, x4, 0xe7d3fbc8, 20);
    MD5_STEP_G(a, b, c, d, x9, 0x21e1cde6, 5);
    MD5_STEP_G(d, a, b, c, x14, 0xc33707d6, 9);
    MD5_STEP_G(c, d, a, b, x3, 0xf4d50d87, 14);
    MD5_STEP_G(b, c, d, a, x8, 0x455a14ed, 20);
    MD5_STEP_G(a, b, c, d, x13, 0xa9e3e905, 5);
    MD5_STEP_G(d, a, b, c, x2, 0xfcefa3f8, 9);
    MD5_STEP_G(c, d, a, b, x7, 0x676f02d9, 14);
    MD5_STEP_G(b, c, d, a, x12, 0x8d2a4c8a, 20);

    MD5_STEP(H, a, b, c, d, x5, 0xfffa3942, 4);
    MD5_STEP(H, d, a, b, c, x8, 0x8771f681, 11);
    MD5_STEP(H, c, d, a, b, x11, 0x6d9d6122, 16);
    MD5_STEP(H, b, c, d, a, x14, 0xfde5380c, 23);
    MD5_STEP(H, a, b, c, d, x1, 0xa4beea44, 4);
    MD5_STEP(H, d, a, b, c, x4, 0x4bdecfa9, 11);
    MD5_STEP(H, c, d, a, b, x7, 0xf6bb4b60, 16);
    MD5_STEP(H, b, c, d, a, x10, 0xbebfbc70, 23);
    MD5_STEP(H, a, b, c, d, x13, 0x289b7ec6, 4);
    MD5_STEP(H, d, a, b, c, x0, 0xeaa127fa, 11);
    MD5_STEP(H, c, d, a, b, x3, 0xd4ef3085, 16);
    MD5_STEP(H, b, c, d, a, x6, 0x04881d05, 23);
    MD5_STEP(H, a, b, c, d, x9, 0xd9d4d039, 4);
    MD5_STEP(H, d, a, b, c, x12, 0xe6db99e5, 11);
    MD5_STEP(H, c, d, a, b, x15, 0x1fa27cf8, 16);
    MD5_STEP(H, b, c, d, a, x2, 0xc4ac5665, 23);

    MD5_STEP(I, a, b, c, d, x0, 0xf4292244, 6);
    MD5_STEP(I, d, a, b, c, x7, 0x432aff97, 10);
    MD5_STEP(I, c, d, a, b, x14, 0xab9423a7, 15);
    MD5_STEP(I, b, c, d, a, x5, 0xfc93a039, 21);
    MD5_STEP(I, a, b, c, d, x12, 0x655b59c3, 6);
    MD5_STEP(I, d, a, b, c, x3, 0x8f0ccc92, 10);
    MD5_STEP(I, c, d, a, b, x10, 0xffeff47d, 15);
    MD5_STEP(I, b, c, d, a, x1, 0x85845dd1, 21);
    MD5_STEP(I, a, b, c, d, x8, 0x6fa87e4f, 6);
    MD5_STEP(I, d, a, b, c, x15, 0xfe2ce6e0, 10);
    MD5_STEP(I, c, d, a, b, x6, 0xa3014314, 15);
    MD5_STEP(I, b, c, d, a, x13, 0x4e0811a1, 21);
    MD5_STEP(I, a, b, c, d, x4, 0xf7537e82, 6);
    MD5_STEP(I, d, a, b, c, x11, 0xbd3af235, 10);
    MD5_STEP(I, c, d, a, b, x2, 0x2ad7d2bb, 15);
    MD5_STEP(I, b, c, d, a, x9, 0xeb86d391, 21);

    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_STEP
#undef MD5_STEP_G

}  // namespace

CMD5Checksum::CMD5Checksum()
    : buffer_{}, bitCount_{0, 0}, state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, digest_{} {}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::Update(const void* bytes, std::size_t count) {
  if (bytes == nullptr || count == 0 || finished_) return;
  auto* in = static_cast<const unsigned char*>(bytes);

  const std::size_t buffered = (bitCount_[0] >> 3) & 0x3F;
  const std::uint64_t bits = (static_cast<std::uint64_t>(bitCount_[1]) << 32 | bitCount_[0]) +
                             (static_cast<std::uint64_t>(count) << 3);
  bitCount_[0] = static_cast<std::uint32_t>(bits);
  bitCount_[1] = static_cast<std::uint32_t>(bits >> 32);

  if (buffered > 0) {
    const std::size_t room = 64 - buffered;
    if (count < room) {
      std::memcpy(buffer_ + buffered, in, count);
      return;
    }
    std::memcpy(buffer_ + buffered, in, room);
    TransformBlocks(state_, buffer_, 1);
    in += room;
    count -= room;
  }
  if (count >= 64) {
    TransformBlocks(state_, in, count / 64);
    in += count / 64 * 64;
    count %= 64;
  }
  if (count > 0) std::memcpy(buffer_, in, count);
}

void CMD5Checksum::Finish() {
  unsigned char length[8];
  StoreLittleEndian(bitCount_[0], length);
  StoreLittleEndian(bitCount_[1], length + 4);

  // A one bit, zeros up to 56 bytes modulo 64, then the bit length.
  static const unsigned char kPadding[64] = {0x80};
  const std::size_t buffered = (bitCount_[0] >> 3) & 0x3F;
  const std::size_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
  Update(kPadding, padding);
  Update(length, sizeof length);

  for (int i = 0; i < 4; ++i) StoreLittleEndian(state_[i], digest_ + 4 * i);
  finished_ = true;
  std::memset(buffer_, 0, sizeof buffer_);
}

std::u16string CMD5Checksum::Final() {
  if (!finished_) Finish();
  static constexpr char16_t kHexDigits[] = u"0123456789abcdef";
  std::u16string text(32, u'0');
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = kHexDigits[digest_[i] >> 4];
    text[2 * i + 1] = kHexDigits[digest_[i] & 0x0F];
  }
  return text;
}

std::u16string Md5HexOfBuffer(const void* bytes, std::size_t count) {
  CMD5Checksum checksum;
  checksum.Update(bytes, count);
  return checksum.Final();
}
