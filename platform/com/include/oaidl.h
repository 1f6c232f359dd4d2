// OLE Automation types and interfaces: VARIANT, BSTR, SAFEARRAY, the
// argument blocks of IDispatch::Invoke, IDispatch itself, error info and the
// type-library readers. Layouts are those of 64-bit Windows.
#pragma once

#include "unknwn.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;  // the text; its byte length sits in the 4 bytes before it
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;  // days since 1899-12-30; the fraction is the time of day
using DISPID = LONG;
using MEMBERID = DISPID;
using LCID = DWORD;
using HREFTYPE = DWORD;

// True is -1, all sixteen bits set, so a comparison with 1 or TRUE fails. Test against
// VARIANT_FALSE when any non-zero value should count as true.
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

// Currency: a fixed-point number, int64 x 10^-4.
union CY {
  // The two halves of int64 on a little-endian machine, low half first. The amount 1.5 is stored
  // as 15000, so Lo is 15000 and Hi is 0.
  struct {
    ULONG Lo;
    LONG Hi;
  } parts;
  LONGLONG int64;
};

// The low twelve bits name the base type and the higher bits modify it. A pointer to a BSTR is
// VT_BYREF | VT_BSTR = 0x4008, and masking with VT_TYPEMASK gives back 8.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_USERDEFINED = 29,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// Valid indices run from lLbound to lLbound + cElements - 1: three elements with lower bound 1 are
// 1, 2 and 3.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

// As on Windows, rgsabound holds the dimensions right to left: rgsabound[0]
// is the rightmost (the last given to SafeArrayCreate).
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  // Declared with one entry but followed in memory by cDims of them. sizeof(SAFEARRAY) therefore
  // covers one dimension only, and a three-dimensional array needs 16 bytes more for its bounds.
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

// Bits of fFeatures. The first four describe how the array's memory was obtained, and the BSTR,
// UNKNOWN, DISPATCH and VARIANT bits mark elements that need their own release when the array is
// destroyed.
#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

struct IDispatch;
struct IRecordInfo;

// vt decides which union member is valid, so set both together. Reading a member that does not
// match vt reinterprets the same bytes.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    // This pair of pointers is the largest member and makes the union 16 bytes. With the 8 bytes
    // of vt and the reserved words in front, that gives the 24 asserted below.
    struct {
      void* pvRecord;
      IRecordInfo* pRecInfo;
    } record;
  };
};
static_assert(sizeof(VARIANT) == 24, "the 64-bit VARIANT layout");
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

// For a call f(a, b, c), rgvarg[0] is c and rgvarg[2] is a; positional argument i is at cArgs - 1
// - i.
struct DISPPARAMS {
  VARIANTARG* rgvarg;  // last argument first
  // Names the first cNamedArgs entries of rgvarg. A property put passes its new value this way, as
  // rgvarg[0] with the id DISPID_PROPERTYPUT.
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// Filled by the called object when Invoke answers DISP_E_EXCEPTION. The three strings then belong
// to the caller, who frees them.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  // When set, the caller runs this before reading the strings, because the object has put off
  // filling them in.
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)

// Bits, not alternatives: a caller that cannot tell a method from a property read passes
// DISPATCH_METHOD | DISPATCH_PROPERTYGET, which is 3.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_NEUTRAL 0x0000u

struct ITypeInfo;
struct ITypeLib;

inline constexpr IID IID_IDispatch = WINSIM_OLE_GUID(0x00020400);
inline constexpr IID IID_ITypeInfo = WINSIM_OLE_GUID(0x00020401);
inline constexpr IID IID_ITypeLib = WINSIM_OLE_GUID(0x00020402);
// The error interfaces do not share the common system tail, so their identifiers are written out
// in full.
inline constexpr IID IID_IErrorInfo{0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo{0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo{0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// Late-bound calls turn a name into a DISPID with GetIDsOfNames and pass that to Invoke. The order
// of declaration fixes the vtable slots, so inserting or moving a method breaks objects and
// callers built against the old order.
struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                  DISPID* ids) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) = 0;

 protected:
  // Protected and non-virtual: an object cannot be deleted through an interface pointer, only
  // released, and no destructor takes up vtable slots.
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

// The reading side of an error description; ICreateErrorInfo below is the writing side. Strings
// returned here are the caller's to free.
struct IErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

// Asked before the thread's error info is used, since that could be left over from some earlier,
// unrelated call.
struct ISupportErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// ---- Type libraries: what a reader needs to compare a library with an
// object's dispatch table. Members not listed here are not modelled.

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };
enum TYPEKIND {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
};
enum FUNCKIND { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL = 1, FUNC_NONVIRTUAL = 2, FUNC_STATIC = 3, FUNC_DISPATCH = 4 };
// The values equal the DISPATCH_ flags above, so an invkind can be compared directly with the
// flags of an Invoke.
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
enum CALLCONV { CC_CDECL = 1, CC_STDCALL = 4 };

