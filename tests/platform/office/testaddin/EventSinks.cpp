// The add-in's sinks on the host's events: each event is written to the log
// with the interface it came through, and the settings make a handler
// cancel, close again or quit from inside, as real add-ins do.
#include <string>

#include "AddinSupport.h"
#include "ocidl.h"
#include "winsim/com/dispatch_table.h"

namespace testaddin {
namespace {

using winsim::com::Arguments;
using winsim::com::DispatchObject;
using winsim::com::In;
using winsim::com::Ptr;

// The event interfaces Advise asks the host for; they differ only in the first field.
constexpr IID kWordEvents{0x000209FE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kWordEvents2{0x00020A00, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kExcelEvents{0x00024413, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// One sink class serves both hosts: its table holds Word's and Excel's events side by side, and a
// host calls the ids it knows. The via_ text tells the log which connection an event came through,
// and "first" also marks the sink that may call back into the host.
class Sink final : public DispatchObject<IDispatch> {
 public:
  Sink(IDispatch* application, std::string via) : DispatchObject(u"TestAddin.Sink"), application_(application), via_(std::move(via)) {
    const VARTYPE kObject = VT_DISPATCH;
    const VARTYPE kCancel = VT_BYREF | VT_BOOL;
    Table()
        .Method(u"DocumentOpen", 4, {In(u"Doc", kObject)}, [this](Arguments& a, VARIANT&) { return Saw("DocumentOpen", a[0]); })
        .Method(u"DocumentBeforeClose", 6, {In(u"Doc", kObject), In(u"Cancel", kCancel)},
                [this](Arguments& a, VARIANT&) { return BeforeClose("DocumentBeforeClose", a[0], a[1].pboolVal, true); })
        .Method(u"DocumentBeforePrint", 7, {In(u"Doc", kObject), In(u"Cancel", kCancel)},
                [this](Arguments& a, VARIANT&) { return Saw("DocumentBeforePrint", a[0]); })
        .Method(u"DocumentBeforeSave", 8, {In(u"Doc", kObject), In(u"SaveAsUI", kCancel), In(u"Cancel", kCancel)},
                [this](Arguments& a, VARIANT&) { return Saw("DocumentBeforeSave", a[0]); })
        .Method(u"NewDocument", 9, {In(u"Doc", kObject)}, [this](Arguments& a, VARIANT&) { return Saw("NewDocument", a[0]); })
        .Method(u"NewWorkbook", 0x61D, {In(u"Wb", kObject)}, [this](Arguments& a, VARIANT&) { return Saw("NewWorkbook", a[0]); })
        .Method(u"WorkbookOpen", 0x61F, {In(u"Wb", kObject)}, [this](Arguments& a, VARIANT&) { return Saw("WorkbookOpen", a[0]); })
        .Method(u"WorkbookBeforeClose", 0x622, {In(u"Wb", kObject), In(u"Cancel", kCancel)},
                [this](Arguments& a, VARIANT&) { return BeforeClose("WorkbookBeforeClose", a[0], a[1].pboolVal, false); })
        .Method(u"WorkbookBeforeSave", 0x623, {In(u"Wb", kObject), In(u"SaveAsUI", VT_BOOL), In(u"Cancel", kCancel)},
                [this](Arguments& a, VARIANT&) { return Saw("WorkbookBeforeSave", a[0]); })
        .Method(u"WorkbookBeforePrint", 0x624, {In(u"Wb", kObject), In(u"Cancel", kCancel)},
                [this](Arguments& a, VARIANT&) { return Saw("WorkbookBeforePrint", a[0]); });
  }

 private:
  // The event interfaces are not answered here, so a host has to deliver its events through
  // IDispatch::Invoke.
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
  }

  // Asks the document for its Name by late binding, so a log line reads "event DocumentOpen a.docx
  // via first"; a name that can't be read shows as "?".
  HRESULT Saw(const char* event, VARIANT& document) {
    LogLine(std::string("event ") + event + " " + Utf8(TextProperty(document.pdispVal, u"Name")) + " via " + via_);
    return S_OK;
  }

  // Logs first, then cancels, then calls back into the host, so the log shows the event ahead of
  // whatever the nested calls cause. Their results are only logged: the host gets S_OK either way.
  HRESULT BeforeClose(const char* event, VARIANT& document, VARIANT_BOOL* cancel, bool wordLike) {
    Saw(event, document);
    if (Setting("cancelClose") == "1" && cancel != nullptr) {
      *cancel = VARIANT_TRUE;
      LogLine("cancelled the close");
    }
    // One sink does the nested call, or each interface's sink would.
    if (via_ == "first" && Setting("nestedClose") == "1" && wordLike && !nested_) {
      // Set before the call because Close can raise this same event on this sink before it
      // returns; the inner event is then logged but starts no further Close.
      nested_ = true;
      VARIANT result;
      VariantInit(&result);
      const HRESULT hr = CallByName(document.pdispVal, u"Close", DISPATCH_METHOD, {Long(0)}, &result);
      LogLine("nested Close answered " + std::to_string(static_cast<long>(hr)));
      nested_ = false;
    }
    // Unlike the nested close, this also runs for Excel's event, as wordLike is not tested.
    if (via_ == "first" && Setting("quitInClose") == "1") {
      VARIANT result;
      VariantInit(&result);
      const HRESULT hr = CallByName(application_.Get(), u"Quit", DISPATCH_METHOD, {}, &result);
      LogLine("Quit inside the close answered " + std::to_string(static_cast<long>(hr)));
    }
    return S_OK;
  }

  Ptr<IDispatch> application_;
  std::string via_;
  bool nested_ = false;
};

}  // namespace

// Tries the three interfaces in order and skips those the application doesn't offer, so the same
// code works in either host. If both Word points are found, the sinks log "via first" and "via
// ApplicationEvents4".
void EventSinks::Advise(IDispatch* application) {
  Ptr<IConnectionPointContainer> container;
  if (FAILED(application->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()))) {
    LogLine("the application is no connection-point container");
    return;
  }
  const struct {
    IID iid;
    const char* name;
  } kPoints[] = {{kWordEvents, "ApplicationEvents2"}, {kWordEvents2, "ApplicationEvents4"}, {kExcelEvents, "AppEvents"}};
  bool first = true;
  for (const auto& wanted : kPoints) {
    Ptr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(wanted.iid, point.Out()))) continue;
    // The sink's "via" names the interface; the first one advised does the
    // nested calls.
    Ptr<IDispatch> sink = Ptr<IDispatch>::Adopt(new Sink(application, first ? "first" : wanted.name));
    DWORD cookie = 0;
    // The local reference ends with this loop pass; from here on the connection point keeps the
    // sink alive.
    const HRESULT hr = point->Advise(sink.Get(), &cookie);
    LogLine(std::string("advised ") + wanted.name + " " + (SUCCEEDED(hr) ? "ok" : "failed"));
    // A refused connection has no valid cookie, so it must not reach Unadvise.
    if (SUCCEEDED(hr)) connections_.push_back({point, cookie});
    first = false;
  }
}

