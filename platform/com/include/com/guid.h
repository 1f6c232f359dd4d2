// GUIDs: interface, class and library identifiers, compared by value.
#pragma once

#include "win32/guid.h"

// An order of no meaning, so GUIDs can key ordered maps.
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

using LPIID = IID*;
using LPCLSID = CLSID*;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

inline constexpr GUID GUID_NULL_VALUE{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define GUID_NULL GUID_NULL_VALUE
#define IID_NULL GUID_NULL_VALUE
#define CLSID_NULL GUID_NULL_VALUE

// {xxxxxxxx-0000-0000-C000-000000000046}: the system's own interfaces.
#define WINSIM_OLE_GUID(d1) GUID{d1, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}
