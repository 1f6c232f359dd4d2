// Our IDL subset, as MIDL reads it for an automation server:
//
//   [uuid(...), version(1.0), helpstring("...")]
//   library Name
//   {
//     importlib("stdole2.tlb");
//     [object, uuid(...), dual, oleautomation, helpstring("...")]
//     interface IName : IDispatch
//     {
//       [id(1), helpstring("...")] HRESULT Method([in] BSTR text, [in, optional] VARIANT more,
//                                                [out, retval] LONG* result);
//       [id(2), propget] HRESULT Value([out, retval] VARIANT_BOOL* value);
//     };
//     [uuid(...)]
//     dispinterface _IEvents { properties: methods: [id(1)] void Fired([in, out] VARIANT_BOOL* cancel); };
//     [uuid(...), helpstring("...")]
//     coclass Name { [default] interface IName; [default, source] dispinterface _IEvents; };
//   };
//
// Interfaces may also stand before the library. Types: BSTR, short, long,
// LONG, int, INT, float, double, DATE, CURRENCY, VARIANT_BOOL, VARIANT,
// SCODE, BYTE, IDispatch*, IUnknown*, the library's own interfaces,
// SAFEARRAY(type), void and HRESULT; a further * passes by reference.
#pragma once

#include <string>

#include "winsim/com/typelib_model.h"

namespace tlbcompile {

// Throws std::runtime_error naming the line on anything outside the subset.
winsim::com::typelib::Library ParseIdl(const std::string& source);

}  // namespace tlbcompile
