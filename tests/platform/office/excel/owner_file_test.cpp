// The owner file beside an open workbook ("~$" and its whole name): there
// while it is open, and what makes a second host open the workbook
// read-only so that it cannot save over the first one's changes.
#include "excel_test_support.h"
#include "office_test_support.h"

namespace winsim::office::test {
namespace {

using ExcelOwnerFile = ExcelTest;

TEST_F(ExcelOwnerFile, ASecondHostOpensReadOnlyAndCannotSaveOverTheFirstOnesChange) {
  const auto path = TempPath("Quarterly figures.xlsx");
  std::filesystem::copy_file(Fixtures() / "sample.xlsx", path);
  const auto owner = path.parent_path() / "~$Quarterly figures.xlsx";
  ASSERT_EQ(model->Open(path), S_OK);
  EXPECT_TRUE(std::filesystem::exists(owner));
  FakeShell otherShell;
  std::unique_ptr<ObjectModel> other = excel::CreateObjectModel(otherShell);
  ASSERT_EQ(other->Open(path), S_OK);

  ASSERT_EQ(model->Save(), S_OK);
  const std::string saved = ReadBytes(path);
  // The second host's save fails as Excel's does, and leaves the first one's file.
  EXPECT_EQ(other->Save(), static_cast<HRESULT>(0x800A03EC));
  EXPECT_EQ(ReadBytes(path), saved);

  ASSERT_EQ(model->Close(u""), S_OK);
  EXPECT_FALSE(std::filesystem::exists(owner));
  ASSERT_EQ(other->CloseAll(), S_OK);
  EXPECT_FALSE(std::filesystem::exists(owner));
}

}  // namespace
}  // namespace winsim::office::test