#define TYPEFLAG_FAPPOBJECT 0x1
#define TYPEFLAG_FCANCREATE 0x2
#define TYPEFLAG_FHIDDEN 0x10
#define TYPEFLAG_FDUAL 0x40
#define TYPEFLAG_FNONEXTENSIBLE 0x80
#define TYPEFLAG_FOLEAUTOMATION 0x100
#define TYPEFLAG_FDISPATCHABLE 0x1000

// Both bits together, 3, mark a coclass's default outgoing interface, the one its events go
// through.
#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2

// Bits of wParamFlags. A parameter that serves as the return value carries PARAMFLAG_FOUT |
// PARAMFLAG_FRETVAL, which is 0xA.
#define PARAMFLAG_NONE 0x0
#define PARAMFLAG_FIN 0x1
#define PARAMFLAG_FOUT 0x2
#define PARAMFLAG_FRETVAL 0x8
#define PARAMFLAG_FOPT 0x10

#define LIBFLAG_FRESTRICTED 0x1
#define LIBFLAG_FCONTROL 0x2
#define LIBFLAG_FHIDDEN 0x4

// Pointer types form a chain: a BSTR* is VT_PTR whose lptdesc leads to a second TYPEDESC with
// VT_BSTR.
struct TYPEDESC {
  TYPEDESC* lptdesc;  // with vt VT_PTR or VT_SAFEARRAY: the type pointed to
  VARTYPE vt;
};

struct PARAMDESC {
  void* pparamdescex;
  USHORT wParamFlags;
};

struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};

// The counts bound the index arguments of ITypeInfo: cFuncs for GetFuncDesc, cImplTypes for
// GetRefTypeOfImplType and GetImplTypeFlags.
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  DWORD dwReserved;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  LPOLESTR lpstrSchema;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  TYPEDESC tdescAlias;
};

// lprgelemdescParam points to cParams entries, while the return type stands apart in elemdescFunc.
struct FUNCDESC {
  MEMBERID memid;
  SCODE* lprgscode;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  SHORT cParams;
  SHORT cParamsOpt;
  // An offset in bytes, not a slot number: with 8-byte pointers slot 7, the first after
  // IDispatch's own methods, is at 56.
  SHORT oVft;
  SHORT cScodes;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

struct ITypeInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attr) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** desc) = 0;
  // Names of a member: its own name, then its parameters' names.
  virtual HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  // With id MEMBERID_NIL (-1): the type's own name and help string.
  virtual HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext,
                                                     BSTR* helpFile) = 0;
  // Following an implemented interface takes two steps: this gives a reference, and GetRefTypeInfo
  // on the same type info turns it into an ITypeInfo.
  virtual HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* ref) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
  // Not modelled: our libraries describe, they do not call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) = 0;
  // Attributes and descriptions are lent by the type info. Each successful GetTypeAttr or
  // GetFuncDesc needs its matching release, on the same object.
  virtual void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) = 0;
  virtual void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) = 0;

 protected:
  ~ITypeInfo() = default;
};

#define MEMBERID_NIL DISPID_UNKNOWN

struct ITypeLib : IUnknown {
  // Returns the count itself, unlike the method of the same name in IDispatch, which answers an
  // HRESULT and writes through a pointer.
  virtual UINT STDMETHODCALLTYPE GetTypeInfoCount() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** attr) = 0;
  // With index -1: the library's own name and help string.
  virtual HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                                     BSTR* helpFile) = 0;
  virtual void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) = 0;

 protected:
  ~ITypeLib() = default;
};
