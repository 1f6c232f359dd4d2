// An .xlsx opened in EXCEL.EXE as a person opens it: the workbook's active
// sheet shown and painted; the first sheet activated (Goto its A1, as a
// click on its tab does) and painted; the visible cells of the sheet shown
// drawn. A file either goes through all of it or is refused by the reader,
// leaving nothing open. The file is the parts target's small package with
// one part replaced by the fuzzer's bytes (the first byte picks it): whole
// packages would spend the fuzzer's time on the zip.
#include <comdef.h>

#include "HostOpen.h"
#include "office/excel/excel.h"
#include "package/utf.h"

namespace {

template <class T>
using Ptr = winsim::com::Ptr<T>;

office_fuzz::HostOpen& Host() {
  static office_fuzz::HostOpen host(winsim::office::HostKind::Excel, office_fuzz::SheetPackageParts());
  return host;
}

// A chart sheet in front is shown as it is: Goto refuses it, as Excel does.
void ActivateFirstSheet(office_fuzz::HostOpen& host) {
  Ptr<Excel::_Application> app;
  if (FAILED(host.Model().Application()->QueryInterface(Excel::IID__Application, app.OutVoid()))) __builtin_trap();
  try {
    Ptr<IDispatch> first = app->GetActiveWorkbook()->GetSheets()->GetItem(Excel::detail::Long(1));
    Ptr<Excel::_Worksheet> sheet;
    if (FAILED(first->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid()))) return;
    VARIANT a1{};
    a1.vt = VT_BSTR;
    a1.bstrVal = SysAllocString(u"A1");
    Ptr<Excel::Range> corner = sheet->GetRange(a1);
    VariantClear(&a1);
    VARIANT reference{};
    reference.vt = VT_DISPATCH;
    reference.pdispVal = corner.Get();
    app->GotoReference(reference);
  } catch (const _com_error&) {
    __builtin_trap();
  }
}

// What the window shows of the sheet, drawn with its values and shapes.
void DrawShownCells(office_fuzz::HostOpen& host, const Json::Value& dump) {
  const Json::Value& book = dump["workbooks"][0];
  if (!book.isMember("visibleRange")) return;  // a chart sheet
  const std::u16string sheet = winsim::office::detail::Utf16(book["activeSheetName"].asString());
  const std::u16string area = winsim::office::detail::Utf16(book["visibleRange"].asString());
  if (host.Model().RenderSheet(sheet, area, host.Png()) != S_OK) __builtin_trap();
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) { Host().AddSeeds(seeds, "sheet"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office_fuzz::HostOpen& host = Host();
  if (!host.Open(data, size)) return 0;
  host.Show();
  ActivateFirstSheet(host);
  DrawShownCells(host, host.Show());
  host.Close();
  return 0;
}
