// The legacy command bar of version-11 hosts: seven buttons in the table's
// order on a temporary bar "SorvikOffice签章", each bound to its table row
// (face, caption, sink) and set up in the order the add-in always walked
// them. The faces reach the buttons through the clipboard, so the user's
// clipboard content is kept around the pasting.
#include <array>
#include <cstdlib>
#include <string>

#include "ClipboardKeeper.h"
#include "CommandBarSinks.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"
#include "foundation/timing/TimingProcessManager.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/addin/SealAddin.h"
#include "seal/controller/SealOperationController.h"
#include "ui/resources/ResourceManager.h"
#include "gdi/gdi.h"
#include "win32/clipboard.h"
#include "win32/resources.h"

WL_LOG_SOURCE("CSealAddin")

namespace {

using winsim::com::Ptr;

struct ToolbarRow {
  std::u16string_view label;  // caption, tooltip and tag
  UINT bitmap;                // the face's bitmap resource
  std::uint32_t sinkId;
  std::size_t field;  // the add-in object's button field
};

// The rows in the bar's order.
constexpr std::array<ToolbarRow, 7> kToolbarRows{{
    {u"电子签章", 347, 1, 0},
    {u"批量验证", 349, 2, 1},
    {u"参数设置", 346, 3, 3},
    {u"关于我们", 343, 4, 4},
    {u"二维码", 344, 5, 2},
    {u"骑缝章", 345, 6, 5},
    {u"我的账号", 348, 7, 6},
}};
// The rows in the order their faces are pasted: stamp, cross-page, QR code,
// verification, settings, about, account.
constexpr std::array<std::size_t, 7> kSetUpOrder{0, 5, 4, 1, 2, 3, 6};
constexpr std::size_t kCrossPageField = 5;

constexpr std::int32_t kToolbarTaskFrames = 60;

VARIANT Text(std::u16string_view text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return value;
}

VARIANT Long(LONG number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = number;
  return value;
}

VARIANT Bool(bool flag) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

// The host's command bars and its version number (the text's leading integer).
HRESULT ReadHost(Ptr<_CommandBars>& bars, int& version) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  HRESULT hr = E_FAIL;
  std::u16string text;
  if (auto word = adapter.GetWordApplication()) {
    hr = word->get_CommandBars(bars.Out());
    if (SUCCEEDED(hr)) text = word->GetVersion();
  } else if (auto excel = adapter.GetExcelApplication()) {
    hr = excel->get_CommandBars(bars.Out());
    if (SUCCEEDED(hr)) text = excel->GetVersion();
  }
  version = std::atoi(std::string(text.begin(), text.end()).c_str());
  return hr;
}

// Puts the face on the button through the clipboard: the clipboard owns the
// bitmap once it took it.
HRESULT PasteFace(_CommandBarButton* button, UINT bitmapId) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(GetResourceModule(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  OpenClipboard(nullptr);
  EmptyClipboard();
  if (bitmap != nullptr && SetClipboardData(CF_BITMAP, bitmap) == nullptr) DeleteObject(bitmap);
  button->PutStyle(msoButtonIconAndCaption);
  const HRESULT hr = button->PasteFace();
  CloseClipboard();
  return hr;
}

void EmptyTheClipboard() {
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace

HRESULT CSealAddin::BuildLegacyToolbar() {
  try {
    Ptr<_CommandBars> bars;
    int version = 0;
    const HRESULT read = ReadHost(bars, version);
    if (FAILED(read)) return read;
    if (version != 11) return S_OK;  // the ribbon serves instead

    VARIANT name = Text(u"SorvikOffice签章");
    Ptr<CommandBar> bar = bars->Add(name, Long(msoBarTop), winsim::office::detail::Missing(), Bool(true));
    VariantClear(&name);
    Ptr<CommandBarControls> controls = bar->GetControls();
    std::array<Ptr<_CommandBarButton>, kToolbarRows.size()> made;
    for (std::size_t row = 0; row < kToolbarRows.size(); ++row) {
      Ptr<CommandBarControl> control = controls->Add(Long(msoControlButton), winsim::office::detail::Missing(),
                                                     winsim::office::detail::Missing(),
                                                     winsim::office::detail::Missing(), Bool(true));
      const HRESULT hr = control->QueryInterface(IID__CommandBarButton, made[row].OutVoid());
      if (FAILED(hr)) return hr;
    }

    {
      ClipboardKeeper keeper;
      for (std::size_t row : kSetUpOrder) {
        const ToolbarRow& spec = kToolbarRows[row];
        _CommandBarButton* button = made[row].Get();
        const HRESULT pasted = PasteFace(button, spec.bitmap);
        if (FAILED(pasted)) {
          WL_LOG(Error, "BuildLegacyToolbar: face of button %u not pasted", static_cast<unsigned>(spec.sinkId));
          return pasted;
        }
        button->PutVisible(true);
        button->PutCaption(spec.label);
        button->PutEnabled(true);
        button->PutTooltipText(spec.label);
        button->PutTag(spec.label);
        bar->PutVisible(true);
        buttons[spec.field] = made[row];
        const HRESULT advised = toolbarSinks_->Advise(button, spec.sinkId);
        if (FAILED(advised)) WL_LOG(Warning, "button %u not advised", static_cast<unsigned>(spec.sinkId));
        EmptyTheClipboard();
      }
    }

    COfficeDocAdapter& adapter = GetThreadDocContext();
    if (adapter.IsWordLike())
      adapter.SetZoomPercent(100);
    else
      buttons[kCrossPageField]->PutVisible(false);
    GetThreadSealController().SetHookSuspended(true);
    GetThreadTimingManager().AddTimingEvent(
        [] {
          if (CSealAddin* addin = GetLiveSealAddin()) addin->RefreshOnDocumentOpen();
        },
        static_cast<float>(GetAppEnvironment().FramesToSeconds(kToolbarTaskFrames)));
    return S_OK;
  } catch (const _com_error& error) {
    WL_LOG(Error, "BuildLegacyToolbar: host error 0x%08X", static_cast<unsigned>(error.Error()));
    return error.Error();
  }
}

void CSealAddin::DropToolbarSinks() {
  if (toolbarSinks_) toolbarSinks_->DropAll();
}
