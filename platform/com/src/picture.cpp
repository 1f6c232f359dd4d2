// The OLE picture over a bitmap handle, as the ribbon's loadImage callback
// answers it: the host QIs IPicture and reads get_Handle.
#include "log.h"
#include "olectl.h"
#include "winsim/com/dispatch_table.h"
#include "winsim/internal/gdi_bridge.h"

namespace winsim::com {
namespace {

// Offers one bitmap handle both ways: by name or DISPID through the table built in the
// constructor, and through the IPicture methods. A null bitmap is valid and reports PICTYPE_NONE.
class Picture final : public DispatchObject<IPictureDisp, IPicture> {
 public:
  Picture(HBITMAP bitmap, bool own) : DispatchObject(u"Picture"), bitmap_(bitmap), own_(own) {
    Table()
        .Get(u"Handle", DISPID_PICT_HANDLE,
             [this](Arguments&, VARIANT& result) {
               // Releases whatever the variant held, such as a BSTR, before its type is
               // overwritten. The handle goes out as a 64-bit integer so that no pointer bits are
               // lost.
               VariantClear(&result);
               result.vt = VT_I8;
               result.llVal = static_cast<LONGLONG>(reinterpret_cast<UINT_PTR>(bitmap_));
               return S_OK;
             })
        .Get(u"Type", DISPID_PICT_TYPE, [this](Arguments&, VARIANT& result) {
          SetResult(result, static_cast<LONG>(bitmap_ != nullptr ? PICTYPE_BITMAP : PICTYPE_NONE));
          return S_OK;
        });
  }
  ~Picture() override {
    // Without ownership the bitmap belongs to the caller and must survive the picture.
    if (!own_ || bitmap_ == nullptr) return;
    // Deletion goes through a bridge that can be absent from the process; then there is nothing to
    // call and only a warning is logged.
    if (const auto* gdi = internal::Gdi())
      gdi->deleteObject(bitmap_);
    else
      detail::Log().warn("OleCreatePictureIndirect: no GDI in this process to delete an owned bitmap");
  }

  HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* handle) override {
    if (handle == nullptr) return E_POINTER;
    *handle = reinterpret_cast<OLE_HANDLE>(bitmap_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Type(SHORT* type) override {
    if (type == nullptr) return E_POINTER;
    *type = bitmap_ != nullptr ? PICTYPE_BITMAP : PICTYPE_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC*) override { return NotModelled("get_Width"); }
  HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC*) override { return NotModelled("get_Height"); }

 private:
  // Logs which member was asked for and fails the call, leaving the caller's output untouched.
  static HRESULT NotModelled(const char* member) {
    detail::Log().warn("IPicture::{} is not modelled", member);
    return E_NOTIMPL;
  }
  // Each interface is cast to its own base. IUnknown always comes from IPicture, which keeps the
  // object's identity stable, and IDispatch comes from IPictureDisp.
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IPicture) return static_cast<IPicture*>(this);
    if (riid == IID_IDispatch || riid == IID_IPictureDisp) return static_cast<IPictureDisp*>(this);
    return nullptr;
  }

  HBITMAP bitmap_;
  bool own_;
};

}  // namespace

}  // namespace winsim::com

extern "C" HRESULT OleCreatePictureIndirect(LPPICTDESC description, REFIID riid, BOOL own, void** picture) {
  using winsim::com::detail::Log;
  if (picture == nullptr) return E_POINTER;
  *picture = nullptr;
  HBITMAP bitmap = nullptr;
  // A null description is no error: it yields an empty picture.
  if (description != nullptr) {
    // Checked before any other field is read, since another size means another layout.
    if (description->cbSizeofstruct != sizeof(PICTDESC)) {
      Log().warn("OleCreatePictureIndirect: cbSizeofstruct {} is not this build's PICTDESC size {}",
                 description->cbSizeofstruct, sizeof(PICTDESC));
      return E_INVALIDARG;
    }
    if (description->picType != PICTYPE_BITMAP) {
      Log().warn("OleCreatePictureIndirect: picture type {} is not modelled", description->picType);
      return E_NOTIMPL;
    }
    bitmap = description->bmp.hbitmap;
  }
  auto* made = new winsim::com::Picture(bitmap, own != FALSE);
  const HRESULT hr = made->QueryInterface(riid, picture);
  // Drops the creation reference. After a successful query the caller's reference keeps the
  // picture alive; after a refused one the picture goes here.
  made->Release();
  return hr;
}
