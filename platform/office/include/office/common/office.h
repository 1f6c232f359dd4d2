// The Office-wide interfaces both host kinds hand out and add-ins implement:
// command bars and their buttons, the ribbon's two interfaces, the add-in's
// connection record and the add-in connection interface. An add-in includes
// this header alone and talks through the vtables; the hosts also answer
// every member by name through IDispatch.
//
// Raw methods answer an HRESULT (optional arguments are VARIANTs, omitted
// ones VT_ERROR / DISP_E_PARAMNOTFOUND); the inline wrappers GetX / PutX /
// X raise _com_error on failure and hand objects back as counted pointers.
#pragma once

#include <string>

#include "comdef.h"
#include "oaidl.h"
#include "office/common/office_ids.h"
#include "oleauto.h"
#include "winsim/com/object.h"

namespace winsim::office::detail {

// The VARIANT an omitted optional argument is.
inline VARIANT Missing() {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ERROR;
  value.scode = DISP_E_PARAMNOTFOUND;
  return value;
}

inline void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Takes over a BSTR an out parameter gave.
inline std::u16string TakeText(BSTR text) {
  std::u16string out(text == nullptr ? u"" : text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

// A BSTR for an in parameter, freed at the end of the full expression.
class TextArgument {
 public:
  explicit TextArgument(std::u16string_view text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~TextArgument() { SysFreeString(text_); }
  TextArgument(const TextArgument&) = delete;
  TextArgument& operator=(const TextArgument&) = delete;
  operator BSTR() const { return text_; }  // NOLINT(google-explicit-constructor)

 private:
  BSTR text_;
};

}  // namespace winsim::office::detail

// msoControlButton and the button styles the add-ins use.
enum MsoControlType { msoControlButton = 1 };
enum MsoButtonStyle { msoButtonAutomatic = 0, msoButtonIcon = 1, msoButtonCaption = 2, msoButtonIconAndCaption = 3 };
enum MsoBarPosition { msoBarLeft = 0, msoBarTop = 1, msoBarRight = 2, msoBarBottom = 3, msoBarFloating = 4 };
// How an add-in is connected and disconnected.
enum ext_ConnectMode { ext_cm_AfterStartup = 0, ext_cm_Startup = 1 };
enum ext_DisconnectMode { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

// The event DISPID a command-bar button fires: Click(Ctrl, CancelDefault).
inline constexpr DISPID kDispidCommandBarButtonClick = 1;

struct CommandBarControl : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR caption) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TooltipText(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TooltipText(BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Tag(BSTR* tag) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Tag(BSTR tag) = 0;

  std::u16string GetCaption() {
    BSTR text = nullptr;
    winsim::office::detail::Check(get_Caption(&text));
    return winsim::office::detail::TakeText(text);
  }
  void PutCaption(std::u16string_view caption) {
    winsim::office::detail::Check(put_Caption(winsim::office::detail::TextArgument(caption)));
  }
  bool GetEnabled() {
    VARIANT_BOOL value = VARIANT_FALSE;
    winsim::office::detail::Check(get_Enabled(&value));
    return value != VARIANT_FALSE;
  }
  void PutEnabled(bool enabled) { winsim::office::detail::Check(put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE)); }
  bool GetVisible() {
    VARIANT_BOOL value = VARIANT_FALSE;
    winsim::office::detail::Check(get_Visible(&value));
    return value != VARIANT_FALSE;
  }
  void PutVisible(bool visible) { winsim::office::detail::Check(put_Visible(visible ? VARIANT_TRUE : VARIANT_FALSE)); }
  std::u16string GetTooltipText() {
    BSTR text = nullptr;
    winsim::office::detail::Check(get_TooltipText(&text));
    return winsim::office::detail::TakeText(text);
  }
  void PutTooltipText(std::u16string_view text) {
    winsim::office::detail::Check(put_TooltipText(winsim::office::detail::TextArgument(text)));
  }
  std::u16string GetTag() {
    BSTR text = nullptr;
    winsim::office::detail::Check(get_Tag(&text));
    return winsim::office::detail::TakeText(text);
  }
  void PutTag(std::u16string_view tag) { winsim::office::detail::Check(put_Tag(winsim::office::detail::TextArgument(tag))); }

 protected:
  ~CommandBarControl() = default;
};

// A button (Controls.Add Type 1); also a connection-point container for
// _CommandBarButtonEvents.
struct _CommandBarButton : CommandBarControl {
  virtual HRESULT STDMETHODCALLTYPE get_Style(MsoButtonStyle* style) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Style(MsoButtonStyle style) = 0;
  // Copies the clipboard's CF_BITMAP as the button's face; E_FAIL when the
  // clipboard holds none. (No wrapper: it would have the same signature.)
  virtual HRESULT STDMETHODCALLTYPE PasteFace() = 0;

  MsoButtonStyle GetStyle() {
    MsoButtonStyle style = msoButtonAutomatic;
    winsim::office::detail::Check(get_Style(&style));
    return style;
  }
  void PutStyle(MsoButtonStyle style) { winsim::office::detail::Check(put_Style(style)); }

 protected:
  ~_CommandBarButton() = default;
};

struct CommandBarControls : IDispatch {
  // Type 1 (msoControlButton) makes a button; other types: E_NOTIMPL.
  virtual HRESULT STDMETHODCALLTYPE Add(VARIANT Type, VARIANT Id, VARIANT Parameter, VARIANT Before, VARIANT Temporary,
                                        CommandBarControl** control) = 0;

  winsim::com::Ptr<CommandBarControl> Add(VARIANT Type = winsim::office::detail::Missing(),
                                          VARIANT Id = winsim::office::detail::Missing(),
                                          VARIANT Parameter = winsim::office::detail::Missing(),
                                          VARIANT Before = winsim::office::detail::Missing(),
                                          VARIANT Temporary = winsim::office::detail::Missing()) {
    CommandBarControl* control = nullptr;
    winsim::office::detail::Check(Add(Type, Id, Parameter, Before, Temporary, &control));
    return winsim::com::Ptr<CommandBarControl>::Adopt(control);
  }

 protected:
  ~CommandBarControls() = default;
};

struct CommandBar : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Controls(CommandBarControls** controls) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) = 0;

  winsim::com::Ptr<CommandBarControls> GetControls() {
    CommandBarControls* controls = nullptr;
    winsim::office::detail::Check(get_Controls(&controls));
    return winsim::com::Ptr<CommandBarControls>::Adopt(controls);
  }
  bool GetVisible() {
    VARIANT_BOOL value = VARIANT_FALSE;
    winsim::office::detail::Check(get_Visible(&value));
    return value != VARIANT_FALSE;
  }
  void PutVisible(bool visible) { winsim::office::detail::Check(put_Visible(visible ? VARIANT_TRUE : VARIANT_FALSE)); }

 protected:
  ~CommandBar() = default;
};

struct _CommandBars : IDispatch {
  // Name, Position (1 = top), MenuBar, Temporary.
  virtual HRESULT STDMETHODCALLTYPE Add(VARIANT Name, VARIANT Position, VARIANT MenuBar, VARIANT Temporary,
                                        CommandBar** bar) = 0;

