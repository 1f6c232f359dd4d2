// The protection hash as Word and Excel compute it, pinned by values made
// independently (Python's hashlib over the same rounds), a fresh hash that
// checks against its own password only, and hashes from files that ask for
// more rounds than are ever run.
#include <gtest/gtest.h>

#include <string>

#include "office/docx/docx_file.h"
#include "office/model/password_hash.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"

namespace {

namespace docx = winsim::office::docx;
namespace model = winsim::office::model;
namespace test = winsim::office::test;
namespace xlsx = winsim::office::xlsx;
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

// A received document or workbook whose hash asks for billions of rounds
// stays protected; unprotecting it fails at once instead of hashing for an
// hour. At the bound the hash is still checked (not run here: ten million
// rounds take seconds).
struct SpinCase {
  const char* what;
  std::uint32_t spinCount;
  bool checkable;
};
constexpr SpinCase kSpinCases[] = {
    {"at the bound", model::kMaxSpinCount, true},
    {"one above", model::kMaxSpinCount + 1, false},
    {"four billion", 4000000000u, false},
};
constexpr char kAnyHash[] = "yx72RUgoXCoMDfBXP66k1tjwn+htY4GplQCZIkrJcJWC+N+xeJuAUmgFDS2kYBNF3PVhQeJzWglWWcl6ews6lg==";

void ExpectUncheckable(const PasswordHash& stored, const SpinCase& c) {
  EXPECT_EQ(stored.spinCount, c.spinCount);
  EXPECT_TRUE(stored.Set());
  EXPECT_NE(stored.UncheckableReason().find(std::to_string(c.spinCount) + " rounds"), std::string::npos)
      << stored.UncheckableReason();
}

TEST(PasswordHash, WordDocumentAskingForTooManyRoundsStaysProtected) {
  for (const SpinCase& c : kSpinCases) {
    SCOPED_TRACE(c.what);
    const std::string settings = std::string("<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\" ") +
                                 "w:algorithmName=\"SHA-512\" w:hashValue=\"" + kAnyHash + "\" w:saltValue=\"" +
                                 kSalt + "\" w:spinCount=\"" + std::to_string(c.spinCount) + "\"/>";
    model::WordDocument doc = docx::Open(test::WriteDocx("spin.docx", "<w:p/>", settings));
    EXPECT_EQ(doc.protection.type, model::ProtectionType::ReadOnly);
    ASSERT_EQ(doc.protection.password.Checkable(), c.checkable);
    if (c.checkable) continue;
    ExpectUncheckable(doc.protection.password, c);
    EXPECT_FALSE(doc.Unprotect(u"QMRL7358_pkav62hn47"));
    EXPECT_EQ(doc.protection.type, model::ProtectionType::ReadOnly);
  }
}

TEST(PasswordHash, WorksheetAskingForTooManyRoundsStaysProtected) {
  for (const SpinCase& c : kSpinCases) {
    SCOPED_TRACE(c.what);
    model::Workbook book = xlsx::New();
    book.Protect(0, u"", true, true, true);
    book.sheets[0].protection.password = {"SHA-512", kAnyHash, kSalt, c.spinCount};
    const auto path = test::TempPath("spin.xlsx");
    xlsx::Save(book, path);
    model::Workbook again = xlsx::Open(path);
    ASSERT_EQ(again.sheets[0].protection.password.Checkable(), c.checkable);
    if (c.checkable) continue;
    ExpectUncheckable(again.sheets[0].protection.password, c);
    EXPECT_FALSE(again.Unprotect(0, u"QMRL7358_pkav62hn47"));
    EXPECT_TRUE(again.sheets[0].protection.contents);
  }
}

}  // namespace
