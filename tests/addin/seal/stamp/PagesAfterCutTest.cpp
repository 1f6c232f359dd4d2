// A cross-page seal on a document whose pages change after the seal was
// cut: the pieces follow the pages the document has when they go in, and a
// document that still changes while they go in keeps no piece at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>
#include <seal/stamp/HostArguments.h>
#include <seal/start/SealOperationStart.h>
#include <seal/store/SealInfoStore.h>
#include <ui/progress/ProgressWindow.h>
#include <winsim/testing.h>

#include "StampFixture.h"
#include "dialoglib/DialogLibTesting.h"

namespace {

using stamp_testing::kSealCode;
using stamp_testing::StampTest;
using winsim::com::Ptr;

// The seal's width on the page: 40 mm.
constexpr float kSealWidthPoints = 113.0f;

struct PiecePlace {
  int page;
  bool rightEdge;
  float widthShare;  // of the whole seal
};

class PagesAfterCutTest : public StampTest {
 protected:
  Ptr<Word::_Document> Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }

  // The pages as the host lays the document out now (not the count the
  // add-in keeps).
  long LaidOutPages() {
    VARIANT pages = Document()->GetRange()->GetInformation(4);
    const long count = pages.lVal;
    VariantClear(&pages);
    return count;
  }

  // Types into the body through the host's own window procedure until the
  // document has one page more: the host changing the text while the
  // placement waits for the click.
  void GrowByOnePage(WNDPROC hostProcedure) {
    const long before = LaidOutPages();
    for (int typed = 0; typed < 40000 && LaidOutPages() == before; typed += 100)
      for (int i = 0; i < 100; ++i) CallWindowProcW(hostProcedure, DocumentWindow(), WM_CHAR, u'x', 0);
    ASSERT_EQ(before + 1, LaidOutPages());
  }

  void StartPagingSeal(const Json::Value& options) {
    Json::Value answers = Answers();
    answers["pagingOptions"] = options;
    dialoglib::testing::WriteAnswers(answers);
    HWND hostWindow = nullptr;
    StartSealOperation(SealMode_PagingSeal, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsPagingSealMode()) << ::testing::PrintToString(ShownPrompts());
  }

  std::vector<std::u16string> ShapeNames() {
    std::vector<std::u16string> names;
    const auto shapes = Document()->GetShapes();
    for (long i = 1; i <= shapes->GetCount(); ++i) names.push_back(shapes->GetItem(i)->GetName());
    return names;
  }

  void ClickOnFirstPage() {
    const POINT at = PointOnFirstPage();
    ClickAt(at.x, at.y);
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  }
};

Json::Value Options(const char* cut, int firstValue = 0) {
  Json::Value options(Json::objectValue);
  options["IsSplitHalf"] = 0;
  options["IsSingleSide"] = 0;
  options["IsOnePageChildFirst"] = 0;
  options[cut] = 1;
  if (firstValue != 0) options["FirstValue"] = firstValue;
  return options;
}

