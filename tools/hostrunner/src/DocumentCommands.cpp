/*
 * Carries out the commands that act on the open document through the host's typed Word and Excel
 * interfaces. Each command asks the application object for the interface it needs, which also
 * tells what kind of host is running. RunDocumentCommand wraps its host calls in HostCall, so a
 * thrown _com_error becomes a failed CommandResult. PageSizeInPoints serves the mouse command's
 * percentages, and DumpDocument writes the host's own dump to a file.
 */
#include "DocumentCommands.h"

#include <fstream>

#include "comdef.h"
#include "office/excel/excel.h"
#include "office/word/word.h"
#include "winsim/machine.h"

namespace hostrunner {
namespace {

// With the default code of 0 the failure is the runner's own; otherwise hr carries what the host
// answered.
CommandResult Failed(std::string message, long hr = 0) { return {false, hr, std::move(message)}; }

// A host error raised by a typed call ends the command with its HRESULT.
template <class Body>
CommandResult HostCall(Body body) {
  try {
    body();
    return {};
  } catch (const _com_error& error) {
    return Failed("the host refused it", error.Error());
  }
}

// A text argument, freed when the call is done.
class TextArgument {
 public:
  explicit TextArgument(const std::string& utf8) {
    const std::u16string text = winsim::Utf8ToUtf16(utf8);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  ~TextArgument() { VariantClear(&value); }
  TextArgument(const TextArgument&) = delete;
  TextArgument& operator=(const TextArgument&) = delete;

  VARIANT value{};
};

// Gives an empty pointer both for a null object and for one that lacks the interface, so callers
// test the result instead of an HRESULT.
template <class T>
winsim::com::Ptr<T> As(IDispatch* object, const IID& iid) {
  winsim::com::Ptr<T> typed;
  if (object != nullptr) object->QueryInterface(iid, typed.OutVoid());
  return typed;
}

// Empty when the sheet in front is not a worksheet, a chart sheet for instance.
winsim::com::Ptr<Excel::_Worksheet> ActiveWorksheet(Excel::_Application& application) {
  const auto sheet = application.GetActiveWorkbook()->GetActiveSheet();
  return As<Excel::_Worksheet>(sheet.Get(), Excel::IID__Worksheet);
}

winsim::com::Ptr<Excel::_Worksheet> WorksheetNamed(Excel::_Application& application, const std::string& name) {
  // Excel looks up a text index by sheet name, while a number would mean a position; a sheet named
  // "2" is therefore still found by its name.
  const TextArgument index(name);
  const auto sheet = application.GetActiveWorkbook()->GetWorksheets()->GetItem(index.value);
  return As<Excel::_Worksheet>(sheet.Get(), Excel::IID__Worksheet);
}

// Word's "read only" restriction, the one the add-in itself puts on.
constexpr long kReadOnlyProtection = 3;

// Tries Word first and returns from that branch, so the Excel path runs only when the application
// has no Word interface. In Word the whole document is affected, in Excel just the sheet in front.
CommandResult Protection(winsim::office::Host& host, bool on, const std::string& password) {
  IDispatch* application = host.Model().Application();
  if (const auto word = As<Word::_Application>(application, Word::IID__Application)) {
    return HostCall([&] {
      const auto document = word->GetActiveDocument();
      if (on)
        document->ProtectWith(kReadOnlyProtection, winsim::Utf8ToUtf16(password));
      else
        document->UnprotectWith(winsim::Utf8ToUtf16(password));
    });
  }
  const auto excel = As<Excel::_Application>(application, Excel::IID__Application);
  if (!excel) return Failed("the host has neither documents nor worksheets");
  return HostCall([&] {
    const auto sheet = ActiveWorksheet(*excel.Get());
    // Thrown inside HostCall, so the command fails with this code instead of calling through an
    // empty pointer.
    if (!sheet) throw _com_error(E_NOINTERFACE);  // a chart sheet
    const TextArgument secret(password);
    if (on)
      sheet->DoProtect(secret.value);
    else
      sheet->DoUnprotect(secret.value);
  });
}

}  // namespace

// Answers nothing for a host without Word's interface, for a page outside 1 to the page count and
// for a host error alike, so the mouse command reports all three as a missing page.
std::optional<std::pair<double, double>> PageSizeInPoints(winsim::office::Host& host, int page) {
  const auto word = As<Word::_Application>(host.Model().Application(), Word::IID__Application);
  if (!word) return std::nullopt;
  try {
    // The pages are those of the first pane of the active window; Word counts panes and pages from
    // 1.
    const auto pages = word->GetActiveDocument()->GetActiveWindow()->GetPanes()->GetItem(1)->GetPages();
    if (page < 1 || page > pages->GetCount()) return std::nullopt;
    const auto shown = pages->GetItem(page);
    return std::pair{static_cast<double>(shown->GetWidth()), static_cast<double>(shown->GetHeight())};
  } catch (const _com_error&) {
    return std::nullopt;
  }
}

// An empty optional means the verb, or its word count, is not handled here; a failed result means
// it was handled and went wrong. The words must not be empty, which Run makes sure of.
std::optional<CommandResult> RunDocumentCommand(winsim::office::Host& host, const std::vector<std::string>& w,
                                                const std::filesystem::path& artifacts) {
  const std::string& verb = w[0];
  if ((verb == "protect" || verb == "unprotect") && w.size() == 2) return Protection(host, verb == "protect", w[1]);
  if (verb == "goto" && w.size() == 2) {
    const auto excel = As<Excel::_Application>(host.Model().Application(), Excel::IID__Application);
    if (!excel) return Failed("goto is for spreadsheet hosts");
    return HostCall([&] {
      const TextArgument reference(w[1]);
      excel->GotoReference(reference.value);
    });
  }
  if (verb == "show-worksheet" && w.size() == 1) {
    const auto excel = As<Excel::_Application>(host.Model().Application(), Excel::IID__Application);
    if (!excel) return Failed("show-worksheet is for spreadsheet hosts");
    return HostCall([&] {
      // With a worksheet already in front nothing is done, so its selection stays where it was.
      if (ActiveWorksheet(*excel.Get())) return;
      // A chart sheet in front: the first worksheet is where a person goes.
      const auto sheets = excel->GetActiveWorkbook()->GetWorksheets();
      // A workbook may consist of chart sheets alone, and then there is no first worksheet to go
      // to.
      if (sheets->GetCount() < 1) throw _com_error(DISP_E_BADINDEX);
      const auto first = As<Excel::_Worksheet>(sheets->GetItem(Excel::detail::Long(1)).Get(), Excel::IID__Worksheet);
      if (!first) throw _com_error(E_NOINTERFACE);
      const TextArgument corner("A1");
      const auto cell = first->GetRange(corner.value);
      // The variant only borrows the range: it is not cleared, and the cell pointer keeps the
      // reference until the call is over. Going to a range also brings its sheet to the front.
      VARIANT reference{};
      reference.vt = VT_DISPATCH;
      reference.pdispVal = cell.Get();
      excel->GotoReference(reference);
    });
  }
  // Exactly three words are expected, so a sheet name with blanks must be quoted: rename-sheet
  // "Activity by Day" Days.
  if (verb == "rename-sheet" && w.size() == 3) {
    const auto excel = As<Excel::_Application>(host.Model().Application(), Excel::IID__Application);
    if (!excel) return Failed("rename-sheet is for spreadsheet hosts");
    return HostCall([&] {
      const auto sheet = WorksheetNamed(*excel.Get(), w[1]);
      if (!sheet) throw _com_error(DISP_E_BADINDEX);
      sheet->PutName(winsim::Utf8ToUtf16(w[2]));
    });
  }
  return std::nullopt;
}

CommandResult DumpDocument(winsim::office::Host& host, const std::string& path, const std::filesystem::path& artifacts) {
  std::filesystem::path file = path;
  if (file.is_relative()) file = artifacts / file;
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps line ends as the host wrote them, and an earlier dump of the same name is
  // replaced.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << host.Dump();
  // A file that could not be opened leaves the stream in a failed state, so this test covers that
  // case too.
  return out ? CommandResult{} : Failed("the dump cannot be written to " + file.string());
}

}  // namespace hostrunner
