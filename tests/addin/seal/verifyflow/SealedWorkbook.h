// The workbook the seal flow tests stamp and verify in, and the user's
// moves on it. Written by fixtures/make_workbook.py: Sheet1, the chart sheet
// Chart1, Sheet2, Sheet3, so that Sheet2's Index is not its place among the
// worksheets. The including test defines WINSIM_PYTHON and
// WINSIM_VERIFYFLOW_FIXTURES.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/adapter/OfficeDocAdapter.h"
#include "office_test_support.h"

namespace seal_testing {

// A fresh copy of the workbook in a temporary folder.
inline std::filesystem::path WriteSealedWorkbook() {
  const auto folder = winsim::office::test::TempPath("workbook");
  std::filesystem::create_directories(folder);
  const std::string command = std::string(WINSIM_PYTHON) + " '" + WINSIM_VERIFYFLOW_FIXTURES + "/make_workbook.py' '" +
                              folder.string() + "'";
  EXPECT_EQ(0, std::system(command.c_str()));
  return folder / "sealed.xlsx";
}

// Application.Goto: the reference's sheet becomes the active one.
inline void GoToCell(COfficeDocAdapter& adapter, const std::u16string& reference) {
  VARIANT target{};
  target.vt = VT_BSTR;
  target.bstrVal = SysAllocStringLen(reference.data(), static_cast<UINT>(reference.size()));
  adapter.GetExcelApplication()->GotoReference(target);
  VariantClear(&target);
}

// The user types text into A2 of a sheet, its protection taken off first.
inline void TypeIntoSheet(COfficeDocAdapter& adapter, HWND documentWindow, const std::u16string& sheet,
                          const std::u16string& text) {
  const auto worksheet = adapter.FindWorksheetByName(sheet);
  if (adapter.IsSheetProtected(worksheet.Get())) {
    ASSERT_TRUE(adapter.UnprotectWorksheet(worksheet.Get()));
  }
  GoToCell(adapter, sheet + u"!A2");
  for (const char16_t c : text) SendMessageW(documentWindow, WM_CHAR, c, 0);
  SendMessageW(documentWindow, WM_CHAR, u'\r', 0);
}

}  // namespace seal_testing
