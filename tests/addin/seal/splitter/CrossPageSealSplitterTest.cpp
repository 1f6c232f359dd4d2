// The cross-page seal's cuts, the refusal of cuts that give no usable
// pieces, and the order of the stamped pictures.
#include <gtest/gtest.h>

#include <foundation/bridge/MVUILayer.h>
#include <foundation/settings/SealConfig.h>
#include <seal/splitter/CrossPageSealSplitter.h>

#include "../../ui/image/TestImages.h"
#include "dialoglib/DialogLibTesting.h"

namespace {

// The settings that choose a cut. With the defaults none is switched on, which is itself a case:
// the splitter has to refuse it.
struct Cut {
  bool halves = false;
  bool equal = false;
  bool firstChild = false;
  int firstValue = 0;
};

// Writes all four values every time. The settings are shared, so a value left over from an earlier
// row would otherwise change the next cut.
void UseCut(const Cut& cut) {
  CSealConfig& settings = GetSealSettings();
  settings.SetIsSplitHalf(cut.halves ? 1 : 0);
  settings.SetIsSingleSide(cut.equal ? 1 : 0);
  settings.SetIsOnePageChildFirst(cut.firstChild ? 1 : 0);
  settings.SetFirstValue(cut.firstValue);
}

class CrossPageSealSplitterTest : public ::testing::Test {
 protected:
  // The dialog library and its answers are in place before the UI layer starts. The recorded calls
  // are cleared after that, so that calls made during start-up do not count as prompts of the
  // test.
  void SetUp() override {
    dialoglib::testing::InstallDialogLibrary();
    dialoglib::testing::WriteAnswersText("{}");
    ASSERT_EQ(0, GetThreadInstance().InitUILayer());
    dialoglib::testing::ClearCalls();
    picture_ = MakeImage(200, 50, Rows::BottomUp, 24);
  }

  // Counts by the exact text, so that a different message box is not taken for a refusal.
  std::size_t CannotSplitPrompts() const {
    std::size_t count = 0;
    for (const auto& call : dialoglib::testing::CallsOf("ShowMessageDlg"))
      count += call["args"]["text"].asString() == "骑缝章参数无法分割印章！" ? 1 : 0;
    return count;
  }

  std::unique_ptr<CImage> picture_;
};

void ExpectPieces(const CCrossPageSealSplitter& splitter, const std::vector<std::pair<float, float>>& expected,
                  int pictureWidth) {
  const auto& rects = splitter.GetPieceRects();
  const auto& images = splitter.GetPieceImages();
  // The sizes are asserted before the loop, which indexes both lists by the expected count and
  // would run past the end of a shorter one.
  ASSERT_EQ(rects.size(), expected.size());
  ASSERT_EQ(images.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rects[i].left, expected[i].first, 1e-6);
    EXPECT_NEAR(rects[i].right, expected[i].second, 1e-6);
    // Only left and right carry the cut, as shares of the width from 0 to 1; top and bottom stay 0
    // although each piece has the full height.
    EXPECT_EQ(rects[i].top, 0.0f);
    EXPECT_EQ(rects[i].bottom, 0.0f);
    // The source picture has 24 bits per pixel, so the pieces are converted while they are cut.
    EXPECT_EQ(images[i]->GetBPP(), 32);
    EXPECT_EQ(images[i]->GetHeight(), 50);
    // Whole pixels, truncated: a float width a hair under 60 gives 59.
    const float exact = (expected[i].second - expected[i].first) * static_cast<float>(pictureWidth);
    // For an exact width of 60 the bounds are 60.01 and 58.99, so 60 and 59 pass while 58 and 61
    // fail.
    EXPECT_LE(images[i]->GetWidth(), exact + 0.01f);
    EXPECT_GT(images[i]->GetWidth(), exact - 1.01f);
  }
}

