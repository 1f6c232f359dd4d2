// The salted, iterated SHA-512 password hash documents and sheets store for
// protection (algorithmName "SHA-512", hashValue, saltValue, spinCount, all
// base64 but the count): H0 = SHA-512(salt + UTF-16LE password),
// Hn = SHA-512(Hn-1 + n as 4 little-endian bytes).
#pragma once

#include <cstdint>
#include <string>

namespace winsim::office::model {

inline constexpr std::uint32_t kDefaultSpinCount = 100000;
// A hundred times the rounds Word and Excel write. The count comes from the
// file and every check runs it in full: 4,000,000,000 rounds keep the host
// busy for over an hour per Unprotect, so a hash that asks for more is kept
// but never run.
inline constexpr std::uint32_t kMaxSpinCount = 10'000'000;

struct PasswordHash {
  std::string algorithm;  // as written; empty when no password is set
  std::string hash;       // base64
  std::string salt;       // base64
  std::uint32_t spinCount = 0;
  // Another hash form (a legacy one, or another algorithm) is kept as read
  // but cannot be checked.
  bool Set() const { return !hash.empty(); }
  bool Checkable() const { return UncheckableReason().empty(); }
  // Why a set password cannot be checked, for logs and host errors; empty
  // when it can.
  std::string UncheckableReason() const;
};

// A fresh hash with a random 16-byte salt.
PasswordHash HashPassword(const std::u16string& password, std::uint32_t spinCount = kDefaultSpinCount);
// Whether password matches; false for a form that is not Checkable.
bool CheckPassword(const PasswordHash& stored, const std::u16string& password);

}  // namespace winsim::office::model
