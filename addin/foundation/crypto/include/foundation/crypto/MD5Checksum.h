// MD5 (RFC 1321). Its lower-case hexadecimal form is the document digest and
// the fingerprint of seal-record fields. Our own code, tuned for the large
// buffers a document digest feeds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CMD5Checksum {
 public:
  CMD5Checksum();
  CMD5Checksum(const CMD5Checksum&) = default;
  CMD5Checksum& operator=(const CMD5Checksum&) = default;
  virtual ~CMD5Checksum();

  // Adds bytes to the digest; null bytes or a count of 0 add nothing.
  void Update(const void* bytes, std::size_t count);

  // Bytes for one of several digests updated together.
  struct Input {
    CMD5Checksum* digest;
    const void* bytes;
    std::size_t count;
  };
  // Adds each input's bytes to its digest, as Update does (the digests are
  // distinct). Their blocks are compressed side by side, which costs little
  // more than one digest alone: each step of a digest waits on its previous
  // one, and the other digests' steps fill that wait.
  static void UpdateTogether(std::span<const Input> inputs);

  // Completes the digest and gives its 16 bytes as 32 lower-case hexadecimal
  // characters. One object serves one digest: later calls give the same text
  // and later updates are ignored.
  std::u16string Final();

 private:
  void Finish();
  // Counts `count` more bytes, completes and compresses the buffered block
  // if they fill it and moves `in` and `count` past the bytes it took; the
  // whole blocks and the tail are left for the caller (Keep).
  void Take(const unsigned char*& in, std::size_t& count);
  // Buffers a tail shorter than a block.
  void Keep(const unsigned char* in, std::size_t count);

  unsigned char buffer_[64];
  std::uint32_t bitCount_[2];  // low, high
  std::uint32_t state_[4];
  unsigned char digest_[16];
  bool finished_ = false;
};

// The MD5 of a buffer as 32 lower-case hexadecimal characters.
std::u16string Md5HexOfBuffer(const void* bytes, std::size_t count);
