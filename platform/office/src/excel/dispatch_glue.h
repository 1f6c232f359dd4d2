// IDispatch by name for the spreadsheet objects: each table entry calls the
// object's own raw vtable method, so a call by name and a call through the
// vtable run the same member (call log, faults, errors) exactly once.
#pragma once

#include "excel_objects.h"

namespace winsim::office::excel::glue {

using com::Arguments;
using com::DispatchTable;

template <class I, class Self>
void GetLong(DispatchTable& t, std::u16string name, DISPID id, Self* self, HRESULT (STDMETHODCALLTYPE I::*get)(LONG*)) {
  t.Get(std::move(name), id, [self, get](Arguments&, VARIANT& result) {
    LONG value = 0;
    const HRESULT hr = (static_cast<I*>(self)->*get)(&value);
    if (SUCCEEDED(hr)) com::SetResult(result, value);
    return hr;
  });
}

template <class I, class Self>
void GetBool(DispatchTable& t, std::u16string name, DISPID id, Self* self,
             HRESULT (STDMETHODCALLTYPE I::*get)(VARIANT_BOOL*)) {
  t.Get(std::move(name), id, [self, get](Arguments&, VARIANT& result) {
    VARIANT_BOOL value = VARIANT_FALSE;
    const HRESULT hr = (static_cast<I*>(self)->*get)(&value);
    // VARIANT_TRUE is -1, so the value is compared with VARIANT_FALSE to get a plain bool.
    if (SUCCEEDED(hr)) com::SetResult(result, value != VARIANT_FALSE);
    return hr;
  });
}

template <class I, class Self>
void GetText(DispatchTable& t, std::u16string name, DISPID id, Self* self, HRESULT (STDMETHODCALLTYPE I::*get)(BSTR*)) {
  t.Get(std::move(name), id, [self, get](Arguments&, VARIANT& result) {
    BSTR value = nullptr;
    const HRESULT hr = (static_cast<I*>(self)->*get)(&value);
    if (SUCCEEDED(hr)) {
      // The string is handed over without a copy: the getter allocated it, and the result now owns
      // it.
      result.vt = VT_BSTR;
      result.bstrVal = value;
    }
    return hr;
  });
}

template <class I, class Self, class Number>
void GetNumber(DispatchTable& t, std::u16string name, DISPID id, Self* self,
               HRESULT (STDMETHODCALLTYPE I::*get)(Number*)) {
  t.Get(std::move(name), id, [self, get](Arguments&, VARIANT& result) {
    Number value = 0;
    const HRESULT hr = (static_cast<I*>(self)->*get)(&value);
    if (SUCCEEDED(hr)) {
      // A float member keeps its type as VT_R4. Widened to double, 0.1f would show as
      // 0.10000000149. Other number types are returned as double.
      if constexpr (std::is_same_v<Number, float>) {
        result.vt = VT_R4;
        result.fltVal = value;
      } else {
        com::SetResult(result, static_cast<double>(value));
      }
    }
    return hr;
  });
}

template <class I, class Self, class T>
void GetObject(DispatchTable& t, std::u16string name, DISPID id, Self* self, HRESULT (STDMETHODCALLTYPE I::*get)(T**)) {
  t.Get(std::move(name), id, [self, get](Arguments&, VARIANT& result) {
    T* value = nullptr;
    const HRESULT hr = (static_cast<I*>(self)->*get)(&value);
    if (SUCCEEDED(hr)) {
      result.vt = VT_DISPATCH;
      // The cast does not adjust the pointer, so T has to be an interface that begins with
      // IDispatch. The getter's reference passes to the result, and a null object becomes an empty
      // VT_DISPATCH.
      result.pdispVal = reinterpret_cast<IDispatch*>(value);
    }
    return hr;
  });
}

template <class I, class Self>
void PutLong(DispatchTable& t, std::u16string name, DISPID id, Self* self, HRESULT (STDMETHODCALLTYPE I::*put)(LONG)) {
  // The declared type and the field read must agree: VT_I4 goes with lVal, as VT_BOOL does with
  // boolVal and VT_BSTR with bstrVal in the setters below.
  t.Put(std::move(name), id, com::In(u"value", VT_I4),
        [self, put](Arguments& args, VARIANT&) { return (static_cast<I*>(self)->*put)(args[0].lVal); });
}

template <class I, class Self>
void PutBool(DispatchTable& t, std::u16string name, DISPID id, Self* self,
             HRESULT (STDMETHODCALLTYPE I::*put)(VARIANT_BOOL)) {
  t.Put(std::move(name), id, com::In(u"value", VT_BOOL),
        [self, put](Arguments& args, VARIANT&) { return (static_cast<I*>(self)->*put)(args[0].boolVal); });
}

template <class I, class Self>
void PutText(DispatchTable& t, std::u16string name, DISPID id, Self* self, HRESULT (STDMETHODCALLTYPE I::*put)(BSTR)) {
  // The argument list still owns this string, so by COM's rule for input strings a setter that
  // keeps the text has to copy it.
  t.Put(std::move(name), id, com::In(u"value", VT_BSTR),
        [self, put](Arguments& args, VARIANT&) { return (static_cast<I*>(self)->*put)(args[0].bstrVal); });
}

template <class I, class Self, class Number>
void PutNumber(DispatchTable& t, std::u16string name, DISPID id, Self* self,
               HRESULT (STDMETHODCALLTYPE I::*put)(Number)) {
  t.Put(std::move(name), id, com::In(u"value", VT_R8), [self, put](Arguments& args, VARIANT&) {
    // Values arrive as double and are narrowed to the member's type, so a float property stores
    // the nearest float.
    return (static_cast<I*>(self)->*put)(static_cast<Number>(args[0].dblVal));
  });
}

}  // namespace winsim::office::excel::glue
