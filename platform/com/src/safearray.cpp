// SAFEARRAY as Windows really lays it out. The caller gives the bounds left
// to right; the descriptor keeps them right to left (rgsabound[0] is the
// rightmost dimension); dimension 1 is the leftmost; elements are stored
// column-major, the leftmost index running fastest. The element type sits in
// a small header before the descriptor (SafeArrayGetVartype).
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "live_counts.h"
#include "log.h"
#include "oleauto.h"

namespace winsim::com::detail {
// Goes up as the last step of a successful SafeArrayCreate, which SafeArrayCopy also uses, and
// down in SafeArrayDestroy. A failed creation or a refused destroy leaves it unchanged.
std::atomic<long> g_liveArrays{0};
}  // namespace winsim::com::detail

namespace {

using winsim::com::detail::g_liveArrays;
using winsim::com::detail::Log;

// The 16-byte alignment also makes the size 16, so the descriptor that follows in the same block
// is aligned as well, and HeaderOf can step back by exactly one Header.
struct alignas(16) Header {
  VARTYPE vt;
};

// Zero marks a type that cannot be an element here, VT_DECIMAL for one; SafeArrayCreate refuses
// it.
std::size_t ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
  }
}

// Valid only for descriptors made by SafeArrayCreate, since it steps back to memory allocated in
// front of the descriptor.
Header* HeaderOf(SAFEARRAY* array) { return reinterpret_cast<Header*>(array) - 1; }

std::size_t ElementCount(const SAFEARRAY* array) {
  std::size_t count = 1;
  for (USHORT i = 0; i < array->cDims; ++i) count *= array->rgsabound[i].cElements;
  return count;
}

// The bounds of dimension dim (1 = leftmost).
const SAFEARRAYBOUND& Bound(const SAFEARRAY* array, UINT dim) { return array->rgsabound[array->cDims - dim]; }

// The element's offset in elements; indices are leftmost first.
HRESULT Offset(const SAFEARRAY* array, const LONG* indices, std::size_t& offset) {
  offset = 0;
  std::size_t stride = 1;
  // The stride grows by each dimension's length after that dimension is used. With lengths 3 and 4
  // and lower bounds 0, indices (2, 1) give 2 + 1 * 3 = 5.
  for (UINT dim = 1; dim <= array->cDims; ++dim) {
    const SAFEARRAYBOUND& bound = Bound(array, dim);
    // Worked out in 64 bits because a large index minus a negative lower bound can exceed a LONG.
    // A dimension with no elements rejects every index.
    const LONGLONG relative = static_cast<LONGLONG>(indices[dim - 1]) - bound.lLbound;
    if (relative < 0 || relative >= static_cast<LONGLONG>(bound.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<std::size_t>(relative) * stride;
    stride *= bound.cElements;
  }
  return S_OK;
}

// Releases what the elements own but leaves the stale pointers in the slots, so the data block
// must be freed or overwritten afterwards. Plain numeric types need no work.
void ClearElements(SAFEARRAY* array, VARTYPE vt) {
  const std::size_t count = ElementCount(array);
  for (std::size_t i = 0; i < count; ++i) {
    void* element = static_cast<unsigned char*>(array->pvData) + i * array->cbElements;
    if (vt == VT_BSTR) {
      SysFreeString(*static_cast<BSTR*>(element));
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
      if (auto* unknown = *static_cast<IUnknown**>(element)) unknown->Release();
    } else if (vt == VT_VARIANT) {
      VariantClear(static_cast<VARIANT*>(element));
    }
  }
}

// Copies one element the way the variant rules copy values.
HRESULT CopyElement(VARTYPE vt, const void* from, void* to, std::size_t size) {
  if (vt == VT_BSTR) {
    BSTR source = *static_cast<const BSTR*>(from);
    // Copying by byte length keeps embedded nulls and odd lengths, which a copy up to the first
    // null would lose. A null BSTR stays null and is not an error.
    BSTR copy = source == nullptr ? nullptr
                                  : SysAllocStringByteLen(reinterpret_cast<const char*>(source), SysStringByteLen(source));
    if (source != nullptr && copy == nullptr) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(to) = copy;
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    IUnknown* unknown = *static_cast<IUnknown* const*>(from);
    if (unknown != nullptr) unknown->AddRef();
    *static_cast<IUnknown**>(to) = unknown;
  } else if (vt == VT_VARIANT) {
    // VariantCopy clears its destination first, so the raw memory has to be made a valid empty
    // VARIANT before the call.
    VariantInit(static_cast<VARIANT*>(to));
    return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
  } else {
    std::memcpy(to, from, size);
  }
  return S_OK;
}

}  // namespace

extern "C" SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, SAFEARRAYBOUND* bounds) {
  const std::size_t size = ElementSize(type);
  if (size == 0 || dims == 0 || dims > 60 || bounds == nullptr) {
    Log().warn("SafeArrayCreate: type {:#x} with {} dimensions is not modelled", type, dims);
    return nullptr;
  }
  std::size_t count = 1;
  for (UINT i = 0; i < dims; ++i) {
    // Dividing before multiplying keeps the product from overflowing and caps it at 2^40 elements.
    // With 2^20 counted so far and a next length of 2^21, the limit is 2^19 and creation fails. A
    // zero length skips the division and makes the whole count zero.
    if (bounds[i].cElements != 0 && count > (std::size_t{1} << 40) / bounds[i].cElements) return nullptr;
    count *= bounds[i].cElements;
  }
  // SAFEARRAY already contains one bound, so three dimensions need room for only two more.
  const std::size_t descriptor = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<unsigned char*>(std::calloc(1, sizeof(Header) + descriptor));
  if (block == nullptr) return nullptr;
  // Zeroed memory is a valid start for every supported type: null BSTRs and interface pointers,
  // and VARIANTs of type VT_EMPTY. An array without elements has a null pvData.
  void* data = count == 0 ? nullptr : std::calloc(count, size);
  if (count != 0 && data == nullptr) {
    std::free(block);
    return nullptr;
  }
  reinterpret_cast<Header*>(block)->vt = type;
  auto* array = reinterpret_cast<SAFEARRAY*>(block + sizeof(Header));
  array->cDims = static_cast<USHORT>(dims);
  array->fFeatures = FeaturesOf(type);
  array->cbElements = static_cast<ULONG>(size);
  array->pvData = data;
  // Reverses the bounds: with three dimensions bounds[0] lands in rgsabound[2], where Bound finds
  // it as dimension 1.
  for (UINT i = 0; i < dims; ++i) array->rgsabound[dims - 1 - i] = bounds[i];
  g_liveArrays.fetch_add(1);
  return array;
}

