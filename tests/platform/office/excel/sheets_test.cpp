// Sheets and worksheets with a chart sheet in front, the properties the
// add-in digests, planned faults reaching the caller, and IDispatch by name.
#include <cstdlib>

#include "excel_test_support.h"
#include "office/package/package.h"
#include "office/testing/excel_testing.h"
#include "office_test_support.h"
#include "windows.h"
#include "winsim/testing.h"

namespace winsim::office::test {
namespace {

// The literal is above the range of a signed 32-bit HRESULT, so the cast turns it into the
// negative value that FAILED recognises. A look-up past the end of a collection answers
// DISP_E_BADINDEX instead.
constexpr HRESULT kExcelError = static_cast<HRESULT>(0x800A03EC);

// Runs a Python script that writes the workbook to a temporary path. Single quotes keep a path
// with spaces in one argument, so no path here may itself hold a single quote. EXPECT_EQ is used
// because the ASSERT macros return without a value and cannot stand in a function that returns
// one.
std::filesystem::path ChartSheetFirst() {
  const auto file = TempPath("chart-first.xlsx");
  const std::string command = std::string(WINSIM_PYTHON) + " '" + WINSIM_EXCEL_FIXTURES + "/make_chart_sheet.py' '" +
                              file.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return file;
}

using ExcelSheets = ExcelTest;

// The book holds Chart and then Data, so Data is number 2 among Sheets yet number 1 among
// Worksheets. An index read from a sheet must therefore not be used to look it up in Worksheets.
TEST_F(ExcelSheets, AChartSheetInFrontCountsInIndexButIsNoWorksheet) {
  ASSERT_EQ(model->Open(ChartSheetFirst()), S_OK);
  auto book = ActiveBook();
  EXPECT_EQ(book->GetSheets()->GetCount(), 2);
  EXPECT_EQ(book->GetWorksheets()->GetCount(), 1);
  // The chart sheet is active: it refuses _Worksheet.
  auto active = book->GetActiveSheet();
  Excel::_Worksheet* asWorksheet = nullptr;
  EXPECT_EQ(active->QueryInterface(Excel::IID__Worksheet, reinterpret_cast<void**>(&asWorksheet)), E_NOINTERFACE);
  EXPECT_FALSE(app->GetActiveCell());
  auto chart = As<Excel::_Chart>(book->GetSheets()->GetItem(Var(LONG{1})).Get(), Excel::IID__Chart);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->GetName(), u"Chart");
  EXPECT_EQ(chart->GetIndex(), 1);
  // The add-in's look-up walks Worksheets with the count of Sheets.
  auto data = Worksheet(1);
  EXPECT_EQ(data->GetName(), u"Data");
  EXPECT_EQ(data->GetIndex(), 2);
  EXPECT_EQ(data->GetType(), Excel::xlWorksheet);
  EXPECT_EQ(RaisedBy([&] { book->GetWorksheets()->GetItem(Var(LONG{2})); }), DISP_E_BADINDEX);
  EXPECT_EQ(As<Excel::_Worksheet>(book->GetWorksheets()->GetItem(Var(u"data")).Get(), Excel::IID__Worksheet)->GetIndex(), 2);
  EXPECT_EQ(RaisedBy([&] { book->GetSheets()->GetItem(Var(u"Missing")); }), DISP_E_BADINDEX);
  EXPECT_EQ(RaisedBy([&] { app->GetActiveWindow()->GetVisibleRange(); }), kExcelError);
  // On the worksheet, the scrolling part stands where the file left it
  // (row 10 right under the frozen row 1): (15 + 15.25) * 4 / 3 pixels down.
  app->GotoReference(Var(u"Data!A1"));
  const auto a10 = model->CellPoint(u"A10", 0, 0);
  ASSERT_TRUE(a10);
  POINT client = *a10;
  // CellPoint answers in screen coordinates; converting them keeps the expected value free of
  // where the window stands. The 30.25 points come to 40.33 pixels and the expected row is 41, so
  // the fraction must not simply be cut off.
  ScreenToClient(model->DocumentWindow(), &client);
  EXPECT_EQ(client.y, 41);
}

// Total names three cells by way of their sheet's name, so a rename has to reach the defined name
// too. The look-up is repeated in memory after the rename, and again once the file is saved,
// closed and reopened, where a stale sheet name in the file would show.
TEST_F(ExcelSheets, ARenamedSheetIsWrittenWithTheDefinedNamesThatFollowIt) {
  const auto file = ChartSheetFirst();
  ASSERT_EQ(model->Open(file), S_OK);
  auto data = Worksheet(1);
  EXPECT_EQ(data->GetRange(Var(u"Total"))->GetCount(), 3);
  data->PutName(u"My Data");
  EXPECT_EQ(data->GetRange(Var(u"Total"))->GetCount(), 3);
  ActiveBook()->DoSave();
  const std::string described = Describe(file);
  EXPECT_NE(described.find("\"sheets\": [\"Chart\", \"My Data\"]"), std::string::npos) << described;
  ActiveBook()->DoClose();
  ASSERT_EQ(model->Open(file), S_OK);
  EXPECT_EQ(Worksheet(1)->GetName(), u"My Data");
  EXPECT_EQ(Worksheet(1)->GetRange(Var(u"Total"))->GetRow(), 1);
  app->GotoReference(Var(u"'My Data'!A2"));
  EXPECT_EQ(app->GetActiveCell()->GetRow(), 2);
}

TEST_F(ExcelSheets, TheSheetPropertiesTheAddinDigests) {
  OpenCopy(Fixtures() / "sample.xlsx");
  auto sheet = Worksheet(1);
  EXPECT_TRUE(sheet->GetEnableCalculation());
  EXPECT_FALSE(sheet->GetEnablePivotTable());
  EXPECT_EQ(sheet->GetHyperlinks()->GetCount(), 0);
  EXPECT_EQ(sheet->GetName(), u"Numbers");
  EXPECT_EQ(sheet->GetType(), -4167);
  EXPECT_EQ(sheet->GetEnableSelection(), Excel::xlNoRestrictions);
  // Renaming: the hosts' rules, and writing the same name back is no change.
  sheet->PutName(u"Numbers");
  // Has to be checked before the rename to Renamed below, which clears the saved flag.
  EXPECT_TRUE(ActiveBook()->GetSaved());
  // Excel refuses a name another sheet already has, compared without case, and a name with a slash
  // in it.
  EXPECT_EQ(RaisedBy([&] { sheet->PutName(u"texts"); }), kExcelError);
  EXPECT_EQ(RaisedBy([&] { sheet->PutName(u"a/b"); }), kExcelError);
  sheet->PutName(u"Renamed");
  EXPECT_EQ(sheet->GetName(), u"Renamed");
  EXPECT_FALSE(ActiveBook()->GetSaved());
  EXPECT_EQ(app->GetVersion(), u"16.0");
  // The switches no file holds are test controls.
  ASSERT_TRUE(testing::SetSheetSwitches(*model, u"Renamed", false, true));
  // Both values are the opposite of those read at the start, so switches that were ignored or
  // swapped would fail here.
  EXPECT_FALSE(sheet->GetEnableCalculation());
  EXPECT_TRUE(sheet->GetEnablePivotTable());
  EXPECT_FALSE(testing::SetSheetSwitches(*model, u"Missing", false, true));
}

// Four kinds of failure share one answer: no file at all, bytes that are no zip, a package of
// another program, and a workbook with an empty sheet list.
TEST_F(ExcelSheets, FilesThatCannotOpenAnswerTheHostsErrorAndOpenNothing) {
  const auto damaged = TempPath("damaged.xlsx");
  WriteBytes(damaged, "PK not really a zip");
  const auto document = TempPath("letter.docx");
  std::filesystem::copy_file(Fixtures() / "sample.docx", document);
  // A damaged file of a library's test set: the host would have no sheet to show.
  const auto sheetless = TempPath("sheetless.xlsx");
  {
    auto package = package::Package::Open(Fixtures() / "sample.xlsx");
    package.Write(
        "xl/workbook.xml",
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)");
    package.Save(sheetless);
  }
  for (const auto& file : {TempPath("missing.xlsx"), damaged, document, sheetless}) {
    EXPECT_EQ(model->Open(file), kExcelError) << file;
  }
  EXPECT_EQ(model->DocumentCount(), 0u);
  EXPECT_EQ(model->DocumentWindow(), nullptr);
  EXPECT_FALSE(app->GetActiveWorkbook());
  EXPECT_FALSE(app->GetActiveWindow());
  EXPECT_EQ(ReadBytes(damaged), "PK not really a zip");
}

// Columns and rows ending far past any window (and past an int of pixels)
// are painted to the window's edge.
TEST_F(ExcelSheets, ACellFarLargerThanTheWindowIsPainted) {
  const auto file =
      WriteXlsx("huge-cell.xlsx", R"(<row r="2" ht="1e300" customHeight="1"><c r="B2"><v>1</v></c></row>)");
  {
    auto package = package::Package::Open(file);
    std::string sheet = package.Read("xl/worksheets/sheet1.xml");
    // The cols element has to come before sheetData, so it goes in at that tag's own position. The
    // tag must be there: insert throws when find gives npos.
    sheet.insert(sheet.find("<sheetData>"),
                 R"(<cols><col min="2" max="2" width="1287109375" customWidth="1"/></cols>)");
    package.Write("xl/worksheets/sheet1.xml", sheet);
    package.Save(file);
  }
  ASSERT_EQ(model->Open(file), S_OK);
  InvalidateRect(model->DocumentWindow(), nullptr, TRUE);
  EXPECT_GT(winsim::testing::PumpMessages(), 0);
  auto visible = app->GetActiveWindow()->GetVisibleRange();
  EXPECT_EQ(visible->GetRow(), 1);
  EXPECT_EQ(visible->GetColumn(), 1);
}

TEST_F(ExcelSheets, APlannedFaultReachesTheCallerWithTheHostsErrorInfo) {
  OpenCopy(Fixtures() / "sample.xlsx");
  auto sheet = Worksheet(1);
  // Calls are counted from here: the first read succeeds, the second answers E_ACCESSDENIED, and
  // the third works again because the plan covers one call. The recorded results further down show
  // the same three in order.
  testing::FailCall("Excel.Worksheet.Name", 2, E_ACCESSDENIED);
  EXPECT_EQ(sheet->GetName(), u"Numbers");
  try {
    sheet->GetName();
    ADD_FAILURE() << "the second call should fail";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_ACCESSDENIED);
    EXPECT_EQ(error.Source(), u"Microsoft Excel");
  }
  EXPECT_EQ(sheet->GetName(), u"Numbers");
  const auto calls = testing::Calls();
  std::vector<HRESULT> results;
  for (const auto& call : calls)
    if (call.member == "Excel.Worksheet.Name") results.push_back(call.result);
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, E_ACCESSDENIED, S_OK}));
  // A fault on a put is planned on its "=" name.
  testing::FailCall("Excel.Workbook.Saved=", 1, kExcelError);
  EXPECT_EQ(RaisedBy([&] { ActiveBook()->PutSaved(false); }), kExcelError);
  EXPECT_TRUE(ActiveBook()->GetSaved());
}

