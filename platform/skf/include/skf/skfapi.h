// The GM/T 0016 (SKF) smart-token interface as our soft USB keys export it:
// the types, the byte-packed structures, the result codes and the entries the
// add-in calls. Every library exports all 78 entry names (see
// skf/SkfEntryNames.h); the ones below are the ones with a modelled behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/types.h"

using DEVHANDLE = void*;
using HAPPLICATION = void*;
using HCONTAINER = void*;

// The C linkage keeps the name unmangled, so a lookup by the plain entry name finds it. The
// visibility attribute keeps it exported even when a library is built with hidden symbols by
// default.
#define SKF_EXPORT extern "C" __attribute__((visibility("default")))

// Result codes.
#define SAR_OK 0x00000000u
// Failures are all non-zero, so a caller can compare with SAR_OK alone. The numbers have gaps, for
// example from 3 to 5, so a code cannot be worked out by counting down the list.
#define SAR_FAIL 0x0A000001u
#define SAR_UNKNOWNERR 0x0A000002u
#define SAR_NOTSUPPORTYETERR 0x0A000003u
#define SAR_INVALIDHANDLEERR 0x0A000005u
#define SAR_INVALIDPARAMERR 0x0A000006u
#define SAR_NOTINITIALIZEERR 0x0A00000Cu
#define SAR_TIMEOUTERR 0x0A00000Fu
#define SAR_INDATALENERR 0x0A000010u
#define SAR_BUFFER_TOO_SMALL 0x0A000020u
#define SAR_DEVICE_REMOVED 0x0A000023u
#define SAR_PIN_LEN_RANGE 0x0A000027u
#define SAR_APPLICATION_NAME_INVALID 0x0A00002Bu
#define SAR_APPLICATION_EXISTS 0x0A00002Cu
#define SAR_USER_NOT_LOGGED_IN 0x0A00002Du
#define SAR_APPLICATION_NOT_EXISTS 0x0A00002Eu
#define SAR_FILE_NOT_EXIST 0x0A000031u

// GM/T 0006 algorithm identifiers.
#define SGD_SMS4_ECB 0x00000401u

// Access rights.
#define SECURE_NEVER_ACCOUNT 0x00000000u
// Rights combine as bits: administrator and user together are 0x11. SECURE_ANYONE_ACCOUNT contains
// both bits and SECURE_NEVER_ACCOUNT none, so testing a mask with & works for these two as well.
#define SECURE_ADM_ACCOUNT 0x00000001u
#define SECURE_USER_ACCOUNT 0x00000010u
#define SECURE_ANYONE_ACCOUNT 0x000000FFu

#pragma pack(push, 1)

struct VERSION {
  BYTE major;
  BYTE minor;
};

// Shared byte for byte with separately built libraries, so the order, widths and packing must not
// change. The sizes add up to 2 + 192 for the texts + 4 for two versions + 32 for eight ULONGs +
// 64 = 294.
struct DEVINFO {
  VERSION Version;
  CHAR Manufacturer[64];
  CHAR Issuer[64];
  CHAR Label[32];
  CHAR SerialNumber[32];  // zero-terminated only when shorter than 32 bytes
  VERSION HWVersion;
  VERSION FirmwareVersion;
  // Starts at 198, which is not a multiple of 4; natural alignment would move it to 200. Copy
  // these numbers out by value rather than keeping a ULONG pointer to them.
  ULONG AlgSymCap;
  ULONG AlgAsymCap;
  ULONG AlgHashCap;
  ULONG DevAuthAlgId;
  ULONG TotalSpace;
  ULONG FreeSpace;
  ULONG MaxECCBufferSize;
  ULONG MaxBufferSize;
  BYTE Reserved[64];
};

// SKF_EncryptInit takes this structure by value, so both sides must agree on its size for the call
// itself to work. IV always occupies 32 bytes, and IVLen tells how many of them count.
struct BLOCKCIPHERPARAM {
  BYTE IV[32];
  ULONG IVLen;
  ULONG PaddingType;
  ULONG FeedBitLen;
};

// 32 bytes of name and three ULONGs make 44. The two rights fields hold the SECURE_ masks above.
struct FILEATTRIBUTE {
  CHAR FileName[32];
  ULONG FileSize;
  ULONG ReadRights;
  ULONG WriteRights;
};

#pragma pack(pop)

