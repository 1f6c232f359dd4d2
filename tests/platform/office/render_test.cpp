// Pages and sheet areas drawn to PNG (kept in the artifacts folder for a
// person to look at); a few pixels say the drawing is where the layout says.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/file_error.h"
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

}  // namespace
}  // namespace winsim::office