TEST_F(ExcelSheets, IDispatchByName) {
  OpenCopy(Fixtures() / "sample.xlsx");
  auto sheetObject = Worksheet(1);
  IDispatch* sheet = sheetObject.Get();
  // Ids belong to the object that gave them, so each look-up goes to the object about to be
  // invoked. GetIDsOfNames takes non-const name pointers, hence the const_cast.
  auto idOf = [&](IDispatch* object, const char16_t* name) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << Narrow(name);
    return id;
  };
  // Property get, case ignored.
  VARIANT result{};
  DISPPARAMS none{};
  ASSERT_EQ(sheet->Invoke(idOf(sheet, u"nAmE"), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(result.bstrVal), u"Numbers");
  VariantClear(&result);
  // A method with one argument given and the other omitted (Range("B2")).
  Var cell(u"B2");
  // Copying a VARIANT copies its string pointer and not the string, so cell must live until Invoke
  // returns and args is not cleared.
  VARIANT args[1];
  args[0] = cell.get();
  DISPPARAMS one{args, nullptr, 1, 0};
  // Script callers pass both flags, since they cannot tell a method from a property with
  // arguments.
  ASSERT_EQ(sheet->Invoke(idOf(sheet, u"Range"), IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &one, &result,
                          nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  IDispatch* range = result.pdispVal;
  VARIANT value{};
  ASSERT_EQ(range->Invoke(idOf(range, u"value"), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(value.bstrVal), u"text 2");
  VariantClear(&value);
  // Cleared last: range is borrowed from result and loses its reference here.
  VariantClear(&result);
  // A put, and a failing member as DISP_E_EXCEPTION with the host's code.
  auto windowObject = app->GetActiveWindow();
  IDispatch* window = windowObject.Get();
  Var zoom(LONG{80});
  VARIANT put[1];
  put[0] = zoom.get();
  // A property put has to name its new value with DISPID_PROPERTYPUT; putParams therefore counts
  // one argument and one named argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS putParams{put, &named, 1, 1};
  ASSERT_EQ(window->Invoke(idOf(window, u"Zoom"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(app->GetActiveWindow()->GetZoom(), 80);
  // Excel takes zooms from 10 to 400 percent, so 5 is refused.
  Var tooSmall(LONG{5});
  put[0] = tooSmall.get();
  EXCEPINFO info{};
  EXPECT_EQ(window->Invoke(idOf(window, u"Zoom"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, &info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, kExcelError);
  // The caller owns the strings in EXCEPINFO; SysFreeString accepts null for those left unset.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  DISPID unknown = 0;
  LPOLESTR name[] = {const_cast<LPOLESTR>(u"Calculate")};
  EXPECT_EQ(sheet->GetIDsOfNames(IID_NULL, name, 1, 0, &unknown), DISP_E_UNKNOWNNAME);
}

}  // namespace
}  // namespace winsim::office::test