extern "C" SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
  SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(type, 1, &bound);
}

extern "C" HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  // A locked array is left wholly intact, so the caller can unlock it and try again.
  if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  if (array->pvData != nullptr) {
    ClearElements(array, HeaderOf(array)->vt);
    std::free(array->pvData);
  }
  // The allocation starts at the header, not at the descriptor, so the header's address is the one
  // to free.
  std::free(HeaderOf(array));
  g_liveArrays.fetch_sub(1);
  return S_OK;
}

extern "C" UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

extern "C" UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array == nullptr ? 0 : array->cbElements; }

extern "C" HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = Bound(array, dim).lLbound;
  return S_OK;
}

extern "C" HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  // The upper bound is inclusive: lower bound 1 with 5 elements gives 5. An empty dimension
  // answers one less than its lower bound.
  const SAFEARRAYBOUND& b = Bound(array, dim);
  *bound = static_cast<LONG>(static_cast<LONGLONG>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

extern "C" HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
  if (array == nullptr || type == nullptr) return E_INVALIDARG;
  *type = HeaderOf(array)->vt;
  return S_OK;
}

// Gives a pointer into the array's own storage, not a copy, and takes no lock. An empty array
// fails in Offset with DISP_E_BADINDEX, so its null pvData is never used.
extern "C" HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element) {
  if (array == nullptr || indices == nullptr || element == nullptr) return E_INVALIDARG;
  std::size_t offset = 0;
  const HRESULT hr = Offset(array, indices, offset);
  if (FAILED(hr)) return hr;
  *element = static_cast<unsigned char*>(array->pvData) + offset * array->cbElements;
  return S_OK;
}

extern "C" HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (value == nullptr) return E_INVALIDARG;
  void* element = nullptr;
  const HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
  if (FAILED(hr)) return hr;
  // The caller owns the result: a new BSTR, an added reference or a copied VARIANT. What the
  // target held before is overwritten without being released.
  return CopyElement(HeaderOf(array)->vt, element, value, array->cbElements);
}

extern "C" HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
  void* element = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
  if (FAILED(hr)) return hr;
  const VARTYPE vt = HeaderOf(array)->vt;
  // For these types the value argument is itself the BSTR or interface pointer, not the address of
  // one. That is why null is accepted here and stored as a null element.
  const bool byPointer = vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN;
  if (!byPointer && value == nullptr) return E_INVALIDARG;
  // The new value is copied aside first, so a failed copy leaves the old one.
  alignas(16) unsigned char copy[sizeof(VARIANT)];
  // CopyElement expects the address of a slot, hence &value for the pointer types.
  hr = byPointer ? CopyElement(vt, &value, copy, array->cbElements) : CopyElement(vt, value, copy, array->cbElements);
  if (FAILED(hr)) return hr;
  // The old element goes only now, so storing an element's own current value back into its slot
  // works too.
  if (vt == VT_BSTR) {
    SysFreeString(*static_cast<BSTR*>(element));
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (auto* old = *static_cast<IUnknown**>(element)) old->Release();
  } else if (vt == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(element));
  }
  // A bitwise move: the slot takes over what the local copy owns, so the copy must not be
  // released.
  std::memcpy(element, copy, array->cbElements);
  return S_OK;
}

extern "C" HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

extern "C" HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  // Refusing here keeps the lock count from wrapping below zero.
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

extern "C" HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  // The lock holds until SafeArrayUnaccessData; in between SafeArrayDestroy answers
  // DISP_E_ARRAYISLOCKED.
  SafeArrayLock(array);
  *data = array->pvData;
  return S_OK;
}

extern "C" HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

extern "C" HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (copy == nullptr) return E_INVALIDARG;
  *copy = nullptr;
  if (source == nullptr) return S_OK;
  std::vector<SAFEARRAYBOUND> bounds(source->cDims);
  // Bound puts the dimensions back in left-to-right order, which SafeArrayCreate expects and
  // reverses again. Both arrays then share one storage layout, so elements can be copied by flat
  // position.
  for (UINT dim = 1; dim <= source->cDims; ++dim) bounds[dim - 1] = Bound(source, dim);
  const VARTYPE vt = HeaderOf(source)->vt;
  SAFEARRAY* made = SafeArrayCreate(vt, source->cDims, bounds.data());
  if (made == nullptr) return E_OUTOFMEMORY;
  const std::size_t count = ElementCount(source);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * source->cbElements;
    const HRESULT hr = CopyElement(vt, static_cast<unsigned char*>(source->pvData) + at,
                                   static_cast<unsigned char*>(made->pvData) + at, source->cbElements);
    if (FAILED(hr)) {
      // Elements not reached yet are still zeroed, so destroying the half-filled array releases
      // just the copies already made.
      SafeArrayDestroy(made);
      return hr;
    }
  }
  *copy = made;
  return S_OK;
}
