// MD5 as RFC 1321 gives it. The 64 steps are unrolled and each block is read
// straight from the caller's buffer whenever a whole one is there, so large
// inputs cost only the rounds themselves.
#include "foundation/crypto/MD5Checksum.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The copy through memcpy allows any alignment, which matters because blocks are read directly
// from the caller's buffer.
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

// One step of every lane. Each lane's steps wait on that lane's previous
// one, so the lanes' steps, independent of each other, run side by side.
#define MD5_STEP(f, a, b, c, d, k, t, s)                   \
  for (std::size_t l = 0; l < N; ++l) {                     \
    a[l] += f(b[l], c[l], d[l]) + Word(in[l], k) + (t);     \
    a[l] = std::rotl(a[l], s) + b[l];                       \
  }

// G as two independent terms added one after the other: (x & z) + (y & ~z)
// equals G because the two never share a bit, and the first term does not
// wait for the previous step's result.
#define MD5_STEP_G(a, b, c, d, k, t, s)                     \
  for (std::size_t l = 0; l < N; ++l) {                     \
    a[l] += (~d[l] & c[l]) + Word(in[l], k) + (t);          \
    a[l] += d[l] & b[l];                                    \
    a[l] = std::rotl(a[l], s) + b[l];                       \
  }

// k runs from 0 to 15; word 15 is bytes 60 to 63 of the block.
inline std::uint32_t Word(const unsigned char* block, int k) { return LoadLittleEndian(block + 4 * k); }