  winsim::com::Ptr<CommandBar> Add(VARIANT Name = winsim::office::detail::Missing(),
                                   VARIANT Position = winsim::office::detail::Missing(),
                                   VARIANT MenuBar = winsim::office::detail::Missing(),
                                   VARIANT Temporary = winsim::office::detail::Missing()) {
    CommandBar* bar = nullptr;
    winsim::office::detail::Check(Add(Name, Position, MenuBar, Temporary, &bar));
    return winsim::com::Ptr<CommandBar>::Adopt(bar);
  }

 protected:
  ~_CommandBars() = default;
};

// What the add-in implements for the ribbon: its customUI XML for a ribbon
// id ("Microsoft.Word.Document", "Microsoft.Excel.Workbook").
struct IRibbonExtensibility : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR RibbonID, BSTR* RibbonXml) = 0;

  std::u16string GetCustomUI(std::u16string_view ribbonId) {
    BSTR xml = nullptr;
    winsim::office::detail::Check(GetCustomUI(winsim::office::detail::TextArgument(ribbonId), &xml));
    return winsim::office::detail::TakeText(xml);
  }

 protected:
  ~IRibbonExtensibility() = default;
};

// The control a ribbon callback receives.
struct IRibbonControl : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Id(BSTR* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Context(IDispatch** context) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Tag(BSTR* tag) = 0;

  std::u16string GetId() {
    BSTR text = nullptr;
    winsim::office::detail::Check(get_Id(&text));
    return winsim::office::detail::TakeText(text);
  }
  winsim::com::Ptr<IDispatch> GetContext() {
    IDispatch* context = nullptr;
    winsim::office::detail::Check(get_Context(&context));
    return winsim::com::Ptr<IDispatch>::Adopt(context);
  }
  std::u16string GetTag() {
    BSTR text = nullptr;
    winsim::office::detail::Check(get_Tag(&text));
    return winsim::office::detail::TakeText(text);
  }

 protected:
  ~IRibbonControl() = default;
};

// The host's record of a connected add-in, handed to OnConnection.
struct COMAddIn : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_ProgId(BSTR* progId) = 0;

  std::u16string GetProgId() {
    BSTR text = nullptr;
    winsim::office::detail::Check(get_ProgId(&text));
    return winsim::office::detail::TakeText(text);
  }

 protected:
  ~COMAddIn() = default;
};

// What every COM add-in implements; the host calls it in its fixed order.
struct _IDTExtensibility2 : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode,
                                                 IDispatch* AddInInst, SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY** custom) = 0;

 protected:
  ~_IDTExtensibility2() = default;
};

// Their DISPIDs, for IDispatch callers and implementers alike.
inline constexpr DISPID kDispidOnConnection = 1;
inline constexpr DISPID kDispidOnDisconnection = 2;
inline constexpr DISPID kDispidOnAddInsUpdate = 3;
inline constexpr DISPID kDispidOnStartupComplete = 4;
inline constexpr DISPID kDispidOnBeginShutdown = 5;
inline constexpr DISPID kDispidGetCustomUI = 1;
