// The identifiers of the add-in's COM class, its interfaces and its type
// library, shared by the module (class factory, registration), the add-in
// object and the tests. The host's own interfaces (_IDTExtensibility2,
// IRibbonExtensibility, the application events) are the office headers'.
#pragma once

#include "ole2.h"

namespace host::module {

// The co-class SealAddin.
inline constexpr CLSID CLSID_SealAddin{0xD5209365, 0x55AA, 0x4A67, {0xAE, 0x44, 0xC9, 0xB5, 0x55, 0x60, 0xB3, 0x48}};
// The dual interface the ribbon calls.
inline constexpr IID IID_ISealAddin{0xCF2C1794, 0x4A39, 0x4A11, {0x8A, 0x19, 0x1B, 0x17, 0x9F, 0x38, 0x48, 0x70}};
// The outgoing interface: its connection point exists, nothing is ever fired.
inline constexpr IID DIID__ISealAddinEvents{0xD2AA2C00, 0xB2B2, 0x407B, {0xA8, 0x64, 0x12, 0xD9, 0x98, 0x2A, 0x44, 0x3D}};
// The type library PAVO18Lib, version 1.0, in "PAVO18.tlb" beside the module.
inline constexpr GUID LIBID_PAVO18Lib{0x86C858A9, 0x47D9, 0x4D09, {0x91, 0x6C, 0x47, 0x18, 0x77, 0x03, 0xD3, 0x86}};
inline constexpr WORD kTypeLibMajor = 1;
inline constexpr WORD kTypeLibMinor = 0;
// The module's AppID, offered to the registry scripts as %APPID%.
inline constexpr GUID APPID_PAVO18{0x3A01D11B, 0x6E15, 0x401C, {0xB8, 0x2F, 0x08, 0x8D, 0x86, 0xEE, 0x77, 0x5E}};

inline constexpr char16_t kProgId[] = u"PAVO18.SealAddin";
inline constexpr char16_t kVersionedProgId[] = u"PAVO18.SealAddin.1";

// ISealAddin's members are numbered from here in their declared order
// (SealAddinMethods.h holds the order).
inline constexpr DISPID kSealAddinDispidBase = 0x60020000;

}  // namespace host::module
