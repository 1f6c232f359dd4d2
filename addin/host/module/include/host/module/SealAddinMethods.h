// ISealAddin's members in their declared order: the one list the add-in
// object's dispatch table is built from and the type library "PAVO18.tlb"
// is checked against. A member's DISPID is kSealAddinDispidBase plus its
// position; the out parameter, where there is one, is the last and is the
// retval (the ribbon reads getVisible's and LoadImages' answer from it).
#pragma once

#include <array>
#include <string_view>

#include "host/module/SealAddinIds.h"

namespace host::module {

struct SealAddinParameter {
  std::u16string_view name;
  VARTYPE type = VT_EMPTY;  // an out parameter is a pointer to this type
  bool out = false;         // [out, retval]
};

struct SealAddinMethod {
  std::u16string_view name;
  DISPID dispid = 0;
  std::array<SealAddinParameter, 2> params{};
  std::size_t paramCount = 0;
};

namespace detail {
constexpr SealAddinMethod Member(std::size_t position, std::u16string_view name) {
  return {name, kSealAddinDispidBase + static_cast<DISPID>(position), {}, 0};
}
constexpr SealAddinMethod Member(std::size_t position, std::u16string_view name, SealAddinParameter first) {
  return {name, kSealAddinDispidBase + static_cast<DISPID>(position), {first, {}}, 1};
}
constexpr SealAddinMethod Member(std::size_t position, std::u16string_view name, SealAddinParameter first,
                                 SealAddinParameter second) {
  return {name, kSealAddinDispidBase + static_cast<DISPID>(position), {first, second}, 2};
}
constexpr SealAddinParameter In(std::u16string_view name, VARTYPE type) { return {name, type, false}; }
constexpr SealAddinParameter Out(std::u16string_view name, VARTYPE type) { return {name, type, true}; }
}  // namespace detail

inline constexpr std::array<SealAddinMethod, 18> kSealAddinMethods = {
    detail::Member(0, u"getVisible", detail::In(u"RibbonControl", VT_DISPATCH), detail::Out(u"gvisible", VT_BOOL)),
    detail::Member(1, u"LoadImages", detail::In(u"sImageName", VT_BSTR), detail::Out(u"ppDispImage", VT_DISPATCH)),
    detail::Member(2, u"OnXMLBtEleSeal", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(3, u"OnXMLBtVerSeal", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(4, u"OnXMLBtParaSeal", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(5, u"OnXMLBtQRCode", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(6, u"OnXMLBtAboutSeal", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(7, u"OnXMLBtPagPaperSeal", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(8, u"OnXMLBtSealHelper", detail::In(u"IDispContril", VT_DISPATCH)),
    detail::Member(9, u"LockDoc", detail::Out(u"Ret", VT_BOOL)),
    detail::Member(10, u"UnLockDoc", detail::Out(u"Ret", VT_BOOL)),
    detail::Member(11, u"GetKeySn", detail::Out(u"Val", VT_BSTR)),
    detail::Member(12, u"GetCertSn", detail::Out(u"Val", VT_BSTR)),
    detail::Member(13, u"SealInit", detail::Out(u"Ret", VT_BOOL)),
    detail::Member(14, u"SealCount", detail::Out(u"Val", VT_I4)),
    detail::Member(15, u"SealEff", detail::Out(u"Val", VT_I4)),
    detail::Member(16, u"SealInvalid", detail::Out(u"Val", VT_I4)),
    detail::Member(17, u"SealInfo", detail::In(u"nIndex", VT_I4), detail::Out(u"Val", VT_BSTR)),
};

// The DISPID of a member by its exact name; DISPID_UNKNOWN when it is none.
constexpr DISPID SealAddinDispid(std::u16string_view name) {
  for (const SealAddinMethod& method : kSealAddinMethods)
    if (method.name == name) return method.dispid;
  return DISPID_UNKNOWN;
}

}  // namespace host::module