// Runs the compression function over `count` consecutive 64-byte blocks of
// each of N lanes, lane l's state in state[l] and its blocks from block[l].
template <std::size_t N>
void TransformLanes(std::uint32_t* const (&state)[N], const unsigned char* const (&block)[N], std::size_t count) {
  // Element l of each array belongs to lane l. The state is worked on in these locals and goes
  // back to the digests after the last block.
  std::uint32_t a[N], b[N], c[N], d[N];
  const unsigned char* in[N];
  for (std::size_t l = 0; l < N; ++l) {
    a[l] = state[l][0];
    b[l] = state[l][1];
    c[l] = state[l][2];
    d[l] = state[l][3];
    in[l] = block[l];
  }
  for (; count > 0; --count) {
    // The state before this block, added back once its 64 steps are done.
    std::uint32_t aa[N], bb[N], cc[N], dd[N];
    for (std::size_t l = 0; l < N; ++l) {
      aa[l] = a[l];
      bb[l] = b[l];
      cc[l] = c[l];
      dd[l] = d[l];
    }

    // Round one reads the words in order. The register arguments rotate from step to step, so no
    // values need to be moved between registers.
    MD5_STEP(F, a, b, c, d, 0, 0xd76aa478, 7);
    MD5_STEP(F, d, a, b, c, 1, 0xe8c7b756, 12);
    MD5_STEP(F, c, d, a, b, 2, 0x242070db, 17);
    MD5_STEP(F, b, c, d, a, 3, 0xc1bdceee, 22);
    MD5_STEP(F, a, b, c, d, 4, 0xf57c0faf, 7);
    MD5_STEP(F, d, a, b, c, 5, 0x4787c62a, 12);
    MD5_STEP(F, c, d, a, b, 6, 0xa8304613, 17);
    MD5_STEP(F, b, c, d, a, 7, 0xfd469501, 22);
    MD5_STEP(F, a, b, c, d, 8, 0x698098d8, 7);
    MD5_STEP(F, d, a, b, c, 9, 0x8b44f7af, 12);
    MD5_STEP(F, c, d, a, b, 10, 0xffff5bb1, 17);
    MD5_STEP(F, b, c, d, a, 11, 0x895cd7be, 22);
    MD5_STEP(F, a, b, c, d, 12, 0x6b901122, 7);
    MD5_STEP(F, d, a, b, c, 13, 0xfd987193, 12);
    MD5_STEP(F, c, d, a, b, 14, 0xa679438e, 17);
    MD5_STEP(F, b, c, d, a, 15, 0x49b40821, 22);

    // Round two starts at word 1 and goes on by 5 modulo 16: 1, 6, 11, 0 and so on.
    MD5_STEP_G(a, b, c, d, 1, 0xf61e2562, 5);
    MD5_STEP_G(d, a, b, c, 6, 0xc040b340, 9);
    MD5_STEP_G(c, d, a, b, 11, 0x265e5a51, 14);
    MD5_STEP_G(b, c, d, a, 0, 0xe9b6c7aa, 20);
    MD5_STEP_G(a, b, c, d, 5, 0xd62f105d, 5);
    MD5_STEP_G(d, a, b, c, 10, 0x02441453, 9);
    MD5_STEP_G(c, d, a, b, 15, 0xd8a1e681, 14);
    MD5_STEP_G(b, c, d, a, 4, 0xe7d3fbc8, 20);
    MD5_STEP_G(a, b, c, d, 9, 0x21e1cde6, 5);
    MD5_STEP_G(d, a, b, c, 14, 0xc33707d6, 9);
    MD5_STEP_G(c, d, a, b, 3, 0xf4d50d87, 14);
    MD5_STEP_G(b, c, d, a, 8, 0x455a14ed, 20);
    MD5_STEP_G(a, b, c, d, 13, 0xa9e3e905, 5);
    MD5_STEP_G(d, a, b, c, 2, 0xfcefa3f8, 9);
    MD5_STEP_G(c, d, a, b, 7, 0x676f02d9, 14);
    MD5_STEP_G(b, c, d, a, 12, 0x8d2a4c8a, 20);

    // Round three starts at word 5 and goes on by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(H, a, b, c, d, 5, 0xfffa3942, 4);
    MD5_STEP(H, d, a, b, c, 8, 0x8771f681, 11);
    MD5_STEP(H, c, d, a, b, 11, 0x6d9d6122, 16);
    MD5_STEP(H, b, c, d, a, 14, 0xfde5380c, 23);
    MD5_STEP(H, a, b, c, d, 1, 0xa4beea44, 4);
    MD5_STEP(H, d, a, b, c, 4, 0x4bdecfa9, 11);
    MD5_STEP(H, c, d, a, b, 7, 0xf6bb4b60, 16);
    MD5_STEP(H, b, c, d, a, 10, 0xbebfbc70, 23);
    MD5_STEP(H, a, b, c, d, 13, 0x289b7ec6, 4);
    MD5_STEP(H, d, a, b, c, 0, 0xeaa127fa, 11);
    MD5_STEP(H, c, d, a, b, 3, 0xd4ef3085, 16);
    MD5_STEP(H, b, c, d, a, 6, 0x04881d05, 23);
    MD5_STEP(H, a, b, c, d, 9, 0xd9d4d039, 4);
    MD5_STEP(H, d, a, b, c, 12, 0xe6db99e5, 11);
    MD5_STEP(H, c, d, a, b, 15, 0x1fa27cf8, 16);
    MD5_STEP(H, b, c, d, a, 2, 0xc4ac5665, 23);

    // Round four starts at word 0 and goes on by 7 modulo 16: 0, 7, 14, 5.
    MD5_STEP(I, a, b, c, d, 0, 0xf4292244, 6);
    MD5_STEP(I, d, a, b, c, 7, 0x432aff97, 10);
    MD5_STEP(I, c, d, a, b, 14, 0xab9423a7, 15);
    MD5_STEP(I, b, c, d, a, 5, 0xfc93a039, 21);
    MD5_STEP(I, a, b, c, d, 12, 0x655b59c3, 6);
    MD5_STEP(I, d, a, b, c, 3, 0x8f0ccc92, 10);
    MD5_STEP(I, c, d, a, b, 10, 0xffeff47d, 15);
    MD5_STEP(I, b, c, d, a, 1, 0x85845dd1, 21);
    MD5_STEP(I, a, b, c, d, 8, 0x6fa87e4f, 6);
    MD5_STEP(I, d, a, b, c, 15, 0xfe2ce6e0, 10);
    MD5_STEP(I, c, d, a, b, 6, 0xa3014314, 15);
    MD5_STEP(I, b, c, d, a, 13, 0x4e0811a1, 21);
    MD5_STEP(I, a, b, c, d, 4, 0xf7537e82, 6);
    MD5_STEP(I, d, a, b, c, 11, 0xbd3af235, 10);
    MD5_STEP(I, c, d, a, b, 2, 0x2ad7d2bb, 15);
    MD5_STEP(I, b, c, d, a, 9, 0xeb86d391, 21);

    for (std::size_t l = 0; l < N; ++l) {
      // These sums wrap modulo 2^32, as MD5 requires; the unsigned type makes that well defined.
      a[l] += aa[l];
      b[l] += bb[l];
      c[l] += cc[l];
      d[l] += dd[l];
      in[l] += 64;
    }
  }
  for (std::size_t l = 0; l < N; ++l) {
    state[l][0] = a[l];
    state[l][1] = b[l];
    state[l][2] = c[l];
    state[l][3] = d[l];
  }
}

