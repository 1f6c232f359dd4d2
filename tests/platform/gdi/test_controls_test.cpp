// The GDI stand-in's call log and "the n-th call fails" faults: the answer a
// planned fault gives for each kind of entry, and that the log holds the
// caller's calls only.
#include <string>
#include <utility>
#include <vector>

#include "PictureSamples.h"
#include "atlimage/CImage.h"
#include "gdi_test_support.h"
#include "win32/kernel.h"
#include "winsim/gdi_testing.h"

namespace {

namespace testing = winsim::gdi::testing;
using gdi_test::Stream;

// Starts each test with an empty call log and no planned faults, both of which are state shared
// through the testing namespace.
class GdiTestControls : public gdi_test::GdiplusTest {
 protected:
  void SetUp() override {
    GdiplusTest::SetUp();
    // Cleared after the base set-up, so the log starts empty for the test body.
    testing::ClearCalls();
    testing::ClearFaults();
  }
  void TearDown() override {
    // Faults go first, before the base tear-down. One planned to last, like the
    // CreateFontIndirectW fault below, would otherwise still be in force there and in later tests.
    testing::ClearFaults();
    GdiplusTest::TearDown();
  }

  // Reduces the log to name and outcome, in call order, so that a test can compare the whole
  // sequence at once.
  static std::vector<std::pair<std::string, bool>> Logged() {
    std::vector<std::pair<std::string, bool>> logged;
    for (const auto& call : testing::Calls()) logged.emplace_back(call.function, call.succeeded);
    return logged;
  }
};

std::uint32_t Red(int, int) { return 0xFFFF0000; }

TEST_F(GdiTestControls, TheNthCallOfAHandleEntryFailsWithThePlannedLastError) {
  // Counting starts at the next call: the first CreateCompatibleDC succeeds, the second fails and
  // the third succeeds again. The final argument true in the next plan makes that fault persist
  // from its first call onward.
  testing::FailCall("CreateCompatibleDC", 2, ERROR_NOT_ENOUGH_MEMORY);
  testing::FailCall("CreateFontIndirectW", 1, ERROR_INVALID_PARAMETER, true);
  HDC first = CreateCompatibleDC(nullptr);
  // Resets the last error, so the code read below must come from the planned failure.
  SetLastError(0);
  HDC second = CreateCompatibleDC(nullptr);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
  HDC third = CreateCompatibleDC(nullptr);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, third) << "a one-time fault is used up";
  DeleteDC(first);
  DeleteDC(third);

  LOGFONTW font{};
  font.lfHeight = 12;
  EXPECT_EQ(nullptr, CreateFontIndirectW(&font));
  EXPECT_EQ(nullptr, CreateFontIndirectW(&font)) << "from then on";
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  HFONT made = CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Sans");
  EXPECT_NE(nullptr, made) << "CreateFontW's own font is not a call of CreateFontIndirectW";
  DeleteObject(made);

  // DeleteDC, CreateFontW and DeleteObject were called too, but the expected log has no entries
  // for them.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"CreateCompatibleDC", true},   {"CreateCompatibleDC", false},  {"CreateCompatibleDC", true},
      {"CreateFontIndirectW", false}, {"CreateFontIndirectW", false}};
  EXPECT_EQ(expected, Logged());
}

TEST_F(GdiTestControls, PicturesFailWithThePlannedCodeAndTheirInnerCallsAreNotLogged) {
  const Stream png(picture_samples::Png(picture_samples::Pattern(3, 2, Red)));
  CImage image;
  ASSERT_EQ(S_OK, image.Load(png.stream));
  EXPECT_EQ(testing::CallsOf("CreateDIBSection").size(), 0u) << "the section CImage::Load makes is its own";

  testing::FailCall("CImage::Save", 1, E_OUTOFMEMORY);
  testing::FailCall("Image::Save", 1, Gdiplus::Win32Error);
  // The count covers FromStream calls alone, so the first one below still yields a picture and the
  // second returns null.
  testing::FailCall("Image::FromStream", 2, 0);
  Stream out;
  EXPECT_EQ(E_OUTOFMEMORY, image.Save(out.stream, Gdiplus::ImageFormatPNG));
  EXPECT_EQ(S_OK, image.Save(out.stream, Gdiplus::ImageFormatPNG));

  // Load has already read the stream, so it is rewound before FromStream reads it again.
  png.Rewind();
  Gdiplus::Image* picture = Gdiplus::Image::FromStream(png.stream, FALSE);
  ASSERT_NE(nullptr, picture);
  const CLSID pngEncoder = gdi_test::PngEncoder();
  Stream saved;
  EXPECT_EQ(Gdiplus::Win32Error, picture->Save(saved.stream, &pngEncoder));
  EXPECT_EQ(Gdiplus::Win32Error, picture->GetLastStatus());
  EXPECT_EQ(Gdiplus::Ok, picture->Save(saved.stream, &pngEncoder));
  delete picture;
  png.Rewind();
  EXPECT_EQ(nullptr, Gdiplus::Image::FromStream(png.stream, FALSE));

  // Failed calls are logged as well as successful ones, in the order the test made them.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"CImage::Load", true},      {"CImage::Save", false}, {"CImage::Save", true},      {"Image::FromStream", true},
      {"Image::Save", false},      {"Image::Save", true},   {"Image::FromStream", false}};
  EXPECT_EQ(expected, Logged());
}

}  // namespace
