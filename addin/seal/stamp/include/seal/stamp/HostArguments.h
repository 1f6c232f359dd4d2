// The few VARIANT arguments the stamping passes to the hosts' object models.
#pragma once

#include <oleauto.h>

namespace seal_stamp {

inline VARIANT LongValue(long value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

inline VARIANT FloatValue(float value) {
  VARIANT v{};
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

inline VARIANT BoolValue(bool value) {
  VARIANT v{};
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The object stays the caller's: the variant holds no reference of its own.
inline VARIANT ObjectValue(IDispatch* object) {
  VARIANT v{};
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

inline long LongOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4:
      return v.lVal;
    case VT_I2:
      return v.iVal;
    case VT_BOOL:
      return v.boolVal != VARIANT_FALSE ? -1 : 0;
    case VT_R4:
      return static_cast<long>(v.fltVal);
    case VT_R8:
      return static_cast<long>(v.dblVal);
    default:
      return 0;
  }
}

}  // namespace seal_stamp
