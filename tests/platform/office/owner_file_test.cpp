// The owner file beside an open document: its name as Word and Excel make
// it, who holds it, and what a second opener and a stale file come to.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "office/package/owner_file.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

using package::OwnerFile;
using package::OwnerFilePath;
using package::OwnerNaming;

TEST(OfficeOwnerFile, NamedAsWordAndExcelNameIt) {
  struct Case {
    const char* document;
    OwnerNaming naming;
    const char* owner;
  };
  const Case cases[] = {
      {"OfficeReport.docx", OwnerNaming::Word, "~$ficeReport.docx"},  // eight or more: the first two go
      {"Letters.docx", OwnerNaming::Word, "~$etters.docx"},            // seven: the first one goes
      {"essay1.docx", OwnerNaming::Word, "~$essay1.docx"},            // six or fewer: nothing goes
      {"a.docx", OwnerNaming::Word, "~$a.docx"},
      {"\xe5\x90\x88\xe5\x90\x8c\xe8\x8d\x89\xe6\xa1\x88\xe7\xac\xac\xe4\xba\x8c\xe7\x89\x88.docx", OwnerNaming::Word,
       "~$\xe5\x90\x8c\xe8\x8d\x89\xe6\xa1\x88\xe7\xac\xac\xe4\xba\x8c\xe7\x89\x88.docx"},  // seven characters, not bytes
      {"Quarterly figures.xlsx", OwnerNaming::Excel, "~$Quarterly figures.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(OwnerFilePath(std::filesystem::path("/docs") / c.document, c.naming),
              std::filesystem::path("/docs") / c.owner);
  }
}

TEST(OfficeOwnerFile, TheFirstClaimHoldsTheSecondIsReadOnlyAndOnlyTheHolderRemovesIt) {
  const auto document = test::TempPath("Contract.docx");
  const auto owner = OwnerFilePath(document, OwnerNaming::Word);
  {
    OwnerFile first = OwnerFile::Claim(document, OwnerNaming::Word);
    EXPECT_FALSE(first.ReadOnly());
    ASSERT_TRUE(std::filesystem::exists(owner));
    {
      const OwnerFile second = OwnerFile::Claim(document, OwnerNaming::Word);
      EXPECT_TRUE(second.ReadOnly());
      EXPECT_FALSE(second.Owner().empty());
    }
    EXPECT_TRUE(std::filesystem::exists(owner)) << "the read-only claim removed the holder's file";
    OwnerFile moved = std::move(first);
    EXPECT_TRUE(std::filesystem::exists(owner));
  }
  EXPECT_FALSE(std::filesystem::exists(owner));
}

TEST(OfficeOwnerFile, AStaleOneIsTakenOverAForeignOneHolds) {
  const auto document = test::TempPath("Crashed.docx");
  const auto owner = OwnerFilePath(document, OwnerNaming::Word);
  // A process that ran and ended: its id names no process now.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  waitpid(gone, &status, 0);
  std::ofstream(owner) << "someone\n" << gone << "\n";
  {
    const OwnerFile claim = OwnerFile::Claim(document, OwnerNaming::Word);
    EXPECT_FALSE(claim.ReadOnly());
  }
  EXPECT_FALSE(std::filesystem::exists(owner));

  std::ofstream(owner) << "not an owner file of ours";
  {
    const OwnerFile claim = OwnerFile::Claim(document, OwnerNaming::Word);
    EXPECT_TRUE(claim.ReadOnly());
  }
  EXPECT_TRUE(std::filesystem::exists(owner));
}

}  // namespace
}  // namespace winsim::office
