// Pages and sheet areas drawn to PNG (kept in the artifacts folder for a
// person to look at); a few pixels say the drawing is where the layout says.
#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"
#include "office/render/render.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"
#include "test_environment.h"

namespace winsim::office {
namespace {

std::filesystem::path Artifact(const std::string& name) {
  const char* dir = std::getenv("WINSIM_ARTIFACTS");
  return dir != nullptr ? std::filesystem::path(dir) / name : test::TempPath(name);
}

// The 0xRRGGBB of a pixel of a PNG.
unsigned Pixel(const std::filesystem::path& png, int x, int y) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const unsigned value = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  cairo_surface_destroy(s);
  return value;
}

// Page sizes anyone can write in a file: a picture past a sane size is
// refused with a clear error rather than allocated.
TEST(OfficeRender, PagePastASaneSizeIsRefused) {
  const auto file = test::WriteDocx("huge-page.docx", R"(<w:p/><w:sectPr><w:pgSz w:w="200000" w:h="200000"/></w:sectPr>)");
  model::WordDocument doc = docx::Open(file);
  const auto layout = layout::DocumentLayout::Build(doc);
  const auto png = test::TempPath("huge-page.png");
  try {
    render::RenderPage(doc, layout, 1, {}, 96.0 / 72.0, png);
    ADD_FAILURE() << "rendered";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("too large to draw"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(png));
  // The same page drawn small enough is fine.
  render::RenderPage(doc, layout, 1, {}, 0.05, png);
  EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(OfficeRender, PageShowsTextPicturesAndTransparentSeal) {
  model::WordDocument doc = docx::Open(test::Fixtures() / "sample.docx");
  // A "seal": blue with a white background made transparent, over text.
  std::string seal = test::SolidPng(20, 20, 0xFFFFFF);
  auto& shape = doc.AddPicture(seal, std::get<model::Paragraph>(doc.body[0]).id, 300, 100, 40, 40);
  shape.horizontalFrame = shape.verticalFrame = model::Frame::Page;
  shape.transparencyColor = 0xFFFFFF;
  auto& blue = doc.AddPicture(test::SolidPng(10, 10, 0x0000FF), 0, 400, 100, 40, 40);
  blue.horizontalFrame = blue.verticalFrame = model::Frame::Page;
  const auto layout = layout::DocumentLayout::Build(doc);
  const auto png = Artifact("office-docx-page1.png");
  render::RenderPage(doc, layout, 1, [&](const model::PictureData& p) { return docx::PictureBytes(doc, p); }, 1.0, png);
  EXPECT_EQ(Pixel(png, 420, 120), 0x0000FFu);  // the blue picture
  EXPECT_EQ(Pixel(png, 320, 120), 0xFFFFFFu);  // the transparent one shows the page
  // The inline red picture of the fixture, at its place in the text.
  const auto picture = layout.PositionOf(doc.Text().find(u'\x0001'));
  EXPECT_EQ(Pixel(png, static_cast<int>(picture.left + 30), static_cast<int>(picture.top + picture.height - 15)),
            0xFF0000u);
  // Some text is drawn on the first line.
  bool ink = false;
  for (int x = 90; x < 250 && !ink; ++x) ink = Pixel(png, x, 78) != 0xFFFFFFu;
  EXPECT_TRUE(ink);
  EXPECT_THROW(render::RenderPage(doc, layout, 9, {}, 1.0, png), FileError);
}

TEST(OfficeRender, SheetAreaShowsValuesAndPictures) {
  const model::Workbook book = xlsx::Open(test::Fixtures() / "sample.xlsx");
  const auto png = Artifact("office-xlsx-numbers.png");
  render::RenderSheetArea(book, 0, *model::ParseArea("A1:H10"),
                          [&](const model::PictureData& p) { return xlsx::PictureBytes(book, p); }, 96.0 / 72, png);
  // The red picture at D3 (204.75, 45 pt), 40 x 20 px.
  EXPECT_EQ(Pixel(png, static_cast<int>((204.75 + 10) * 96 / 72), static_cast<int>((45 + 5) * 96 / 72)), 0xFF0000u);
}

// A PNG of 2 x 2 pixels whose header claims width x height.
std::string ClaimingPng(std::uint32_t width, std::uint32_t height) {
  std::string png = test::SolidPng(2, 2, 0x00FF00);
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// A few bytes whose header claims 20000 x 20000 pixels (1.6 GB decoded): the
// document opens, the page shows the picture's frame without decoding it
// and the log says why, and a save keeps the picture's bytes as they came.
TEST(OfficeRender, PictureLargerThanAPagePictureIsNotDecoded) {
  const struct {
    const char* kind;
    std::string bytes;
  } kCases[] = {
      {"png", ClaimingPng(20000, 20000)},
      // Start of image, a baseline frame header of 20000 x 20000, end of image.
      {"jpeg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x4E\x20\x4E\x20\x03\x01\x22\x00\x02\x11\x01\x03"
                           "\x11\x01\xFF\xD9",
                           23)},
      // The logical screen of 20000 x 20000 and the trailer.
      {"gif", std::string("GIF89a\x20\x4E\x20\x4E\x00\x00\x00;", 14)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    model::WordDocument made = docx::Open(test::WriteDocx("claim.docx", "<w:p/>"));
    auto& shape = made.AddPicture(c.bytes, std::get<model::Paragraph>(made.body[0]).id, 100, 100, 40, 40);
    shape.horizontalFrame = shape.verticalFrame = model::Frame::Page;
    const auto saved = test::TempPath(std::string("claim-") + c.kind + ".docx");
    docx::Save(made, saved);

    model::WordDocument doc = docx::Open(saved);
    ASSERT_EQ(doc.shapes.size(), 1u);
    EXPECT_EQ(doc.shapes[0].picture.pixelWidth, 20000);
    const auto layout = layout::DocumentLayout::Build(doc);
    const auto png = Artifact(std::string("office-claiming-") + c.kind + ".png");
    ::testing::internal::CaptureStderr();
    const std::uint64_t decodedBefore = package::WorkDone(package::Work::PicturesDecoded);
    render::RenderPage(doc, layout, 1, [&](const model::PictureData& p) { return docx::PictureBytes(doc, p); }, 1.0,
                       png);
    // Logged as too large and not decoded either.
    EXPECT_EQ(package::WorkDone(package::Work::PicturesDecoded), decodedBefore);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("picture of 20000x20000 pixels is larger than a page picture may hold"), std::string::npos)
        << log;
    EXPECT_TRUE(std::filesystem::exists(png));

    doc.SetVariable("edited", u"1");
    const auto again = test::TempPath(std::string("claim-again-") + c.kind + ".docx");
    docx::Save(doc, again);
    bool kept = false;
    for (const auto& [name, bytes] : test::Entries(again)) kept = kept || (name.starts_with("word/media/") && bytes == c.bytes);
    EXPECT_TRUE(kept);
  }
}

}  // namespace
}  // namespace winsim::office
