// The protection hash as Word and Excel compute it, pinned by values made
// independently (Python's hashlib over the same rounds), and a fresh hash
// that checks against its own password only.
#include <gtest/gtest.h>

#include "office/model/password_hash.h"

namespace {

using winsim::office::model::CheckPassword;
using winsim::office::model::HashPassword;
using winsim::office::model::PasswordHash;

constexpr char kSalt[] = "AAECAwQFBgcICQoLDA0ODw==";  // bytes 0..15

TEST(PasswordHash, ChecksAgainstHashesMadeElsewhere) {
  const struct {
    std::u16string password;
    std::uint32_t spinCount;
    const char* hash;
  } kCases[] = {
      {u"QMRL7358_pkav62hn47", 100000,
       "yx72RUgoXCoMDfBXP66k1tjwn+htY4GplQCZIkrJcJWC+N+xeJuAUmgFDS2kYBNF3PVhQeJzWglWWcl6ews6lg=="},
      {u"密码", 1, "uY4TPy4sFEp7XhY35xpgNJWMmplpX5oJqB6ztZzOq0WyKCabW2ExYc0D45yq66edPcyZRZRMCqkR7bFCzaCpdA=="},
      {u"", 0, "2qKVvu1OLulMJAFbVq9ia08h759E8rPUD8QckJAKa/G0hnxDxXzaVNG2/Uhps/I87V4Lo8BdCxaA307H0HYkAw=="},
  };
  for (const auto& c : kCases) {
    const PasswordHash stored{"SHA-512", c.hash, kSalt, c.spinCount};
    EXPECT_TRUE(CheckPassword(stored, c.password)) << c.hash;
    EXPECT_FALSE(CheckPassword(stored, c.password + u"x")) << c.hash;
  }
}

TEST(PasswordHash, AFreshHashChecksItsOwnPasswordOnly) {
  const PasswordHash first = HashPassword(u"QMRL7358_pkav62hn47");
  const PasswordHash second = HashPassword(u"QMRL7358_pkav62hn47");
  EXPECT_NE(first.salt, second.salt);
  EXPECT_TRUE(CheckPassword(first, u"QMRL7358_pkav62hn47"));
  EXPECT_TRUE(CheckPassword(second, u"QMRL7358_pkav62hn47"));
  EXPECT_FALSE(CheckPassword(first, u"QMRL7358_pkav62hn4"));
}

}  // namespace