void TransformBlocks(std::uint32_t* state, const unsigned char* block, std::size_t count) {
  TransformLanes<1>({state}, {block}, count);
}

#undef MD5_STEP
#undef MD5_STEP_G

}  // namespace

CMD5Checksum::CMD5Checksum()
    : buffer_{}, bitCount_{0, 0}, state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, digest_{} {}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::Take(const unsigned char*& in, std::size_t& count) {
  // Has to be read before the count changes. With 100 bytes counted so far, 800 >> 3 is 100 and
  // the mask leaves 36: one block is done and 36 bytes are waiting.
  const std::size_t buffered = (bitCount_[0] >> 3) & 0x3F;
  // Joining the two halves in 64 bits carries an overflow of the low word into the high one. The
  // total wraps modulo 2^64, which is how MD5 defines its length field.
  const std::uint64_t bits = (static_cast<std::uint64_t>(bitCount_[1]) << 32 | bitCount_[0]) +
                             (static_cast<std::uint64_t>(count) << 3);
  bitCount_[0] = static_cast<std::uint32_t>(bits);
  bitCount_[1] = static_cast<std::uint32_t>(bits >> 32);

  if (buffered > 0) {
    const std::size_t room = 64 - buffered;
    // With 36 bytes waiting there is room for 28: 10 new bytes are only stored, while 28 or more
    // complete the block.
    if (count < room) {
      std::memcpy(buffer_ + buffered, in, count);
      in += count;
      // Zero tells the caller that neither blocks nor a tail are left, so Keep does not write over
      // the partial block in the buffer.
      count = 0;
      return;
    }
    std::memcpy(buffer_ + buffered, in, room);
    TransformBlocks(state_, buffer_, 1);
    in += room;
    count -= room;
  }
}

// Writes from the start of the buffer, so it must follow Take, which has either emptied the buffer
// or brought the count to 0.
void CMD5Checksum::Keep(const unsigned char* in, std::size_t count) {
  if (count > 0) std::memcpy(buffer_, in, count);
}

void CMD5Checksum::Update(const void* bytes, std::size_t count) {
  if (bytes == nullptr || count == 0 || finished_) return;
  auto* in = static_cast<const unsigned char*>(bytes);
  // Comes first because waiting bytes precede the new ones in the message and must be compressed
  // before them.
  Take(in, count);
  // If 200 bytes are left after Take, 3 blocks (192 bytes) are compressed in place and 8 bytes go
  // to the buffer.
  if (count >= 64) {
    TransformBlocks(state_, in, count / 64);
    in += count / 64 * 64;
    count %= 64;
  }
  Keep(in, count);
}

