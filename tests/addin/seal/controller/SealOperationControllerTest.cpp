// The controller's state, its small operations, the pieces it owns and the
// rendering of seal pictures.
#include <gtest/gtest.h>

#include <gdiplus/gdiplus.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>

#include "../../ui/image/TestImages.h"
#include "ThreadAdapterHost.h"

namespace {

// A host shape that counts its references.
class CountedShape : public IUnknown {
 public:
  // Refusing each interface leaves the code under test nothing to do with this shape but hold it
  // and let it go.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Only counts down and never deletes: the shape lives on the test's stack, so the count can
  // still be read after the controller has let go.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  // Starts at the test's own reference, so one further holder reads as 2 and its release brings
  // the count back to 1.
  ULONG references = 1;
};

// Each picture is 10 pixels high. The caller owns them until the vector is moved into the
// controller.
std::vector<std::unique_ptr<CImage>> Pictures(int count, int width) {
  std::vector<std::unique_ptr<CImage>> pictures;
  for (int i = 0; i < count; ++i) pictures.push_back(MakeImage(width, 10));
  return pictures;
}

// The red square covers 20 to 39 in both directions, so (0, 0) probes the white and (30, 30) the
// red. The colour order is blue, green, red, alpha, which makes {0, 0, 200, 255} an opaque red.
std::unique_ptr<CImage> WhiteSealWithRedCentre() {
  auto image = MakeImage(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      SetPixel32(*image, x, y, x >= 20 && x < 40 && y >= 20 && y < 40 ? Bgra{0, 0, 200, 255} : Bgra{255, 255, 255, 255});
  return image;
}

using seal_testing::HostKind;

// Word with one document open.
class SealOperationControllerTest : public seal_testing::ThreadAdapterTest {
 protected:
  // Runs before each test. A test that needs another host calls StartHost again in its own body.
  void SetUp() override {
    StartHost(HostKind::Word);
    OpenDocument("contract.docx");
  }

  // New for each test, because the framework builds a fixture object per test, so no mode or piece
  // carries over from one to the next.
  CSealOperationController controller_;
};

TEST_F(SealOperationControllerTest, StartsIdle) {
  EXPECT_FALSE(controller_.IsOperationArmed());
  EXPECT_EQ(controller_.GetMode(), SealMode_None);
  EXPECT_EQ(controller_.GetPagingSealType(), 0);
  EXPECT_EQ(controller_.GetPagingPageIndex(), -1);
  EXPECT_EQ(controller_.GetCursorPage(), 1);
  EXPECT_FALSE(controller_.IsHookSuspended());
  EXPECT_FALSE(controller_.IsStampInProgress());
  EXPECT_EQ(controller_.GetMenuWindow(), nullptr);
  EXPECT_FLOAT_EQ(controller_.GetMenuDue(), -1.0f);
  EXPECT_FLOAT_EQ(controller_.GetRefreshDue(), 2147483648.0f);
  EXPECT_FLOAT_EQ(controller_.GetRefreshPeriod(), 0.0f);
  EXPECT_EQ(controller_.GetCurrentPieceImage(), nullptr);
  // The same address twice: within a thread the accessor hands out one lasting controller, not a
  // new one per call.
  EXPECT_EQ(&GetThreadSealController(), &GetThreadSealController());
}

// Each row runs begin and then reset on the same controller, so a row also starts from whatever
// the previous reset left behind.
TEST_F(SealOperationControllerTest, ModesArmAtOnceAndReset) {
  struct Row {
    void (CSealOperationController::*begin)();
    std::int32_t mode;
    std::int32_t pageIndex;
  };
  const Row rows[] = {{&CSealOperationController::BeginSingleSeal, SealMode_SingleSeal, -1},
                      {&CSealOperationController::BeginPagingSeal, SealMode_PagingSeal, 0},
                      {&CSealOperationController::BeginQRCodeSeal, SealMode_QRCodeSeal, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    // A leftover target from an earlier operation; without it the zero right edge checked after
    // begin would prove nothing.
    controller_.SetTargetPageRect(RectF(1, 2, 3, 4));
    // Set before begin, since begin must keep the chosen cut: the single and QR rows still read 1
    // after the reset, and the cross-page row reads 0.
    controller_.SetPagingSealType(1);
    (controller_.*row.begin)();
    EXPECT_TRUE(controller_.IsOperationArmed());
    EXPECT_EQ(controller_.GetMode(), row.mode);
    EXPECT_EQ(controller_.IsPagingSealMode(), row.mode == SealMode_PagingSeal);
    EXPECT_EQ(controller_.IsSingleSealMode(), row.mode == SealMode_SingleSeal);
    EXPECT_EQ(controller_.IsQRCodeSealMode(), row.mode == SealMode_QRCodeSeal);
    EXPECT_EQ(controller_.GetPagingPageIndex(), row.pageIndex);
    EXPECT_EQ(controller_.GetTargetPageRect().right, 0.0f);
    controller_.ResetOperation();
    EXPECT_FALSE(controller_.IsOperationArmed());
    // Only a cross-page operation forgets its cut.
    EXPECT_EQ(controller_.GetPagingSealType(), row.mode == SealMode_PagingSeal ? 0 : 1);
  }
}

// Excel comes first because the list must still be full when the Writer host begins; the other way
// round, an empty list would hide the difference between the hosts.
TEST_F(SealOperationControllerTest, PlacedShapesAreForgottenInWordLikeHostsOnly) {
  CountedShape shape;
  controller_.GetPlacedShapes().emplace_back(&shape);
  // The list's smart pointer took a reference of its own: 1 for the test, 1 for the list.
  EXPECT_EQ(shape.references, 2u);
  StartHost(HostKind::Excel);
  controller_.BeginSingleSeal();
  EXPECT_EQ(controller_.GetPlacedShapes().size(), 1u);
  StartHost(HostKind::WpsWriter);
  controller_.BeginSingleSeal();
  EXPECT_TRUE(controller_.GetPlacedShapes().empty());
  EXPECT_EQ(shape.references, 1u) << "forgotten, not deleted";
}

// The current piece points into the list the controller owns, so replacing the list must drop the
// selection or it would point at a freed picture.
TEST_F(SealOperationControllerTest, PiecesBelongToTheController) {
  auto first = Pictures(2, 10);
  controller_.SetPagingSealParts({RectF(0, 0, 0.5f, 0), RectF(0.5f, 0, 0.5f, 0)}, std::move(first));
  // A piece of the first set is selected here so that the null after the second set shows a real
  // change.
  ASSERT_TRUE(controller_.SelectPieceImage(1));
  auto second = Pictures(3, 10);
  // Taken before the move. Moving the vector hands over the pictures without relocating them, so
  // this address still identifies the middle piece.
  CImage* secondMiddle = second[1].get();
  controller_.SetPagingSealParts({RectF(0, 0, 0.3f, 0), RectF(0.3f, 0, 0.3f, 0), RectF(0.6f, 0, 0.4f, 0)},
                                 std::move(second));
  EXPECT_EQ(controller_.GetCurrentPieceImage(), nullptr);
  EXPECT_EQ(controller_.GetPieceImages().size(), 3u);
  EXPECT_EQ(controller_.GetPieceRects().size(), 3u);
  EXPECT_TRUE(controller_.SelectPieceImage(1));
  EXPECT_EQ(controller_.GetCurrentPieceImage(), secondMiddle);
  EXPECT_FALSE(controller_.SelectPieceImage(3)) << "an index past the pieces";
  // A failed selection clears the current piece instead of keeping the previous one, so callers
  // cannot go on with a stale piece.
  EXPECT_EQ(controller_.GetCurrentPieceImage(), nullptr);
  EXPECT_FALSE(controller_.SelectPieceImage(-1));
  controller_.ClearPieceImages();
  EXPECT_TRUE(controller_.GetPieceImages().empty());
}

// 0.5 has an exact binary form, so the stored ratios can be compared for equality without a
// tolerance.
TEST_F(SealOperationControllerTest, RatiosOfTheHalves) {
  controller_.SetPagingSealParts({RectF(0, 0, 0.5f, 0), RectF(0.5f, 0, 0.5f, 0)}, Pictures(2, 10));
  SES_ESealInfo2 record;
  controller_.StorePagingSealRatios(record);
  EXPECT_EQ(record.uPagingSealParts, 2u);
  EXPECT_EQ(record.PagingSealPartRatio, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(SealOperationControllerTest, PreparedPiecesReplaceTheCutOnes) {
  controller_.SetPagingSealParts({RectF(0, 0, 0.5f, 0), RectF(0.5f, 0, 0.5f, 0)}, Pictures(2, 10));
  controller_.SelectPieceImage(0);
  // Kept for its address only. Preparing replaces the picture, so this pointer must not be
  // followed afterwards.
  const CImage* cut = controller_.GetCurrentPieceImage();
  SES_ESealInfo2 record;
  controller_.PreparePagingSealPieces(record);
  EXPECT_NE(controller_.GetPieceImages()[0].get(), cut);
  // The selection moves along to the new picture at the same index; it is neither cleared nor left
  // on the replaced one.
  EXPECT_EQ(controller_.GetCurrentPieceImage(), controller_.GetPieceImages()[0].get());
}

// The first and last worksheets are protected and the middle one is not, so flags that were
// shifted or reversed around the chart sheet, or cut short, would be noticed.
TEST_F(SealOperationControllerTest, ProtectionOfEveryWorksheet) {
  StartHost(HostKind::Excel);
  OpenWorkbook();
  ASSERT_TRUE(Adapter().ProtectWorksheet(Adapter().FindWorksheetByName(u"Sheet1").Get()));
  ASSERT_TRUE(Adapter().ProtectWorksheet(Adapter().FindWorksheetByName(u"Data").Get()));
  controller_.SaveProtectionState();
  EXPECT_EQ(controller_.GetProtectionStateRecord().flags, (std::vector<bool>{true, false, true}))
      << "Sheet1, Row and Data: every worksheet, the chart sheet not";
  // The saved flags go by position, so they mean something only together with the document they
  // were read from.
  EXPECT_EQ(controller_.GetProtectedDocument(), Adapter().GetActiveDocumentPtr());
}

TEST_F(SealOperationControllerTest, AtomizationPowerInSinglePrecision) {
  struct Row {
    float strength;
    std::uint8_t power;
  };
  // The expected power is a tenth of the strength, rounded up and kept in eight bits: 31 gives 3.1
  // and so 4, while 2560 gives 256, which wraps to 0, and 2570 wraps to 1. The 30 row must stay at
  // 3, so an inexact tenth must not push the quotient just above it.
  const Row rows[] = {{0, 0}, {25, 3}, {30, 3}, {29, 3}, {31, 4}, {2550, 255}, {2560, 0}, {2570, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.strength);
    SES_ESealInfo2 current;
    current.SealAtomizePower = row.strength;
    EXPECT_EQ(CSealOperationController::AtomizationPowerFor(current), row.power);
    // The older record type goes through its own overload, which must agree with the current one
    // on each row.
    SES_ESealInfo1 legacy;
    legacy.SealAtomizePower = row.strength;
    EXPECT_EQ(CSealOperationController::AtomizationPowerFor(legacy), row.power);
  }
}

// A record left at its defaults counts as valid, so no mark is expected here.
TEST_F(SealOperationControllerTest, RenderedPictureOfAValidSeal) {
  const auto source = WhiteSealWithRedCentre();
  SES_ESealInfo2 record;
  std::unique_ptr<CImage> out;
  ASSERT_TRUE(controller_.RenderSealPicture(*source, record, out));
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out.get(), source.get());
  EXPECT_EQ(GetPixel32(*out, 0, 0)[3], 0) << "white becomes transparent";
  // Away from the white, both colour and opacity must come through unchanged.
  EXPECT_EQ(GetPixel32(*out, 30, 30), (Bgra{0, 0, 200, 255}));
  EXPECT_EQ(GetPixel32(*source, 0, 0), (Bgra{255, 255, 255, 255})) << "the source is not changed";
}

// Both pictures come from one source and the records differ only in the validity flag, so a
// differing pixel can only come from the mark. One is enough: where the mark sits and how it looks
// are left open.
TEST_F(SealOperationControllerTest, RenderedPictureOfAnInvalidSealCarriesTheMark) {
  const auto source = WhiteSealWithRedCentre();
  SES_ESealInfo2 valid;
  SES_ESealInfo2 invalid;
  invalid.IsSealValid = false;
  std::unique_ptr<CImage> plain;
  std::unique_ptr<CImage> marked;
  controller_.RenderSealPicture(*source, valid, plain);
  controller_.RenderSealPicture(*source, invalid, marked);
  int differing = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) differing += GetPixel32(*plain, x, y) != GetPixel32(*marked, x, y) ? 1 : 0;
  EXPECT_GT(differing, 0);
}

TEST_F(SealOperationControllerTest, RecordPictureFromItsBytes) {
  // The add-in starts GDI+ when it connects; encoding needs it.
  const Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  SES_ESealInfo2 record;
  const auto source = WhiteSealWithRedCentre();
  // Encodes the picture into the record and sets the length with it; the 60 pixel width after
  // decoding shows the round trip.
  ASSERT_TRUE(record.SetImageBuffer(*source));
  EXPECT_EQ(record.uImageBufferLength, record.ImageBuffer.size());
  const auto decoded = record.LoadImage();
  ASSERT_FALSE(decoded->IsNull());
  EXPECT_EQ(decoded->GetWidth(), 60);
  std::unique_ptr<CImage> out;
  ASSERT_TRUE(controller_.RenderRecordPicture(record, out));
  EXPECT_EQ(out->GetHeight(), 60);

  // Three bytes that form no picture: the rendering has to answer false, whatever length the
  // record states.
  record.ImageBuffer = {1, 2, 3};
  record.uImageBufferLength = 1000000;  // claims more than it holds
  EXPECT_FALSE(controller_.RenderRecordPicture(record, out));
  Gdiplus::GdiplusShutdown(token);
}

// A picture shape and its record differ in one part of the name: WLSI&A1_003 is looked up as
// WLSD&A1_003. The record's own name finds nothing, although the store holds exactly that id.
TEST_F(SealOperationControllerTest, SealEntryOfAPictureShape) {
  auto record = std::make_unique<SES_ESealInfo2>();
  record->DataId = "WLSD&A1_003";
  // Taken before the record moves into the store, which owns it from then on; the lookup must
  // answer this very object.
  SES_ESealInfo* entered = record.get();
  GetThreadSealInfoStore().AddSealInfo(std::move(record));
  EXPECT_EQ(controller_.FindSealEntryForShape("WLSI&A1_003"), entered);
  EXPECT_EQ(controller_.FindSealEntryForShape("WLSD&A1_003"), nullptr) << "no WLSI in the name";
  EXPECT_EQ(controller_.FindSealEntryForShape("WLSI&A1_004"), nullptr);
  // The store belongs to the thread, not the fixture, so a record left in it would be visible to
  // later tests.
  GetThreadSealInfoStore().RemoveDocumentSeals();
}

}  // namespace
