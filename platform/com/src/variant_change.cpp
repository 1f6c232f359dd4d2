// VariantChangeType under our fixed rules. The decimal separator is ".",
// the lcid is ignored, and no user setting changes an answer.
//
// To VT_BSTR:
// | source                          | text                                               |
// |---------------------------------|----------------------------------------------------|
// | VT_EMPTY                        | ""                                                 |
// | VT_NULL, VT_ERROR, objects,     | fails: DISP_E_TYPEMISMATCH and a log line          |
// |   arrays                        |                                                    |
// | integers (I1..UI8, INT, UINT)   | decimal                                            |
// | VT_R8                           | 15 significant digits, no trailing zeros; plain    |
// |                                 | notation for decimal exponents -5..14, else        |
// |                                 | "1.5E+20" / "1E-06"; -0 gives "0"; NaN and         |
// |                                 | infinity fail with DISP_E_OVERFLOW                 |
// | VT_R4                           | the same with 7 digits (plain for exponents -5..6) |
// | VT_CY                           | fixed point, at most 4 decimals, trailing zeros    |
// |                                 | and a trailing "." dropped                         |
// | VT_BOOL                         | "-1" / "0"; with VARIANT_ALPHABOOL "True"/"False"  |
// | VT_DATE                         | "yyyy/m/d H:mm:ss" (24-hour clock, no leading      |
// |                                 | zeros on month, day or hour); the date alone when  |
// |                                 | the time is 0; the time alone on 1899-12-30        |
//
// Other directions:
// | from -> to                      | rule                                               |
// |---------------------------------|----------------------------------------------------|
// | any -> its own type             | a copy                                             |
// | any -> VT_EMPTY                 | cleared                                            |
// | VT_EMPTY -> numbers, VT_BOOL    | 0 / VARIANT_FALSE                                  |
// | VT_NULL, VT_ERROR, objects,     | DISP_E_TYPEMISMATCH (logged); VT_NULL -> VT_NULL   |
// |   arrays -> anything else       |   is a copy                                        |
// | text -> numbers, CY, DATE       | parsed in the C locale, blanks around allowed,     |
// |                                 | else DISP_E_TYPEMISMATCH; then as a double         |
// | text -> VT_BOOL                 | "True"/"False" in any case, or a number            |
// | double -> integers, CY          | rounded half to even                               |
// | numbers out of the target range | DISP_E_OVERFLOW                                    |
// | numbers -> VT_BOOL              | non-zero gives VARIANT_TRUE (-1)                   |
// | VT_BOOL -> numbers              | -1 / 0 (so -1 overflows unsigned targets)          |
// | VT_DATE <-> numbers             | the day count as a double                          |
// | VT_BYREF sources                | the value they point at                            |
#include <cmath>
#include <cstring>
#include <limits>

#include "log.h"
#include "oleauto.h"
#include "variant_text.h"
#include "winsim/machine.h"