// The three-page document gains a fourth page between the cut and the
// click: every cut puts its pieces on all four pages, the record's ratios
// describe the pieces placed, and the seal verifies.
TEST_F(PagesAfterCutTest, APageAddedAfterTheCutGetsItsPiece) {
  struct Case {
    const char* name;
    Json::Value options;
    std::vector<PiecePlace> pieces;  // by part number
    std::vector<float> ratios;
  };
  const Case cases[] = {
      {"equal pieces",
       Options("IsSingleSide"),
       {{1, true, 0.25f}, {2, true, 0.25f}, {3, true, 0.25f}, {4, true, 0.25f}},
       {0.25f, 0.25f, 0.25f, 0.25f}},
      {"first piece 40 %",
       Options("IsOnePageChildFirst", 40),
       {{1, true, 0.4f}, {2, true, 0.2f}, {3, true, 0.2f}, {4, true, 0.2f}},
       {0.4f, 0.2f, 0.2f, 0.2f}},
      {"halves",
       Options("IsSplitHalf"),
       {{1, true, 0.5f}, {2, false, 0.5f}, {2, true, 0.5f}, {3, false, 0.5f}, {3, true, 0.5f}, {4, false, 0.5f}},
       {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThreePageDocument();
    StartPagingSeal(c.options);
    GrowByOnePage(GetThreadSealController().GetSavedWindowProc());
    ClearPrompts();
    ClickOnFirstPage();
    EXPECT_EQ(std::vector<std::string>{}, ShownPrompts());

    const std::vector<std::u16string> names = ShapeNames();
    ASSERT_EQ(c.pieces.size() + 2, names.size()) << "the text box, every piece and the record";
    const auto document = Document();
    const float pageWidth = document->GetPageSetup()->GetPageWidth();
    for (std::size_t part = 0; part < c.pieces.size(); ++part) {
      SCOPED_TRACE(part);
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "_%.3d", static_cast<int>(part));
      const std::u16string name = u"WLSI&S1101080000001_001" + std::u16string(suffix, suffix + 4);
      ASSERT_EQ(name, names[part + 1]);
      const auto piece = document->GetShapes()->GetItem(name);
      EXPECT_EQ(c.pieces[part].page, seal_stamp::LongOf(piece->GetAnchor()->GetInformation(3)));
      if (c.pieces[part].rightEdge) {
        EXPECT_NEAR(pageWidth, piece->GetLeft() + piece->GetWidth(), 1.0f);
      } else {
        EXPECT_NEAR(0.0f, piece->GetLeft(), 0.5f);
      }
      EXPECT_NEAR(kSealWidthPoints * c.pieces[part].widthShare, piece->GetWidth(), 1.0f);
    }

    SES_ESealInfo2 record;
    ASSERT_TRUE(record.Load(document->GetShapes()->GetItem(names.back())->GetTextFrame()->GetTextRange()->GetText()));
    ASSERT_EQ(c.ratios.size(), record.PagingSealPartRatio.size());
    for (std::size_t i = 0; i < c.ratios.size(); ++i) EXPECT_NEAR(c.ratios[i], record.PagingSealPartRatio[i], 1e-4f);
    EXPECT_EQ(4, record.CurrentPage);

    dialoglib::testing::ClearCalls();
    EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
    const auto batch = dialoglib::testing::CallsOf("BatchVerificationDlg");
    ASSERT_EQ(1u, batch.size());
    ASSERT_EQ(1u, batch[0]["args"]["seals"].size());
    EXPECT_EQ(0, batch[0]["args"]["seals"][0]["VerifyResult"].asInt());
    TearDown();
    SetUp();
  }
}

// A window of the test whose one message types a page's worth of text into
// the document: let through between two pages of the stamp, it moves text
// onto a page that has no piece.
constexpr UINT kTypeAPage = WM_APP + 19;

LRESULT TypingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTypeAPage) return DefWindowProcW(window, message, wParam, lParam);
  const auto target = reinterpret_cast<HWND>(wParam);
  for (int i = 0; i < static_cast<int>(lParam); ++i) SendMessageW(target, WM_CHAR, u'x', 0);
  return 0;
}

// Pages that appear while the pieces go in: the stamp fails as a whole,
// with the format prompt, and leaves the document as it was.
TEST_F(PagesAfterCutTest, PagesAppearingWhileThePiecesGoInLeaveNoPiece) {
  const Json::Value cuts[] = {Options("IsSplitHalf"), Options("IsSingleSide")};
  for (const Json::Value& options : cuts) {
    SCOPED_TRACE(options.toStyledString());
    OpenThreePageDocument();
    StartPagingSeal(options);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TypingWindowProc;
    windowClass.lpszClassName = u"PagesAfterCutTyping";
    RegisterClassExW(&windowClass);
    HWND typing = CreateWindowExW(0, u"PagesAfterCutTyping", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, typing);
    winsim::testing::PumpMessages();
    // Enough text for more than a page wherever the selection stands.
    ASSERT_TRUE(PostMessageW(typing, kTypeAPage, reinterpret_cast<WPARAM>(DocumentWindow()), 8000));

    ClearPrompts();
    ClickOnFirstPage();
    EXPECT_EQ(std::vector<std::string>{"骑缝章盖章失败，请检查文档格式！"}, ShownPrompts());
    EXPECT_LT(3, LaidOutPages()) << "the text went in while the pieces did";
    EXPECT_EQ(1u, ShapeNames().size()) << "only the user's text box is left";
    EXPECT_EQ(-1, Document()->GetProtectionType());
    EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo(std::string("WLSD&") + kSealCode + "_001"));
    EXPECT_EQ(nullptr, GetProgressWindow());
    DestroyWindow(typing);
    TearDown();
    SetUp();
  }
}

}  // namespace
