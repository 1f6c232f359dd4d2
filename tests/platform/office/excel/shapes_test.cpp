// Shapes as the add-in places a seal: added, set up, moved, ordered and
// deleted, then saved and read back (by the engine and by openpyxl); and
// sheet protection guarding them.
#include <cstdlib>

#include "excel_test_support.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"

namespace winsim::office::test {
namespace {

constexpr HRESULT kExcelError = static_cast<HRESULT>(0x800A03EC);

class ExcelShapes : public ExcelTest {
 protected:
  std::filesystem::path Png() {
    const auto png = TempPath("seal.png");
    WriteBytes(png, SolidPng(40, 40, 0xFF0000));
    return png;
  }
  // Closes the active workbook and opens the file again in the same host.
  void Reopen(const std::filesystem::path& file) {
    ActiveBook()->DoClose(Var(LONG{0}));
    ASSERT_EQ(model->Open(file), S_OK);
  }
};

TEST_F(ExcelShapes, AStampedWorkbookKeepsItsShapesWhenSavedAndReopened) {
  OpenCopy(Fixtures() / "sample.xlsx");
  auto shapes = Worksheet(1)->GetShapes();
  ASSERT_EQ(shapes->GetCount(), 1);
  // As the add-in sets a seal picture up.
  auto seal = shapes->DoAddPicture(Png().u16string(), 0, -1, 300.5f, 200.25f, 56.7f, 56.7f);
  EXPECT_EQ(seal->GetType(), Excel::msoPicture);
  seal->PutName(u"WLSI_0001_1");
  seal->GetPictureFormat()->PutTransparencyColor(0xFFFFFF);
  seal->PutLockAspectRatio(Excel::msoFalse);
  seal->PutWidth(60);
  seal->PutHeight(40);
  seal->DoZOrder(Excel::msoBringToFront);
  auto data = shapes->DoAddTextbox(Excel::msoTextOrientationHorizontal, 0, 0, 1, 1);
  EXPECT_EQ(data->GetType(), Excel::msoTextBox);
  data->PutVisible(Excel::msoFalse);
  data->PutName(u"WLSD_0001_1_000");
  data->PutAlternativeText(u"record <text> & \"quotes\" 印章");
  // The picture openpyxl placed at D3 moves by 10 points.
  auto old = shapes->GetItem(Var(LONG{1}));
  const float oldLeft = old->GetLeft();
  old->PutLeft(oldLeft + 10);
  // A sheet without a drawing gets one.
  Worksheet(3)->GetShapes()->DoAddTextbox(Excel::msoTextOrientationHorizontal, 20, 30, 40, 50);
  EXPECT_FALSE(ActiveBook()->GetSaved());

  const auto saved = TempPath("stamped.xlsx");
  shell.saveAsAnswers.push_back(saved);
  ASSERT_TRUE(app->GetDialogs()->GetItem(Excel::xlDialogSaveAs)->DoShow(Var(saved.u16string()), Var(LONG{51})));
  Reopen(saved);

  auto again = Worksheet(1)->GetShapes();
  ASSERT_EQ(again->GetCount(), 3);
  auto picture = again->GetItem(Var(u"WLSI_0001_1"));
  EXPECT_NEAR(picture->GetLeft(), 300.5, 0.01);
  EXPECT_NEAR(picture->GetTop(), 200.25, 0.01);
  EXPECT_NEAR(picture->GetWidth(), 60, 0.01);
  EXPECT_NEAR(picture->GetHeight(), 40, 0.01);
  EXPECT_EQ(picture->GetLockAspectRatio(), Excel::msoFalse);
  auto box = again->GetItem(Var(u"WLSD_0001_1_000"));
  EXPECT_EQ(box->GetVisible(), Excel::msoFalse);
  EXPECT_EQ(box->GetAlternativeText(), u"record <text> & \"quotes\" 印章");
  EXPECT_EQ(box->GetTextFrame2()->GetTextRange()->GetText(), u"");
  EXPECT_NEAR(again->GetItem(Var(LONG{1}))->GetLeft(), oldLeft + 10, 0.01);
  // Back to front: the old picture, the seal brought to the front, then the text box added after it.
  EXPECT_EQ(again->GetItem(Var(LONG{2}))->GetName(), u"WLSI_0001_1");
  ASSERT_EQ(Worksheet(3)->GetShapes()->GetCount(), 1);
  EXPECT_NEAR(Worksheet(3)->GetShapes()->GetItem(Var(LONG{1}))->GetTop(), 30, 0.01);

  // A person can look at it; the dump tells the host's side.
  const char* artifacts = std::getenv("WINSIM_ARTIFACTS");
  const auto png = artifacts != nullptr ? std::filesystem::path(artifacts) / "excel-stamped-sheet.png" : TempPath("sheet.png");
  EXPECT_EQ(model->RenderSheet(u"Numbers", u"A1:J20", png), S_OK);
  EXPECT_TRUE(std::filesystem::exists(png));
  EXPECT_EQ(model->RenderSheet(u"Nothing", u"A1:J20", png), E_INVALIDARG);
  EXPECT_EQ(model->RenderPage(1, png), E_NOTIMPL);
  EXPECT_FALSE(model->PagePoint(1, 0, 0));
  const std::string dump = model->Dump();
  for (const std::string expected : {"\"name\":\"stamped.xlsx\"", "\"saved\":true", "\"visibleRange\":\"A1:",
                                     "\"activeCellRef\":\"", "WLSD_0001_1_000"})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in " << dump;

  const model::Workbook book = xlsx::Open(saved);
  ASSERT_EQ(book.sheets[0].shapes.size(), 3u);
  EXPECT_EQ(book.sheets[0].shapes[1].transparencyColor, 0xFFFFFFu);
  const std::string described = Describe(saved);
  EXPECT_NE(described.find("\"images\": 2"), std::string::npos) << described;
  EXPECT_NE(described.find("\"A1\": 1.5"), std::string::npos) << described;
}

TEST_F(ExcelShapes, OrderDeleteAndLookUps) {
  ASSERT_EQ(model->New(), S_OK);
  auto shapes = Worksheet(1)->GetShapes();
  for (int i = 0; i < 3; ++i) shapes->DoAddTextbox(1, 10.0f * i, 0, 5, 5);
  auto names = [&] {
    std::string out;
    for (LONG i = 1; i <= shapes->GetCount(); ++i) out += Narrow(shapes->GetItem(Var(i))->GetName()) + ";";
    return out;
  };
  EXPECT_EQ(names(), "TextBox 1;TextBox 2;TextBox 3;");
  auto third = shapes->GetItem(Var(LONG{3}));
  third->DoZOrder(Excel::msoSendToBack);
  EXPECT_EQ(names(), "TextBox 3;TextBox 1;TextBox 2;");
  EXPECT_EQ(RaisedBy([&] { third->DoZOrder(2); }), E_NOTIMPL);
  shapes->GetItem(Var(u"TextBox 1"))->DoDelete();
  EXPECT_EQ(names(), "TextBox 3;TextBox 2;");
  EXPECT_EQ(RaisedBy([&] { shapes->GetItem(Var(u"TextBox 1")); }), DISP_E_BADINDEX);
  EXPECT_EQ(RaisedBy([&] { shapes->GetItem(Var(LONG{0})); }), DISP_E_BADINDEX);
  EXPECT_EQ(RaisedBy([&] { shapes->GetItem(Var(LONG{3})); }), DISP_E_BADINDEX);
  auto gone = shapes->GetItem(Var(LONG{1}));
  gone->DoDelete();
  EXPECT_EQ(RaisedBy([&] { gone->GetName(); }), kExcelError);
  // A picture that is not a picture, and a linked one.
  const auto text = TempPath("not-a-picture.png");
  WriteBytes(text, "plain text");
  EXPECT_EQ(RaisedBy([&] { shapes->DoAddPicture(text.u16string(), 0, -1, 0, 0, -1, -1); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { shapes->DoAddPicture(Png().u16string(), -1, 0, 0, 0, -1, -1); }), E_NOTIMPL);
  auto natural = shapes->DoAddPicture(Png().u16string(), 0, -1, 0, 0, -1, -1);
  EXPECT_FLOAT_EQ(natural->GetWidth(), 30);  // 40 px at 96 dpi
  // A locked aspect ratio makes the height follow the width.
  natural->PutWidth(60);
  EXPECT_FLOAT_EQ(natural->GetHeight(), 60);
  EXPECT_EQ(shapes->GetCount(), 2);

  const auto saved = TempPath("ordered.xlsx");
  shell.saveAsAnswers.push_back(saved);
  ActiveBook()->DoSave();
  Reopen(saved);
  shapes = Worksheet(1)->GetShapes();
  EXPECT_EQ(names(), "TextBox 2;Picture 2;");
}

TEST_F(ExcelShapes, ProtectionGuardsTheSheetAndItsPassword) {
  OpenCopy(Fixtures() / "sample.xlsx");
  auto sheet = Worksheet(1);
  auto picture = sheet->GetShapes()->GetItem(Var(LONG{1}));
  sheet->DoProtect(Var(u"secret"));
  EXPECT_TRUE(sheet->GetProtectContents());
  EXPECT_TRUE(sheet->GetProtectDrawingObjects());
  EXPECT_TRUE(sheet->GetProtectScenarios());
  sheet->PutEnableSelection(Excel::xlNoSelection);
  EXPECT_EQ(sheet->GetEnableSelection(), Excel::xlNoSelection);
  EXPECT_FALSE(ActiveBook()->GetSaved());
  EXPECT_EQ(RaisedBy([&] { sheet->GetShapes()->DoAddPicture(Png().u16string(), 0, -1, 0, 0, -1, -1); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { picture->PutName(u"renamed"); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { picture->DoDelete(); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { sheet->DoProtect(Var(u"secret")); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { sheet->DoUnprotect(Var(u"wrong")); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { sheet->PutEnableSelection(7); }), kExcelError);

  const auto saved = TempPath("protected.xlsx");
  shell.saveAsAnswers.push_back(saved);
  ASSERT_TRUE(app->GetDialogs()->GetItem(Excel::xlDialogSaveAs)->DoShow(Var(saved.u16string()), Var(LONG{51})));
  Reopen(saved);
  sheet = Worksheet(1);
  EXPECT_TRUE(sheet->GetProtectContents());
  EXPECT_EQ(sheet->GetEnableSelection(), Excel::xlNoSelection);
  EXPECT_EQ(RaisedBy([&] { sheet->DoUnprotect(Var(u"wrong")); }), kExcelError);
  sheet->DoUnprotect(Var(u"secret"));
  EXPECT_FALSE(sheet->GetProtectContents() || sheet->GetProtectDrawingObjects() || sheet->GetProtectScenarios());
  sheet->GetShapes()->GetItem(Var(LONG{1}))->PutName(u"renamed");

  // The three flags default to true; a sheet without a password takes any.
  const VARIANT m = Excel::detail::Missing();
  ASSERT_EQ(sheet->Protect(m, Var(LONG{0}), m, m, m, m, m, m, m, m, m, m, m, m, m, m), S_OK);
  EXPECT_TRUE(sheet->GetProtectContents());
  EXPECT_FALSE(sheet->GetProtectDrawingObjects());
  sheet->DoUnprotect(Var(u"anything"));
  EXPECT_FALSE(sheet->GetProtectContents());
}


// A seal centred on a click near the first row or column asks for a place
// above or left of the sheet: the shape sits at the edge, in the session and
// after a save, so a digest over the shapes' places reads the same both times.
TEST_F(ExcelShapes, APlaceOffTheSheetBecomesItsEdgeAndSurvivesTheFile) {
  ASSERT_EQ(model->New(), S_OK);
  auto shapes = Worksheet(1)->GetShapes();
  auto picture = shapes->DoAddPicture(Png().u16string(), 0, -1, -12.5f, -16.44f, 40, 40);
  auto box = shapes->DoAddTextbox(1, -3, -4, 5, 5);
  auto moved = shapes->DoAddTextbox(1, 10, 10, 5, 5);
  moved->PutLeft(-1);
  moved->PutTop(-2);
  for (auto& shape : {picture, box, moved}) {
    EXPECT_FLOAT_EQ(shape->GetLeft(), 0);
    EXPECT_FLOAT_EQ(shape->GetTop(), 0);
  }
  const auto saved = TempPath("edge.xlsx");
  shell.saveAsAnswers.push_back(saved);
  ActiveBook()->DoSave();
  Reopen(saved);
  shapes = Worksheet(1)->GetShapes();
  for (LONG i = 1; i <= shapes->GetCount(); ++i) {
    EXPECT_FLOAT_EQ(shapes->GetItem(Var(i))->GetLeft(), 0) << i;
    EXPECT_FLOAT_EQ(shapes->GetItem(Var(i))->GetTop(), 0) << i;
  }
}

}  // namespace
}  // namespace winsim::office::test
