// The ribbon's side of the add-in: its XML from the module's string table,
// the visibility and the pictures of its buttons, and SealInit.
#include <array>
#include <string_view>

#include "AddinGuard.h"
#include "atlimage/CImage.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/addin/SealAddin.h"
#include "olectl.h"
#include "seal/controller/SealOperationController.h"
#include "ui/resources/ResourceManager.h"
#include "win32/resources.h"

WL_LOG_SOURCE("CSealAddin")

namespace {

// The ribbon texts in the string table: Word-like hosts, then the others.
constexpr UINT kRibbonWordLike = 100;
constexpr UINT kRibbonSpreadsheet = 263;
constexpr int kRibbonTextMax = 5120;

constexpr std::array<std::u16string_view, 7> kRibbonButtonIds{
    u"BtEleSeal", u"BtVerSeal", u"BtParaSeal", u"BtAboutSeal", u"BtQRCode", u"BtSealHelper", u"BtPagPaperSeal"};

struct RibbonImage {
  std::u16string_view id;
  std::u16string_view file;  // relative to the module's folder
};
constexpr std::array<RibbonImage, 7> kRibbonImages{{
    {u"ELESEAL", u"Resources\\SEAL.png"},
    {u"VERSEAL", u"Resources\\Bach.png"},
    {u"PARASEAL", u"Resources\\PerPa.png"},
    {u"ABOUTSEAL", u"Resources\\abort.png"},
    {u"QRCODE", u"Resources\\QRCode.png"},
    {u"PAGPAPER", u"Resources\\Param.png"},
    {u"SEALHELPER", u"Resources\\Account.png"},
}};

// The picture file's bitmap for an image id; null for an id outside the
// table or a file that does not load.
HBITMAP LoadRibbonBitmap(std::u16string_view imageId) {
  for (const RibbonImage& image : kRibbonImages) {
    if (image.id != imageId) continue;
    const std::u16string path = GetAppEnvironment().GetModulePathFromClsid() + std::u16string(image.file);
    CImage loaded;
    if (FAILED(loaded.Load(path.c_str()))) {
      WL_LOG(Warning, "LoadImages: picture file missing for an image");
      return nullptr;
    }
    return loaded.Detach();
  }
  return nullptr;
}

}  // namespace

HRESULT CSealAddin::GetCustomUI(BSTR, BSTR* RibbonXml) {
  if (RibbonXml == nullptr) return E_POINTER;
  return GuardEntry("GetCustomUI", S_OK, [&] {
    const UINT id = GetThreadDocContext().IsWordLike() ? kRibbonWordLike : kRibbonSpreadsheet;
    std::u16string text(kRibbonTextMax, u'\0');
    const int length = LoadStringW(GetResourceModule(), id, text.data(), kRibbonTextMax);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    *RibbonXml = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  });
}

HRESULT CSealAddin::getVisible(IDispatch* RibbonControl, VARIANT_BOOL* gvisible) {
  return GuardEntry("getVisible", S_OK, [&] {
    winsim::com::Ptr<IRibbonControl> control;
    if (RibbonControl == nullptr || FAILED(RibbonControl->QueryInterface(IID_IRibbonControl, control.OutVoid())))
      return S_FALSE;
    const std::u16string id = control->GetId();
    for (std::u16string_view known : kRibbonButtonIds)
      if (id == known && gvisible != nullptr) *gvisible = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT CSealAddin::LoadImages(BSTR sImageName, IPictureDisp** ppDispImage) {
  return GuardEntry("LoadImages", S_FALSE, [&] {
    const std::u16string_view imageId(sImageName == nullptr ? u"" : sImageName, SysStringLen(sImageName));
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(PICTDESC);
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = LoadRibbonBitmap(imageId);
    description.bmp.hpal = nullptr;
    const HRESULT hr = OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(ppDispImage));
    if (FAILED(hr)) {
      // The picture never took the bitmap over.
      if (description.bmp.hbitmap != nullptr) DeleteObject(description.bmp.hbitmap);
      return S_FALSE;
    }
    return S_OK;
  });
}

HRESULT CSealAddin::SealInit(VARIANT_BOOL* Ret) {
  return GuardEntry("SealInit", S_OK, [&] {
    CSealOperationController& controller = GetThreadSealController();
    const bool loaded = GetThreadDocContext().IsWordLike() ? controller.LoadSealsFromDocument()
                                                           : controller.LoadSealsFromWorkbook();
    if (Ret != nullptr) *Ret = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}