TEST_F(CrossPageSealSplitterTest, Cuts) {
  struct Row {
    const char* name;
    Cut cut;
    std::uint32_t pages;
    std::vector<std::pair<float, float>> pieces;
  };
  // With 40 percent for the first page, the other 60 are shared by the remaining two, 0.3 each,
  // giving cuts at 0.4 and 0.7. On a single page only the first piece is made and the rest of the
  // picture is left out. The first row also switches on equal pieces, which shows that halves take
  // precedence: two pieces for three pages, not three.
  const Row rows[] = {
      {"halves", {.halves = true, .equal = true}, 3, {{0.0f, 0.5f}, {0.5f, 1.0f}}},
      {"equal, 4 pages", {.equal = true}, 4, {{0.0f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}}},
      {"first child 40, 3 pages", {.firstChild = true, .firstValue = 40}, 3, {{0.0f, 0.4f}, {0.4f, 0.7f}, {0.7f, 1.0f}}},
      {"first child, one page", {.firstChild = true, .firstValue = 40}, 1, {{0.0f, 0.4f}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UseCut(row.cut);
    CCrossPageSealSplitter splitter(row.pages, picture_.get());
    ASSERT_TRUE(splitter.Split());
    EXPECT_EQ(splitter.IsSplitHalf(), row.cut.halves);
    ExpectPieces(splitter, row.pieces, 200);
  }
  EXPECT_EQ(CannotSplitPrompts(), 0u);
}

TEST_F(CrossPageSealSplitterTest, CutsThatGiveNoUsablePiecesAreRefused) {
  struct Row {
    const char* name;
    Cut cut;
    std::uint32_t pages;
  };
  // A first value of 100 leaves nothing for pages 2 and 3, and 1000 equal pieces of a 200 pixel
  // picture would be 0.2 pixel wide each.
  const Row rows[] = {
      {"no cut setting on", {}, 3},
      {"equal over no pages", {.equal = true}, 0},
      {"first piece of no width", {.firstChild = true, .firstValue = 0}, 3},
      {"later pieces of no width", {.firstChild = true, .firstValue = 100}, 3},
      {"first piece past the picture", {.firstChild = true, .firstValue = 150}, 3},
      {"negative first piece", {.firstChild = true, .firstValue = -20}, 3},
      {"pieces narrower than a pixel", {.equal = true}, 1000},
  };
  std::size_t refusals = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UseCut(row.cut);
    CCrossPageSealSplitter splitter(row.pages, picture_.get());
    EXPECT_FALSE(splitter.Split());
    EXPECT_TRUE(splitter.GetPieceRects().empty());
    EXPECT_TRUE(splitter.GetPieceImages().empty());
    // The calls are not cleared between rows, so the total must grow by exactly one per row: a
    // refusal without a prompt fails, and so does one with two.
    EXPECT_EQ(CannotSplitPrompts(), ++refusals);
  }
}

TEST_F(CrossPageSealSplitterTest, PiecesAreHandedOverOnce) {
  UseCut({.equal = true});
  CCrossPageSealSplitter splitter(2, picture_.get());
  ASSERT_TRUE(splitter.Split());
  auto taken = splitter.TakePieceImages();
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_TRUE(splitter.GetPieceImages().empty());
  // A second cut replaces the rectangles and makes new pictures.
  ASSERT_TRUE(splitter.Split());
  EXPECT_EQ(splitter.GetPieceImages().size(), 2u);
}

TEST(PagingSealPlan, HalvesRideEveryPageBoundary) {
  // Three pages: page 1 the left half; page 2 the right half, then the left
  // half; page 3 the right half only. Four pictures, parts 0 to 3.
  const auto plan = PlanPagingSealPlacements(kPagingSealTypeHalves, 3, 2, 0);
  ASSERT_EQ(plan.size(), 4u);
  // The part number counts the pictures through the document, while the piece says which half is
  // shown, so piece 0 comes back as part 2. The left half sits on the right edge of its page and
  // the right half on the left edge of the next, so that they meet at the boundary.
  const PagingSealPlacement expected[] = {
      {1, 0, 0, true, 0}, {2, 1, 1, false, 0}, {2, 0, 2, true, 1}, {3, 1, 3, false, 0}};
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan[i].page, expected[i].page);
    EXPECT_EQ(plan[i].piece, expected[i].piece);
    EXPECT_EQ(plan[i].part, expected[i].part);
    EXPECT_EQ(plan[i].rightEdge, expected[i].rightEdge);
    EXPECT_EQ(plan[i].ratioPiece, expected[i].ratioPiece);
    // The piece must be recoverable from the part number and the piece count alone: of 2 pieces,
    // part 2 is piece 0 and part 3 is piece 1.
    EXPECT_EQ(PieceOfPart(plan[i].part, 2), plan[i].piece);
  }
  const auto five = PlanPagingSealPlacements(kPagingSealTypeHalves, 5, 2, 0);
  // Each boundary between pages takes two pictures, so 5 pages with 4 boundaries need 8.
  ASSERT_EQ(five.size(), 8u);
  for (const PagingSealPlacement& placement : five) EXPECT_EQ(PieceOfPart(placement.part, 2), placement.piece);
}

TEST(PagingSealPlan, OtherCutsPutOnePiecePerPage) {
  const auto plan = PlanPagingSealPlacements(kPagingSealTypePieces, 5, 5, 0);
  ASSERT_EQ(plan.size(), 5u);
  EXPECT_EQ(plan[4].page, 5);
  EXPECT_EQ(plan[4].piece, 4);
  EXPECT_EQ(plan[4].ratioPiece, 4);
  EXPECT_TRUE(plan[4].rightEdge);
  // Pages past the last piece get no picture.
  EXPECT_EQ(PlanPagingSealPlacements(kPagingSealTypePieces, 7, 5, 0).size(), 5u);
  // With fewer pages than pieces, the pages set the limit. A single page has no boundary to ride,
  // yet halves still give it one picture.
  EXPECT_EQ(PlanPagingSealPlacements(kPagingSealTypePieces, 1, 5, 0).size(), 1u);
  EXPECT_EQ(PlanPagingSealPlacements(kPagingSealTypeHalves, 1, 2, 0).size(), 1u);
  EXPECT_TRUE(PlanPagingSealPlacements(kPagingSealTypeNone, 3, 3, 0).empty());
  // Halves need both pieces, so with just one the plan is empty, not partly filled.
  EXPECT_TRUE(PlanPagingSealPlacements(kPagingSealTypeHalves, 3, 1, 0).empty());
  // With no pieces there is nothing to map to, and the answer is -1; a remainder by 0 would be
  // undefined.
  EXPECT_EQ(PieceOfPart(3, 0), -1);
}

}  // namespace
