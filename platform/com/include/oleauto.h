// OLE Automation functions: BSTR, VARIANT and SAFEARRAY handling, the
// thread's error info, type libraries and the thread locale.
#pragma once

#include "oaidl.h"

#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

enum REGKIND { REGKIND_DEFAULT = 0, REGKIND_REGISTER = 1, REGKIND_NONE = 2 };

extern "C" {

// BSTR: a 4-byte byte length, the UTF-16 text, a terminating zero. A null
// BSTR reads as "". SysAllocStringLen copies `length` units (may hold
// zeros); with null text it leaves them zero.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
INT SysReAllocString(BSTR* target, const OLECHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

void VariantInit(VARIANTARG* value);
// Frees what the variant owns (BSTR, interface reference, array); a
// VT_BYREF variant owns nothing. The variant is VT_EMPTY afterwards.
HRESULT VariantClear(VARIANTARG* value);
// A deep copy: BSTRs and arrays are copied, interfaces AddRef'd; a VT_BYREF
// variant is copied as the reference it is.
HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source);
// As VariantCopy, with a VT_BYREF source copied as the value it points at.
HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source);
// The conversions of variant_change.cpp; target may be source. The lcid is
// ignored: the rules are fixed and use "." as the decimal separator.
HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE type);
HRESULT VariantChangeTypeEx(VARIANTARG* target, const VARIANTARG* source, LCID lcid, USHORT flags, VARTYPE type);

// SAFEARRAY, as Windows really behaves: bounds given left to right,
// dimensions numbered from 1 on the left, indices leftmost first, elements
// in column-major order (the leftmost index runs fastest).
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
// Element copies follow the variant rules: a BSTR comes back as a new copy,
// an interface AddRef'd, a VARIANT by VariantCopy. PutElement takes a BSTR
// or interface pointer itself (not its address), any other type by address.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);

// The calling thread's error info. GetErrorInfo hands it over and clears it
// (S_FALSE and null when there is none).
HRESULT CreateErrorInfo(ICreateErrorInfo** info);
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

// Type libraries in our own file format ("winsim-typelib 1", made by
// tools/tlbcompile). A missing or bad file: TYPE_E_CANTLOADLIBRARY.
HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library);
HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** library);
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library);
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir);
HRESULT RegisterTypeLibForUser(ITypeLib* library, OLECHAR* fullPath, OLECHAR* helpDir);
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
HRESULT UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);

// The thread locale: 2052 (Chinese, PRC) until set. LOCALE_SYSTEM_DEFAULT
// and LOCALE_USER_DEFAULT resolve to 2052.
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID locale);

}  // extern "C"