// Emptying the list makes a second call do nothing, which matters because the destructor calls
// this again after an explicit Unadvise.
void EventSinks::Unadvise() {
  for (Connection& connection : connections_) connection.point->Unadvise(connection.cookie);
  connections_.clear();
}

// Looks up the name's dispatch id, then invokes it. The caller keeps ownership of the arguments
// and has to clear the result.
HRESULT CallByName(IDispatch* object, const char16_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
  if (object == nullptr) return E_POINTER;
  // GetIDsOfNames takes non-const strings, hence the writable copy.
  std::u16string copy = name;
  LPOLESTR names[] = {copy.data()};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  // DISPPARAMS holds its arguments last to first: {a, b} is passed as {b, a}.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // A property put must mark the new value as a named argument with this id; other calls pass no
  // named arguments.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  EXCEPINFO info{};
  hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, &info, nullptr);
  // On an exception the caller owns the strings in the info block. The code inside replaces the
  // general DISP_E_EXCEPTION, so callers and the log see the actual error.
  if (hr == DISP_E_EXCEPTION) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    hr = info.scode;
  }
  return hr;
}

// Gives "?" when the call fails, the object is null or the value is no string, so log lines can be
// built without checking for errors.
std::u16string TextProperty(IDispatch* object, const char16_t* name) {
  VARIANT result;
  VariantInit(&result);
  if (FAILED(CallByName(object, name, DISPATCH_PROPERTYGET, {}, &result)) || result.vt != VT_BSTR) {
    // A call that succeeded with another type may have returned something to free.
    VariantClear(&result);
    return u"?";
  }
  std::u16string text(result.bstrVal, SysStringLen(result.bstrVal));
  VariantClear(&result);
  return text;
}

}  // namespace testaddin
