// Blowfish modes around OpenSSL's key schedule and block function (Eric
// Young's implementation of the published cipher). Blocks are two 32-bit
// halves, most significant byte first.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "foundation/crypto/BlowfishCipher.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "foundation/codec/Base64.h"

namespace {

constexpr int kBlock = 8;

// Bytes 01 02 03 04 give 0x01020304 on any host. The casts come before the shifts so that a high
// first byte does not shift into the sign bit of an int.
inline BF_LONG LoadBigEndian(const unsigned char* bytes) {
  return static_cast<BF_LONG>(bytes[0]) << 24 | static_cast<BF_LONG>(bytes[1]) << 16 |
         static_cast<BF_LONG>(bytes[2]) << 8 | static_cast<BF_LONG>(bytes[3]);
}

inline void StoreBigEndian(BF_LONG word, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(word >> 24);
  bytes[1] = static_cast<unsigned char>(word >> 16);
  bytes[2] = static_cast<unsigned char>(word >> 8);
  bytes[3] = static_cast<unsigned char>(word);
}

// One block through the cipher; `in` and `out` may be the same.
inline void CipherBlock(const unsigned char* in, unsigned char* out, const BF_KEY& schedule, bool encrypt) {
  // Both halves are loaded before anything is stored, which is what lets the output overwrite the
  // input.
  BF_LONG halves[2] = {LoadBigEndian(in), LoadBigEndian(in + 4)};
  if (encrypt) {
    BF_encrypt(halves, &schedule);
  } else {
    BF_decrypt(halves, &schedule);
  }
  StoreBigEndian(halves[0], out);
  StoreBigEndian(halves[1], out + 4);
}

// Each byte is read before its place is written, so the output may be either input, as the CBC and
// CFB code relies on.
inline void XorBlock(const unsigned char* a, const unsigned char* b, unsigned char* out) {
  for (int i = 0; i < kBlock; ++i) out[i] = static_cast<unsigned char>(a[i] ^ b[i]);
}

bool UsableLength(int length) { return length > 0 && length % kBlock == 0; }

}  // namespace

CBlowfishCipher::CBlowfishCipher(const void* key, int keyLength, const unsigned char* initialChain) {
  if (initialChain != nullptr) {
    std::memcpy(initialChain_, initialChain, kBlock);
  } else {
    std::memset(initialChain_, 0, kBlock);
  }
  std::memcpy(chain_, initialChain_, kBlock);
  std::memset(&schedule_, 0, sizeof schedule_);
  // Without a key keyed_ stays false, and Encrypt and Decrypt return before they touch the output.
  if (key == nullptr || keyLength <= 0) return;
  BF_set_key(&schedule_, std::min(keyLength, kMaxKeyLength), static_cast<const unsigned char*>(key));
  keyed_ = true;
}

CBlowfishCipher::~CBlowfishCipher() {
  OPENSSL_cleanse(&schedule_, sizeof schedule_);
  // After CBC or CFB the chain still holds data of the last block, so it is wiped along with the
  // key schedule.
  OPENSSL_cleanse(chain_, sizeof chain_);
}

void CBlowfishCipher::Encrypt(const unsigned char* in, unsigned char* out, int length, int mode) {
  if (!keyed_ || in == nullptr || out == nullptr || !UsableLength(length)) return;
  // Restarting the chain makes each call a message of its own: Decrypt can reverse one Encrypt
  // call without knowing of earlier ones, but a message split over two calls gives different
  // bytes.
  std::memcpy(chain_, initialChain_, kBlock);
  for (int offset = 0; offset < length; offset += kBlock) {
    const unsigned char* source = in + offset;
    unsigned char* target = out + offset;
    if (mode == kModeCbc) {
      // The mix goes to a local block so that the input stays unchanged when the output is another
      // buffer.
      unsigned char mixed[kBlock];
      XorBlock(source, chain_, mixed);
      CipherBlock(mixed, target, schedule_, true);
      std::memcpy(chain_, target, kBlock);
    } else if (mode == kModeCfb) {
      // CFB enciphers the previous cipher block, not the text, and the result in chain_ serves as
      // the mask for this block.
      CipherBlock(chain_, chain_, schedule_, true);
      XorBlock(source, chain_, target);
      std::memcpy(chain_, target, kBlock);
    } else {
      CipherBlock(source, target, schedule_, true);
    }
  }
}

void CBlowfishCipher::Decrypt(const unsigned char* in, unsigned char* out, int length, int mode) {
  if (!keyed_ || in == nullptr || out == nullptr || !UsableLength(length)) return;
  std::memcpy(chain_, initialChain_, kBlock);
  for (int offset = 0; offset < length; offset += kBlock) {
    unsigned char source[kBlock];  // a copy, so `out` may overwrite `in`
    std::memcpy(source, in + offset, kBlock);
    unsigned char* target = out + offset;
    if (mode == kModeCbc) {
      CipherBlock(source, target, schedule_, false);
      XorBlock(target, chain_, target);
      // The next block needs this cipher block, and by now an in-place call has overwritten it in
      // the input; only the copy still has it.
      std::memcpy(chain_, source, kBlock);
    } else if (mode == kModeCfb) {
      // Encryption is right here too: deciphering CFB needs the same mask that Encrypt made, and
      // the XOR then removes it.
      CipherBlock(chain_, chain_, schedule_, true);
      XorBlock(source, chain_, target);
      std::memcpy(chain_, source, kBlock);
    } else {
      CipherBlock(source, target, schedule_, false);
    }
  }
}

std::unique_ptr<CBase64Data> CBlowfishCipher::EncryptToBase64(const void* in, int length, int mode) {
  // The upper bound keeps the rounding below, which adds 7 to the length, from overflowing an int.
  if (in == nullptr || length <= 0 || !keyed_ || length > INT32_MAX - kBlock) {
    return Base64Encode(nullptr, 0, 0);
  }
  // A length of 13 gives 20 / 8 * 8 = 16, while 16 stays 16. The unpadded length is not recorded,
  // so deciphering gives back all 16 bytes.
  const int padded = (length + kBlock - 1) / kBlock * kBlock;
  CBase64Data plain(padded);
  std::memcpy(plain.GetBuffer(), in, static_cast<std::size_t>(length));
  Encrypt(plain.GetData(), plain.GetBuffer(), padded, mode);
  return Base64Encode(plain.GetData(), padded, 0);
}

std::unique_ptr<char[]> CBlowfishCipher::DecryptFromBase64(const CBase64Data& text, int mode, std::int32_t& length) {
  std::int32_t decodedLength = 0;
  const auto decoded = Base64DecodeData(text, &decodedLength);
  // The extra byte lies beyond what Decrypt writes and so ends the text with a zero, even when
  // nothing was decoded.
  auto plain = std::make_unique<char[]>(static_cast<std::size_t>(decodedLength) + 1);  // zero-filled
  // A length that is not a whole number of blocks leaves the plain bytes zero.
  Decrypt(decoded->GetData(), reinterpret_cast<unsigned char*>(plain.get()), decodedLength, mode);
  length = decodedLength;
  return plain;
}
