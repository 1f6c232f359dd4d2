// ISealAddin: the add-in's own dual interface. The ribbon reaches it by name
// through IDispatch (its callbacks), scripts through the vtable. The methods
// keep the order of the type library, where the last out parameter of each
// is the result; their DISPIDs count up from the library's base in the same
// order (host/module/SealAddinMethods.h holds the list).
#pragma once

#include "oaidl.h"
#include "ocidl.h"

struct ISealAddin : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE getVisible(IDispatch* RibbonControl, VARIANT_BOOL* gvisible) = 0;
  virtual HRESULT STDMETHODCALLTYPE LoadImages(BSTR sImageName, IPictureDisp** ppDispImage) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtEleSeal(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtVerSeal(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtParaSeal(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtQRCode(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtAboutSeal(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtPagPaperSeal(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnXMLBtSealHelper(IDispatch* IDispContril) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockDoc(VARIANT_BOOL* Ret) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnLockDoc(VARIANT_BOOL* Ret) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetKeySn(BSTR* Val) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCertSn(BSTR* Val) = 0;
  virtual HRESULT STDMETHODCALLTYPE SealInit(VARIANT_BOOL* Ret) = 0;
  virtual HRESULT STDMETHODCALLTYPE SealCount(LONG* Val) = 0;
  virtual HRESULT STDMETHODCALLTYPE SealEff(LONG* Val) = 0;
  virtual HRESULT STDMETHODCALLTYPE SealInvalid(LONG* Val) = 0;
  virtual HRESULT STDMETHODCALLTYPE SealInfo(LONG nIndex, BSTR* Val) = 0;

 protected:
  ~ISealAddin() = default;
};
