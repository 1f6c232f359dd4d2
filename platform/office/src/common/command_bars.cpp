#include "common/command_bars.h"

#include <array>
#include <vector>

#include "common/variant_arguments.h"
#include "gdi/gdi.h"
#include "office/host/member_call.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "win32/clipboard.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"

namespace winsim::office::common {
namespace {

using detail::Utf16;
using detail::Utf8;

using com::Arguments;
using com::DispatchObject;
using com::In;
using com::Optional;
using com::Ptr;
using com::SetResult;

// Our own copy of a bitmap the clipboard owns.
HBITMAP CopyBitmap(HBITMAP source) {
  BITMAP info{};
  if (GetObjectW(source, sizeof(info), &info) == 0) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
  HGDIOBJ oldFrom = SelectObject(from, source);
  HGDIOBJ oldTo = SelectObject(to, copy);
  BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return copy;
}

HRESULT GetText(const std::u16string& value, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = NewText(value);
  return S_OK;
}

HRESULT GetBool(bool value, VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

class Button final : public DispatchObject<_CommandBarButton, IConnectionPointContainer> {
 public:
  Button() : DispatchObject(u"Office.CommandBarButton"), points_(static_cast<_CommandBarButton*>(this), this, u"Office.CommandBarButton") {
    points_.AddPoint(DIID__CommandBarButtonEvents);
    Table()
        .Get(u"Caption", 1, [this](Arguments&, VARIANT& result) { return Text(&Button::get_Caption, result); })
        .Put(u"Caption", 1, In(u"Caption", VT_BSTR), [this](Arguments& args, VARIANT&) { return put_Caption(args[0].bstrVal); })
        .Get(u"Enabled", 2, [this](Arguments&, VARIANT& result) { return Bool(&Button::get_Enabled, result); })
        .Put(u"Enabled", 2, In(u"Enabled", VT_BOOL), [this](Arguments& args, VARIANT&) { return put_Enabled(args[0].boolVal); })
        .Get(u"Visible", 3, [this](Arguments&, VARIANT& result) { return Bool(&Button::get_Visible, result); })
        .Put(u"Visible", 3, In(u"Visible", VT_BOOL), [this](Arguments& args, VARIANT&) { return put_Visible(args[0].boolVal); })
        .Get(u"TooltipText", 4, [this](Arguments&, VARIANT& result) { return Text(&Button::get_TooltipText, result); })
        .Put(u"TooltipText", 4, In(u"TooltipText", VT_BSTR),
             [this](Arguments& args, VARIANT&) { return put_TooltipText(args[0].bstrVal); })
        .Get(u"Tag", 5, [this](Arguments&, VARIANT& result) { return Text(&Button::get_Tag, result); })
        .Put(u"Tag", 5, In(u"Tag", VT_BSTR), [this](Arguments& args, VARIANT&) { return put_Tag(args[0].bstrVal); })
        .Get(u"Style", 6,
             [this](Arguments&, VARIANT& result) {
               MsoButtonStyle style{};
               const HRESULT hr = get_Style(&style);
               if (SUCCEEDED(hr)) SetResult(result, static_cast<LONG>(style));
               return hr;
             })
        .Put(u"Style", 6, In(u"Style", VT_I4),
             [this](Arguments& args, VARIANT&) { return put_Style(static_cast<MsoButtonStyle>(args[0].lVal)); })
        .Method(u"PasteFace", 7, {}, [this](Arguments&, VARIANT&) { return PasteFace(); });
  }
  ~Button() override {
    points_.UnadviseAll();
    if (state_.face != nullptr) DeleteObject(state_.face);
  }

  HRESULT STDMETHODCALLTYPE get_Caption(BSTR* out) override {
    return Member("Office.CommandBarButton.Caption", {}, [&] { return GetText(state_.caption, out); });
  }
  HRESULT STDMETHODCALLTYPE put_Caption(BSTR value) override {
    return Member("Office.CommandBarButton.Caption=", {ArgumentText(TextOf(value))}, [&] {
      state_.caption = TextOf(value);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* out) override {
    return Member("Office.CommandBarButton.Enabled", {}, [&] { return GetBool(state_.enabled, out); });
  }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) override {
    return Member("Office.CommandBarButton.Enabled=", {ArgumentText(static_cast<long>(value))}, [&] {
      state_.enabled = value != VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* out) override {
    return Member("Office.CommandBarButton.Visible", {}, [&] { return GetBool(state_.visible, out); });
  }
  HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) override {
    return Member("Office.CommandBarButton.Visible=", {ArgumentText(static_cast<long>(value))}, [&] {
      state_.visible = value != VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_TooltipText(BSTR* out) override {
    return Member("Office.CommandBarButton.TooltipText", {}, [&] { return GetText(state_.tooltipText, out); });
  }
  HRESULT STDMETHODCALLTYPE put_TooltipText(BSTR value) override {
    return Member("Office.CommandBarButton.TooltipText=", {ArgumentText(TextOf(value))}, [&] {
      state_.tooltipText = TextOf(value);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Tag(BSTR* out) override {
    return Member("Office.CommandBarButton.Tag", {}, [&] { return GetText(state_.tag, out); });
  }
  HRESULT STDMETHODCALLTYPE put_Tag(BSTR value) override {
    return Member("Office.CommandBarButton.Tag=", {ArgumentText(TextOf(value))}, [&] {
      state_.tag = TextOf(value);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Style(MsoButtonStyle* out) override {
    return Member("Office.CommandBarButton.Style", {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = static_cast<MsoButtonStyle>(state_.style);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE put_Style(MsoButtonStyle value) override {
    return Member("Office.CommandBarButton.Style=", {ArgumentText(static_cast<long>(value))}, [&] {
      if (value < msoButtonAutomatic || value > msoButtonIconAndCaption) Raise(E_INVALIDARG, u"Invalid button style.");
      state_.style = value;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE PasteFace() override {
    return Member("Office.CommandBarButton.PasteFace", {}, [&] {
      if (OpenClipboard(nullptr) == FALSE) Raise(E_FAIL, u"The clipboard cannot be opened.");
      HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
      HBITMAP copy = bitmap != nullptr ? CopyBitmap(bitmap) : nullptr;
      CloseClipboard();
      if (copy == nullptr) {
        Log().info("PasteFace: the clipboard holds no bitmap");
        Raise(E_FAIL, u"The clipboard holds no picture to paste as the face.");
      }
      if (state_.face != nullptr) DeleteObject(state_.face);
      state_.face = copy;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return points_.EnumConnectionPoints(points);
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    return points_.FindConnectionPoint(riid, point);
  }

  const CommandBarButtonState& State() const { return state_; }

  // Click(Ctrl, CancelDefault) to every advised sink.
  void Click() {
    VARIANT_BOOL cancelDefault = VARIANT_FALSE;
    std::array<VARIANT, 2> args{};
    VariantInit(&args[0]);
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = static_cast<_CommandBarButton*>(this);
    VariantInit(&args[1]);
    args[1].vt = VT_BYREF | VT_BOOL;
    args[1].pboolVal = &cancelDefault;
    Ptr<_CommandBarButton> keep(this);  // a sink may delete the button meanwhile
    points_.Fire(DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, args);
  }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_CommandBarControl || riid == IID__CommandBarButton)
      return static_cast<_CommandBarButton*>(this);
    if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
  }
  HRESULT Text(HRESULT (Button::*get)(BSTR*), VARIANT& result) {
    BSTR text = nullptr;
    const HRESULT hr = (this->*get)(&text);
    if (SUCCEEDED(hr)) {
      result.vt = VT_BSTR;
      result.bstrVal = text;
    }
    return hr;
  }
  HRESULT Bool(HRESULT (Button::*get)(VARIANT_BOOL*), VARIANT& result) {
    VARIANT_BOOL value = VARIANT_FALSE;
    const HRESULT hr = (this->*get)(&value);
    if (SUCCEEDED(hr)) SetResult(result, value != VARIANT_FALSE);
    return hr;
  }

  com::ConnectionPoints points_;
  CommandBarButtonState state_;
};

struct BarData {
  std::u16string name;
  int position = msoBarTop;
  bool visible = false;
  std::vector<Ptr<Button>> buttons;
};

class Bar;

class Controls final : public DispatchObject<CommandBarControls> {
 public:
  explicit Controls(Bar* bar);

  HRESULT STDMETHODCALLTYPE Add(VARIANT type, VARIANT id, VARIANT parameter, VARIANT before, VARIANT temporary,
                                CommandBarControl** control) override;
  using CommandBarControls::Add;

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_CommandBarControls)
      return static_cast<CommandBarControls*>(this);
    return nullptr;
  }
  Ptr<CommandBar> bar_;  // the controls object lives no longer than its bar needs
  BarData& data_;
};

class Bar final : public DispatchObject<CommandBar> {
 public:
  explicit Bar(BarData data) : DispatchObject(u"Office.CommandBar"), data_(std::move(data)) {
    Table()
        .Get(u"Controls", 1,
             [this](Arguments&, VARIANT& result) {
               CommandBarControls* controls = nullptr;
               const HRESULT hr = get_Controls(&controls);
               if (SUCCEEDED(hr)) {
                 result.vt = VT_DISPATCH;
                 result.pdispVal = controls;
               }
               return hr;
             })
        .Get(u"Visible", 2,
             [this](Arguments&, VARIANT& result) {
               VARIANT_BOOL value = VARIANT_FALSE;
               const HRESULT hr = get_Visible(&value);
               if (SUCCEEDED(hr)) SetResult(result, value != VARIANT_FALSE);
               return hr;
             })
        .Put(u"Visible", 2, In(u"Visible", VT_BOOL), [this](Arguments& args, VARIANT&) { return put_Visible(args[0].boolVal); });
  }

  HRESULT STDMETHODCALLTYPE get_Controls(CommandBarControls** out) override {
    return Member("Office.CommandBar.Controls", {}, [&] {
      if (out == nullptr) return E_POINTER;
      *out = new Controls(this);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* out) override {
    return Member("Office.CommandBar.Visible", {}, [&] { return GetBool(data_.visible, out); });
  }
  HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) override {
    return Member("Office.CommandBar.Visible=", {ArgumentText(static_cast<long>(value))}, [&] {
      data_.visible = value != VARIANT_FALSE;
      return S_OK;
    });
  }

  BarData& Data() { return data_; }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_CommandBar) return static_cast<CommandBar*>(this);
    return nullptr;
  }
  BarData data_;
};

Controls::Controls(Bar* bar) : DispatchObject(u"Office.CommandBarControls"), bar_(bar), data_(bar->Data()) {
  Table().Method(u"Add", 1,
                 {Optional(u"Type"), Optional(u"Id"), Optional(u"Parameter"), Optional(u"Before"), Optional(u"Temporary")},
                 [this](Arguments& args, VARIANT& result) {
                   CommandBarControl* control = nullptr;
                   const HRESULT hr = Add(args[0], args[1], args[2], args[3], args[4], &control);
                   if (SUCCEEDED(hr)) {
                     result.vt = VT_DISPATCH;
                     result.pdispVal = control;
                   }
                   return hr;
                 });
}

HRESULT Controls::Add(VARIANT type, VARIANT id, VARIANT parameter, VARIANT before, VARIANT temporary,
                      CommandBarControl** control) {
  return Member("Office.CommandBarControls.Add",
                {ArgumentText(type), ArgumentText(id), ArgumentText(parameter), ArgumentText(before), ArgumentText(temporary)},
                [&] {
                  if (control == nullptr) return E_POINTER;
                  *control = nullptr;
                  const long kind = OptionalLong(type, msoControlButton);
                  if (kind != msoControlButton) {
                    Log().warn("CommandBarControls.Add: control type {} is not modelled", kind);
                    Raise(E_NOTIMPL, u"Only buttons can be added to a command bar here.");
                  }
                  if (!IsMissing(id) || !IsMissing(parameter))
                    Log().info("CommandBarControls.Add: Id and Parameter are kept by no button here");
                  Ptr<Button> button = Ptr<Button>::Adopt(new Button());
                  const long at = OptionalLong(before, static_cast<long>(data_.buttons.size()) + 1);
                  if (at < 1 || at > static_cast<long>(data_.buttons.size()) + 1) Raise(E_INVALIDARG, u"Before is out of range.");
                  data_.buttons.insert(data_.buttons.begin() + (at - 1), button);
                  *control = button.Get();
                  (*control)->AddRef();
                  return S_OK;
                });
}

class Bars final : public DispatchObject<_CommandBars> {
 public:
  Bars() : DispatchObject(u"Office.CommandBars") {
    Table().Method(u"Add", 1, {Optional(u"Name"), Optional(u"Position"), Optional(u"MenuBar"), Optional(u"Temporary")},
                   [this](Arguments& args, VARIANT& result) {
                     CommandBar* bar = nullptr;
                     const HRESULT hr = Add(args[0], args[1], args[2], args[3], &bar);
                     if (SUCCEEDED(hr)) {
                       result.vt = VT_DISPATCH;
                       result.pdispVal = bar;
                     }
                     return hr;
                   });
  }

  HRESULT STDMETHODCALLTYPE Add(VARIANT name, VARIANT position, VARIANT menuBar, VARIANT temporary, CommandBar** out) override {
    return Member("Office.CommandBars.Add",
                  {ArgumentText(name), ArgumentText(position), ArgumentText(menuBar), ArgumentText(temporary)}, [&] {
                    if (out == nullptr) return E_POINTER;
                    *out = nullptr;
                    BarData data;
                    data.name = OptionalText(name, u"Custom " + Utf16(std::to_string(bars_.size() + 1)));
                    for (const Ptr<Bar>& bar : bars_)
                      if (bar->Data().name == data.name) Raise(E_INVALIDARG, u"A command bar of that name exists.");
                    data.position = static_cast<int>(OptionalLong(position, msoBarFloating));
                    if (OptionalBool(menuBar, false)) Log().info("CommandBars.Add: MenuBar is not modelled (a plain bar)");
                    Ptr<Bar> bar = Ptr<Bar>::Adopt(new Bar(std::move(data)));
                    bars_.push_back(bar);
                    *out = bar.Get();
                    (*out)->AddRef();
                    return S_OK;
                  });
  }

  const std::vector<Ptr<Bar>>& List() const { return bars_; }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__CommandBars) return static_cast<_CommandBars*>(this);
    return nullptr;
  }
  std::vector<Ptr<Bar>> bars_;
};

}  // namespace

_CommandBars* CreateCommandBars() { return new Bars(); }

std::vector<CommandBarState> DescribeCommandBars(_CommandBars* bars) {
  std::vector<CommandBarState> out;
  for (const Ptr<Bar>& bar : static_cast<Bars*>(bars)->List()) {
    CommandBarState state{bar->Data().name, bar->Data().position, bar->Data().visible, {}};
    for (const Ptr<Button>& button : bar->Data().buttons) state.buttons.push_back(button->State());
    out.push_back(std::move(state));
  }
  return out;
}

HRESULT ClickCommandBarButton(_CommandBars* bars, std::u16string_view caption) {
  const std::u16string wanted = PlainCaption(caption);
  for (const Ptr<Bar>& bar : static_cast<Bars*>(bars)->List()) {
    if (!bar->Data().visible) continue;
    for (const Ptr<Button>& button : bar->Data().buttons) {
      const CommandBarButtonState& state = button->State();
      if (!state.visible || !state.enabled || PlainCaption(state.caption) != wanted) continue;
      Ptr<Button> keep = button;
      keep->Click();
      return S_OK;
    }
  }
  Log().warn("no visible, enabled command-bar button reads \"{}\"", Utf8(caption));
  return DISP_E_MEMBERNOTFOUND;
}

std::u16string PlainCaption(std::u16string_view caption) {
  std::u16string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == u'&') continue;
    out += caption[i];
  }
  return out;
}

}  // namespace winsim::office::common