// These checks stop the build when a type width or the packing changes, for instance when ULONG
// becomes 8 bytes wide. Sizes alone would not do, since swapping two fields of equal width leaves
// the total unchanged; the offsets catch that.
static_assert(sizeof(VERSION) == 2);
static_assert(sizeof(DEVINFO) == 294);
// Each offset is the previous one plus the previous field's size: 2 + 64 = 66, 66 + 64 = 130, 130
// + 32 = 162.
static_assert(offsetof(DEVINFO, Manufacturer) == 2);
static_assert(offsetof(DEVINFO, Issuer) == 66);
static_assert(offsetof(DEVINFO, Label) == 130);
static_assert(offsetof(DEVINFO, SerialNumber) == 162);
static_assert(offsetof(DEVINFO, HWVersion) == 194);
static_assert(offsetof(DEVINFO, FirmwareVersion) == 196);
// From here the eight ULONGs advance by 4, from 198 to 226, which puts Reserved at 230.
static_assert(offsetof(DEVINFO, AlgSymCap) == 198);
static_assert(offsetof(DEVINFO, AlgAsymCap) == 202);
static_assert(offsetof(DEVINFO, AlgHashCap) == 206);
static_assert(offsetof(DEVINFO, DevAuthAlgId) == 210);
static_assert(offsetof(DEVINFO, TotalSpace) == 214);
static_assert(offsetof(DEVINFO, FreeSpace) == 218);
static_assert(offsetof(DEVINFO, MaxECCBufferSize) == 222);
static_assert(offsetof(DEVINFO, MaxBufferSize) == 226);
static_assert(offsetof(DEVINFO, Reserved) == 230);
static_assert(sizeof(BLOCKCIPHERPARAM) == 44);
static_assert(offsetof(BLOCKCIPHERPARAM, IVLen) == 32);
static_assert(offsetof(BLOCKCIPHERPARAM, PaddingType) == 36);
static_assert(offsetof(BLOCKCIPHERPARAM, FeedBitLen) == 40);
static_assert(sizeof(FILEATTRIBUTE) == 44);
static_assert(offsetof(FILEATTRIBUTE, FileSize) == 32);
static_assert(offsetof(FILEATTRIBUTE, ReadRights) == 36);
static_assert(offsetof(FILEATTRIBUTE, WriteRights) == 40);

// The entries the add-in calls, with their GM/T 0016 signatures. Name lists
// are ANSI names, each zero-terminated, then one more zero; their lengths
// count every byte.
using PFN_SKF_EnumDev = ULONG (*)(BOOL present, LPSTR nameList, ULONG* size);
using PFN_SKF_ConnectDev = ULONG (*)(LPSTR name, DEVHANDLE* device);
using PFN_SKF_DisConnectDev = ULONG (*)(DEVHANDLE device);
using PFN_SKF_GetDevInfo = ULONG (*)(DEVHANDLE device, DEVINFO* info);
using PFN_SKF_LockDev = ULONG (*)(DEVHANDLE device, ULONG timeoutMs);
using PFN_SKF_UnlockDev = ULONG (*)(DEVHANDLE device);
using PFN_SKF_DevAuth = ULONG (*)(DEVHANDLE device, BYTE* authData, ULONG length);
using PFN_SKF_CreateApplication = ULONG (*)(DEVHANDLE device, LPSTR name, LPSTR adminPin, DWORD adminPinRetries,
                                            LPSTR userPin, DWORD userPinRetries, DWORD createFileRights,
                                            HAPPLICATION* application);
using PFN_SKF_EnumApplication = ULONG (*)(DEVHANDLE device, LPSTR nameList, ULONG* size);
using PFN_SKF_OpenApplication = ULONG (*)(DEVHANDLE device, LPSTR name, HAPPLICATION* application);
using PFN_SKF_GetFileInfo = ULONG (*)(HAPPLICATION application, LPSTR fileName, FILEATTRIBUTE* info);
using PFN_SKF_GenRandom = ULONG (*)(DEVHANDLE device, BYTE* random, ULONG length);
using PFN_SKF_SetSymmKey = ULONG (*)(DEVHANDLE device, BYTE* key, ULONG algorithm, HANDLE* keyHandle);
using PFN_SKF_EncryptInit = ULONG (*)(HANDLE keyHandle, BLOCKCIPHERPARAM parameters);
using PFN_SKF_Encrypt = ULONG (*)(HANDLE keyHandle, BYTE* data, ULONG length, BYTE* encrypted,
                                  ULONG* encryptedLength);
// Every other entry is bound only by its address.
using PFN_SKF_Any = ULONG (*)();
