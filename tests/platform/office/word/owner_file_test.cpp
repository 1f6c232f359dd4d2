// The owner file beside an open document: there
// while the document is open, and what makes a second host open the
// document read-only so that it cannot save over the first one's changes.
#include "office/docx/docx_file.h"
#include "word_test_support.h"

namespace winsim::office::word::test {
namespace {

using OwnerFileTest = WordTest;

TEST_F(OwnerFileTest, ThereWhileTheDocumentIsOpenGoneOnceClosed) {
  const auto document = HandWorkedDocx("OfficeReport.docx", 1);
  const auto owner = document.parent_path() / "~$ficeReport.docx";
  ASSERT_EQ(model_->Open(document), S_OK);
  EXPECT_TRUE(std::filesystem::exists(owner));
  ASSERT_EQ(model_->Close(u""), S_OK);
  EXPECT_FALSE(std::filesystem::exists(owner));
  // Quitting with documents open leaves none behind either.
  const auto path = HandWorkedDocx("Quitting.docx", 1);
  ASSERT_EQ(model_->Open(path), S_OK);
  EXPECT_TRUE(std::filesystem::exists(path.parent_path() / "~$itting.docx"));
  model_->CloseAll();
  EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "~$itting.docx"));
}

TEST_F(OwnerFileTest, ASecondHostOpensReadOnlyAndCannotSaveOverTheFirstOnesChange) {
  const auto path = HandWorkedDocx("Shared.docx", 2);
  ASSERT_EQ(model_->Open(path), S_OK);
  FakeShell otherShell;
  std::unique_ptr<ObjectModel> other = CreateObjectModel(otherShell);
  otherShell.model = other.get();
  ASSERT_EQ(other->Open(path), S_OK);

  Active()->GetShapes()->AddTextboxAt(1, 10, 10, 50, 50);
  ASSERT_EQ(model_->Save(), S_OK);
  // The second host's save fails as Word's does, and the first one's change stays.
  EXPECT_EQ(other->Save(), E_FAIL);
  EXPECT_EQ(docx::Open(path).shapes.size(), 1u);
  // Under another name it saves, and the copy is its own.
  const auto copy = path.parent_path() / "Shared copy.docx";
  EXPECT_EQ(other->SaveAs(copy), S_OK);
  EXPECT_TRUE(std::filesystem::exists(path.parent_path() / "~$ared copy.docx"));
  EXPECT_EQ(other->Save(), S_OK);
  // Saving as the file the first host holds is refused too.
  EXPECT_EQ(other->SaveAs(path), E_FAIL);
  EXPECT_EQ(docx::Open(path).shapes.size(), 1u);

  ASSERT_EQ(model_->Close(u""), S_OK);
  EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "~$ared.docx"));
  ASSERT_EQ(other->CloseAll(), S_OK);
  EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "~$ared copy.docx"));
  otherShell.model = nullptr;
}

}  // namespace
}  // namespace winsim::office::word::test