// Works through the inputs in groups of up to three; five inputs run as three and then two. Two
// entries for the same digest in one group would start from the same state and overwrite each
// other's result, which is why the digests must differ.
void CMD5Checksum::UpdateTogether(std::span<const Input> inputs) {
  constexpr std::size_t kLanes = 3;
  while (!inputs.empty()) {
    const std::size_t taken = std::min(inputs.size(), kLanes);
    // The progress of one input: the next unread byte, the whole blocks still to compress and the
    // length of the tail after them.
    struct Lane {
      CMD5Checksum* digest;
      const unsigned char* in;
      std::size_t blocks;
      std::size_t tail;
    } lanes[kLanes];
    std::size_t used = 0;
    for (const Input& input : inputs.first(taken)) {
      if (input.bytes == nullptr || input.count == 0 || input.digest->finished_) continue;
      auto* in = static_cast<const unsigned char*>(input.bytes);
      std::size_t count = input.count;
      // Completes a partly filled block on its own, so that every lane then starts at a block
      // boundary within its input.
      input.digest->Take(in, count);
      lanes[used++] = {input.digest, in, count / 64, count % 64};
    }
    // The lanes with blocks left go side by side for as many blocks as the
    // shortest of them has; then the others go on without it.
    for (;;) {
      // With 5, 3 and 9 blocks, three lanes run 3 blocks, the two with 2 and 6 left run 2, and the
      // last runs its remaining 4.
      Lane* open[kLanes];
      std::size_t n = 0;
      std::size_t blocks = SIZE_MAX;
      for (std::size_t l = 0; l < used; ++l) {
        if (lanes[l].blocks == 0) continue;
        open[n++] = &lanes[l];
        blocks = std::min(blocks, lanes[l].blocks);
      }
      // Each pass finishes at least the shortest lane, so this is reached after three passes at
      // most.
      if (n == 0) break;
      if (n == 3) {
        // The lane count is a template argument, fixed at compile time, so each possible number of
        // open lanes has its own call.
        TransformLanes<3>({open[0]->digest->state_, open[1]->digest->state_, open[2]->digest->state_},
                          {open[0]->in, open[1]->in, open[2]->in}, blocks);
      } else if (n == 2) {
        TransformLanes<2>({open[0]->digest->state_, open[1]->digest->state_}, {open[0]->in, open[1]->in}, blocks);
      } else {
        TransformLanes<1>({open[0]->digest->state_}, {open[0]->in}, blocks);
      }
      for (std::size_t l = 0; l < n; ++l) {
        open[l]->in += blocks * 64;
        open[l]->blocks -= blocks;
      }
    }
    // The pointer has moved past the lane's whole blocks and now stands at its tail.
    for (std::size_t l = 0; l < used; ++l) lanes[l].digest->Keep(lanes[l].in, lanes[l].tail);
    inputs = inputs.subspan(taken);
  }
}

void CMD5Checksum::Finish() {
  unsigned char length[8];
  // The length is saved before padding, because Update counts the padding bytes into bitCount_ as
  // well.
  StoreLittleEndian(bitCount_[0], length);
  StoreLittleEndian(bitCount_[1], length + 4);

  // A one bit, zeros up to 56 bytes modulo 64, then the bit length.
  static const unsigned char kPadding[64] = {0x80};
  const std::size_t buffered = (bitCount_[0] >> 3) & 0x3F;
  // With 20 bytes waiting, 36 are added to reach 56. With 60 waiting the length no longer fits, so
  // 60 are added to reach 120, which is 56 in a second block. The result runs from 1 (55 waiting)
  // to 64 (56 waiting), so kPadding is long enough and its one bit is always included.
  const std::size_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
  Update(kPadding, padding);
  // These 8 bytes fill the block from 56 to 64, so Take compresses it and state_ is final
  // afterwards.
  Update(length, sizeof length);

  for (int i = 0; i < 4; ++i) StoreLittleEndian(state_[i], digest_ + 4 * i);
  // Set only now, since Update ignores its input once this flag is true and the padding would be
  // lost.
  finished_ = true;
  // Clears message bytes that the buffer may still hold.
  std::memset(buffer_, 0, sizeof buffer_);
}

std::u16string CMD5Checksum::Final() {
  // Padding runs only on the first call; later calls format the stored digest again.
  if (!finished_) Finish();
  static constexpr char16_t kHexDigits[] = u"0123456789abcdef";
  std::u16string text(32, u'0');
  for (int i = 0; i < 16; ++i) {
    // The high half of each byte comes first: 0xA7 becomes "a7".
    text[2 * i] = kHexDigits[digest_[i] >> 4];
    text[2 * i + 1] = kHexDigits[digest_[i] & 0x0F];
  }
  return text;
}

std::u16string Md5HexOfBuffer(const void* bytes, std::size_t count) {
  CMD5Checksum checksum;
  // Null or empty input adds nothing, and the result is then the MD5 of the empty message.
  checksum.Update(bytes, count);
  return checksum.Final();
}
