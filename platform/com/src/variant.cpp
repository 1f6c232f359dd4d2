// VARIANT ownership: what a variant owns (a BSTR, an interface reference,
// an array) is freed by VariantClear and duplicated by VariantCopy; a
// VT_BYREF variant owns nothing.
#include "log.h"
#include "oleauto.h"

namespace {

using winsim::com::detail::Log;

// Guards the functions below, which pick a union member from the type and must not see one they
// cannot handle. VT_ARRAY|VT_BSTR passes; a type with a further flag such as VT_VECTOR fails on
// the mask test.
bool IsKnownType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  if ((vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) != 0) return false;
  switch (base) {
    case VT_EMPTY: case VT_NULL:
      return (vt & (VT_ARRAY | VT_BYREF)) == 0;
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR:
    case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN:
      return true;
    // A variant cannot hold another one inline, so VT_VARIANT needs an array or a reference around
    // it.
    case VT_VARIANT:
      return (vt & (VT_ARRAY | VT_BYREF)) != 0;
    default:
      return false;
  }
}

// Copies the value a VT_BYREF variant points at into a plain variant that
// shares what it owns (no copies made): the caller copies from it.
VARIANT Dereferenced(const VARIANT& source) {
  VARIANT plain;
  VariantInit(&plain);
  const VARTYPE base = source.vt & ~VT_BYREF;
  // An array of variants still has VT_ARRAY in base, so it does not match here and takes the array
  // branch below.
  if (base == VT_VARIANT) return *source.pvarVal;
  plain.vt = base;
  if ((base & VT_ARRAY) != 0) {
    plain.parray = *source.pparray;
    return plain;
  }
  // Types are grouped by width and copied through one member of that size. The bits are unchanged,
  // so a VT_I1 of -1 moves as 0xFF in bVal and reads back as -1 through cVal.
  switch (base) {
    case VT_I1: case VT_UI1: plain.bVal = *source.pbVal; break;
    case VT_I2: case VT_UI2: case VT_BOOL: plain.iVal = *source.piVal; break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: plain.lVal = *source.plVal; break;
    case VT_I8: case VT_UI8: plain.llVal = *source.pllVal; break;
    case VT_R4: plain.fltVal = *source.pfltVal; break;
    case VT_R8: case VT_DATE: plain.dblVal = *source.pdblVal; break;
    case VT_CY: plain.cyVal = *source.pcyVal; break;
    case VT_BSTR: plain.bstrVal = *source.pbstrVal; break;
    case VT_DISPATCH: case VT_UNKNOWN: plain.punkVal = *source.ppunkVal; break;
    default: break;
  }
  return plain;
}

}  // namespace

// Overwrites without freeing, so it suits fresh storage or a value whose contents were already
// released or handed on.
extern "C" void VariantInit(VARIANTARG* value) {
  if (value == nullptr) return;
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->record.pvRecord = nullptr;
  value->record.pRecInfo = nullptr;
}

// Releases what the variant owns and resets it to VT_EMPTY. On failure the variant keeps its type
// and contents.
extern "C" HRESULT VariantClear(VARIANTARG* value) {
  if (value == nullptr) return E_INVALIDARG;
  if (!IsKnownType(value->vt)) {
    Log().warn("VariantClear: type {:#x} is not modelled", value->vt);
    return DISP_E_BADVARTYPE;
  }
  // A reference is merely forgotten; the storage it points at belongs to someone else.
  if ((value->vt & VT_BYREF) == 0) {
    if ((value->vt & VT_ARRAY) != 0) {
      const HRESULT hr = SafeArrayDestroy(value->parray);
      if (FAILED(hr)) return hr;
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal != nullptr) {
      value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

// Builds the complete copy first and clears the target afterwards, so a failed copy leaves the
// target as it was. The target must hold a valid variant, since its old contents are freed.
extern "C" HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (!IsKnownType(source->vt)) {
    Log().warn("VariantCopy: type {:#x} is not modelled", source->vt);
    return DISP_E_BADVARTYPE;
  }
  // Without this, clearing the target would free the very contents being copied.
  if (target == source) return S_OK;
  // The bitwise copy is enough for plain values and references. Owned pointers are replaced by
  // duplicates or counted below, before made may be cleared.
  VARIANT made = *source;
  if ((source->vt & VT_BYREF) == 0) {
    if ((source->vt & VT_ARRAY) != 0) {
      made.parray = nullptr;
      if (source->parray != nullptr) {
        const HRESULT hr = SafeArrayCopy(source->parray, &made.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
      // Copies by bytes because a BSTR may carry binary data: one of 3 bytes would lose its last
      // byte if measured in characters. Embedded nulls survive too.
      made.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(source->bstrVal), SysStringByteLen(source->bstrVal));
      if (made.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr) {
      // Counted before the target is cleared, in case the target holds the last reference to the
      // same object.
      source->punkVal->AddRef();
    }
  }
  const HRESULT cleared = VariantClear(target);
  if (FAILED(cleared)) {
    // The target could not be cleared, so the finished duplicate is released here to avoid a leak.
    VariantClear(&made);
    return cleared;
  }
  *target = made;
  return S_OK;
}

// Like VariantCopy, but a reference is replaced by an owned copy of the value it points at. A
// source without VT_BYREF is passed straight on.
extern "C" HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if ((source->vt & VT_BYREF) == 0) return VariantCopy(target, source);
  if (!IsKnownType(source->vt) || source->byref == nullptr) return DISP_E_BADVARTYPE;
  // This value borrows its string, array or object from the referenced storage. It must not be
  // cleared, or the real owner would be left with freed contents.
  const VARIANT plain = Dereferenced(*source);
  if (target == source) {
    // Copy first: clearing the target frees nothing a reference points at.
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, &plain);
    if (FAILED(hr)) return hr;
    *target = copy;
    return S_OK;
  }
  return VariantCopy(target, &plain);
}
