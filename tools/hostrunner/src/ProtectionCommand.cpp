/*
 * Takes the protection off the active document or sheet through IDispatch alone, without the typed
 * interfaces. Unprotect walks from the application object along a list of property names, holding
 * one reference at a time, and calls the method on the object it ends at. The first failing step
 * ends the walk, and its code becomes the result.
 */
#include "ProtectionCommand.h"

#include <vector>

#include "office/host/host_kind.h"
#include "oleauto.h"
#include "winsim/machine.h"

namespace hostrunner {

namespace {

// IDispatch by name, as a macro in the host would call it.
HRESULT Call(IDispatch* object, std::u16string name, WORD flags, VARIANT* argument, VARIANT* result) {
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  const HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(found)) return found;
  DISPPARAMS parameters{argument, nullptr, argument != nullptr ? 1u : 0u, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, nullptr, nullptr);
}

}  // namespace

CommandResult Unprotect(winsim::office::Host& host, const std::string& password) {
  // Word: Application.ActiveDocument; Excel: Application.ActiveWorkbook.ActiveSheet.
  const std::vector<std::u16string> path = winsim::office::IsWordLike(host.Kind())
                                               ? std::vector<std::u16string>{u"ActiveDocument"}
                                               : std::vector<std::u16string>{u"ActiveWorkbook", u"ActiveSheet"};
  IDispatch* object = host.Model().Application();
  // The walk releases each object it leaves, so it needs a reference of its own on the borrowed
  // application.
  object->AddRef();
  HRESULT hr = S_OK;
  for (const std::u16string& name : path) {
    VARIANT next;
    VariantInit(&next);
    hr = Call(object, name, DISPATCH_PROPERTYGET, nullptr, &next);
    object->Release();
    object = nullptr;
    // A property can succeed and still hold no object; without this test the next step would call
    // through a null pointer.
    if (SUCCEEDED(hr) && (next.vt != VT_DISPATCH || next.pdispVal == nullptr)) hr = E_UNEXPECTED;
    if (FAILED(hr)) {
      VariantClear(&next);
      break;
    }
    object = next.pdispVal;  // the reference moves over from the variant
  }
  if (SUCCEEDED(hr)) {
    VARIANT text;
    text.vt = VT_BSTR;
    // The variant owns this string, and VariantClear below frees it whether or not the call
    // succeeded.
    text.bstrVal = SysAllocString(winsim::Utf8ToUtf16(password).c_str());
    VARIANT ignored;
    VariantInit(&ignored);
    hr = Call(object, u"Unprotect", DISPATCH_METHOD, &text, &ignored);
    VariantClear(&ignored);
    VariantClear(&text);
  }
  // Null after a broken walk, where the last object was already released in the loop.
  if (object != nullptr) object->Release();
  CommandResult result{SUCCEEDED(hr), hr, {}};
  if (!result.ok) result.message = "the protection was not stopped";
  return result;
}

}  // namespace hostrunner
