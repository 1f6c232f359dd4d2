/*
 * Optional readers test for omission first, then convert into a fresh VARIANT, leaving the
 * caller's argument unchanged.
 */
#include "common/variant_arguments.h"

#include "office/host/member_call.h"
#include "oleauto.h"

namespace winsim::office::common {
namespace {

// The argument converted to `type`, or a raised type mismatch.
VARIANT Converted(const VARIANT& value, VARTYPE type) {
  VARIANT converted;
  VariantInit(&converted);
  // Overflow counts as a mismatch too: a double of 3000000000 wanted as VT_I4 raises it.
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, type)))
    Raise(DISP_E_TYPEMISMATCH, u"Type mismatch.");
  return converted;
}

}  // namespace

// An Empty value also counts as omitted, so an unset variable gives the fallback, not "" or 0.
bool IsMissing(const VARIANT& value) {
  return (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND) || value.vt == VT_EMPTY;
}

std::u16string OptionalText(const VARIANT& value, std::u16string_view fallback) {
  if (IsMissing(value)) return std::u16string(fallback);
  VARIANT converted = Converted(value, VT_BSTR);
  std::u16string text = TextOf(converted.bstrVal);
  // The converted BSTR is owned here and freed once its text is copied.
  VariantClear(&converted);
  return text;
}

long OptionalLong(const VARIANT& value, long fallback) {
  if (IsMissing(value)) return fallback;
  return Converted(value, VT_I4).lVal;
}

bool OptionalBool(const VARIANT& value, bool fallback) {
  if (IsMissing(value)) return fallback;
  return Converted(value, VT_BOOL).boolVal != VARIANT_FALSE;
}

BSTR NewText(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// The length is the BSTR's own, so embedded nulls are kept; a null BSTR has length 0.
std::u16string TextOf(BSTR text) { return std::u16string(text == nullptr ? u"" : text, SysStringLen(text)); }

}  // namespace winsim::office::common