namespace {

using winsim::com::detail::Log;

bool IsInteger(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool IsNumeric(VARTYPE vt) { return IsInteger(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DATE || vt == VT_BOOL; }

// A numeric source as an exact integer where it is one, else as a double.
struct Number {
  bool isInteger;
  long long integer;
  unsigned long long unsignedInteger;  // for VT_UI8 values above INT64_MAX
  bool bigUnsigned;
  double real;
};

Number NumberOf(const VARIANT& v) {
  Number n{true, 0, 0, false, 0};
  switch (v.vt) {
    case VT_I1: n.integer = v.cVal; break;
    case VT_UI1: n.integer = v.bVal; break;
    case VT_I2: n.integer = v.iVal; break;
    case VT_UI2: n.integer = v.uiVal; break;
    case VT_I4: n.integer = v.lVal; break;
    case VT_INT: n.integer = v.intVal; break;
    case VT_UI4: n.integer = v.ulVal; break;
    case VT_UINT: n.integer = v.uintVal; break;
    case VT_I8: n.integer = v.llVal; break;
    case VT_UI8:
      if (v.ullVal > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        n.bigUnsigned = true;
        n.unsignedInteger = v.ullVal;
      } else {
        n.integer = static_cast<long long>(v.ullVal);
      }
      break;
    case VT_BOOL: n.integer = v.boolVal != 0 ? -1 : 0; break;
    case VT_EMPTY: n.integer = 0; break;
    case VT_R4: n.isInteger = false; n.real = v.fltVal; break;
    case VT_R8: case VT_DATE: n.isInteger = false; n.real = v.dblVal; break;
    case VT_CY: n.isInteger = false; n.real = static_cast<double>(v.cyVal.int64) / 10000.0; break;
    default: break;
  }
  if (n.isInteger) n.real = n.bigUnsigned ? static_cast<double>(n.unsignedInteger) : static_cast<double>(n.integer);
  return n;
}

template <class T>
HRESULT FitInteger(const Number& n, T& out) {
  if (n.bigUnsigned) {
    if (n.unsignedInteger > static_cast<unsigned long long>(std::numeric_limits<T>::max())) return DISP_E_OVERFLOW;
    out = static_cast<T>(n.unsignedInteger);
    return S_OK;
  }
  long long whole = n.integer;
  if (!n.isInteger) {
    if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
    const double rounded = std::nearbyint(n.real);  // half to even in the default rounding mode
    if (rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18) return DISP_E_OVERFLOW;
    whole = static_cast<long long>(rounded);
  }
  if constexpr (std::is_unsigned_v<T>) {
    if (whole < 0 || static_cast<unsigned long long>(whole) > std::numeric_limits<T>::max()) return DISP_E_OVERFLOW;
  } else {
    if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return DISP_E_OVERFLOW;
  }
  out = static_cast<T>(whole);
  return S_OK;
}

// A numeric value (already a Number) into the numeric type vt.
HRESULT NumberTo(const Number& n, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_I1: hr = FitInteger(n, out.cVal); break;
    case VT_UI1: hr = FitInteger(n, out.bVal); break;
    case VT_I2: hr = FitInteger(n, out.iVal); break;
    case VT_UI2: hr = FitInteger(n, out.uiVal); break;
    case VT_I4: hr = FitInteger(n, out.lVal); break;
    case VT_INT: hr = FitInteger(n, out.intVal); break;
    case VT_UI4: hr = FitInteger(n, out.ulVal); break;
    case VT_UINT: hr = FitInteger(n, out.uintVal); break;
    case VT_I8: hr = FitInteger(n, out.llVal); break;
    case VT_UI8: hr = FitInteger(n, out.ullVal); break;
    case VT_R4:
      if (std::fabs(n.real) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(n.real);
      break;
    case VT_R8: out.dblVal = n.real; break;
    case VT_DATE:
      if (n.real < -657434.0 || n.real >= 2958466.0) return DISP_E_OVERFLOW;
      out.date = n.real;
      break;
    case VT_CY: {
      if (n.isInteger && !n.bigUnsigned) {
        if (n.integer > std::numeric_limits<long long>::max() / 10000 || n.integer < std::numeric_limits<long long>::min() / 10000)
          return DISP_E_OVERFLOW;
        out.cyVal.int64 = n.integer * 10000;
      } else {
        const double scaled = std::nearbyint(n.real * 10000.0);
        if (!std::isfinite(scaled) || scaled < -9.2233720368547758e18 || scaled >= 9.2233720368547758e18) return DISP_E_OVERFLOW;
        out.cyVal.int64 = static_cast<long long>(scaled);
      }
      break;
    }
    case VT_BOOL: out.boolVal = (n.bigUnsigned || n.integer != 0 || (!n.isInteger && n.real != 0)) ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: return DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) return hr;
  out.vt = vt;
  return S_OK;
}

std::u16string IntegerText(const Number& n) {
  const std::string text = n.bigUnsigned ? std::to_string(n.unsignedInteger) : std::to_string(n.integer);
  return std::u16string(text.begin(), text.end());
}

HRESULT ToText(const VARIANT& source, USHORT flags, std::u16string& text) {
  using namespace winsim::com::detail;
  if (source.vt == VT_EMPTY) {
    text.clear();
    return S_OK;
  }
  if (IsInteger(source.vt)) {
    text = IntegerText(NumberOf(source));
    return S_OK;
  }
  std::optional<std::u16string> made;
  switch (source.vt) {
    case VT_R8: made = DoubleText(source.dblVal, 15); break;
    case VT_R4: made = DoubleText(source.fltVal, 7); break;
    case VT_CY: made = CurrencyText(source.cyVal.int64); break;
    case VT_DATE: made = DateText(source.date); break;
    case VT_BOOL:
      if ((flags & VARIANT_ALPHABOOL) != 0)
        made = source.boolVal != 0 ? u"True" : u"False";
      else
        made = source.boolVal != 0 ? u"-1" : u"0";
      break;
    default:
      Log().warn("VariantChangeType: type {:#x} does not convert to text", source.vt);
      return DISP_E_TYPEMISMATCH;
  }
  if (!made) return DISP_E_OVERFLOW;
  text = std::move(*made);
  return S_OK;
}

bool EqualsNoCase(std::u16string_view text, std::u16string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t a = text[i];
    char16_t b = word[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

HRESULT FromText(std::u16string_view text, VARTYPE vt, VARIANT& out) {
  if (vt == VT_BOOL) {
    std::u16string_view trimmed = text;
    while (!trimmed.empty() && (trimmed.front() == u' ' || trimmed.front() == u'\t')) trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == u' ' || trimmed.back() == u'\t')) trimmed.remove_suffix(1);
    if (EqualsNoCase(trimmed, u"true") || EqualsNoCase(trimmed, u"false")) {
      VariantInit(&out);
      out.vt = VT_BOOL;
      out.boolVal = EqualsNoCase(trimmed, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  const std::optional<double> parsed = winsim::com::detail::ParseNumber(text);
  if (!parsed) return DISP_E_TYPEMISMATCH;
  if (!std::isfinite(*parsed)) return DISP_E_OVERFLOW;
  Number n{false, 0, 0, false, *parsed};
  // Whole numbers stay exact for the 64-bit targets.
  if (std::fabs(*parsed) < 9.0e15 && *parsed == std::trunc(*parsed)) {
    n.isInteger = true;
    n.integer = static_cast<long long>(*parsed);
  }
  return NumberTo(n, vt, out);
}

HRESULT Change(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  if (source.vt == vt) return VariantCopy(&out, &source);
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_BSTR) {
    std::u16string text;
    const HRESULT hr = ToText(source, flags, text);
    if (FAILED(hr)) return hr;
    out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (out.bstrVal == nullptr) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    return S_OK;
  }
  if (!IsNumeric(vt)) {
    Log().warn("VariantChangeType: conversion to type {:#x} is not modelled", vt);
    return DISP_E_TYPEMISMATCH;
  }
  if (source.vt == VT_BSTR) {
    const std::u16string_view text(source.bstrVal == nullptr ? u"" : source.bstrVal, SysStringLen(source.bstrVal));
    return FromText(text, vt, out);
  }
  if (source.vt == VT_EMPTY || IsNumeric(source.vt)) return NumberTo(NumberOf(source), vt, out);
  Log().warn("VariantChangeType: type {:#x} does not convert to type {:#x}", source.vt, vt);
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

extern "C" HRESULT VariantChangeTypeEx(VARIANTARG* target, const VARIANTARG* source, LCID, USHORT flags, VARTYPE type) {
  return VariantChangeType(target, source, flags, type);
}

extern "C" HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE type) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT plain;
  VariantInit(&plain);
  HRESULT hr = VariantCopyInd(&plain, source);
  if (FAILED(hr)) return hr;
  VARIANT made;
  hr = Change(plain, flags, type, made);
  VariantClear(&plain);
  if (FAILED(hr)) {
    VariantClear(&made);
    return hr;
  }
  VariantClear(target);
  *target = made;
  return S_OK;
}
