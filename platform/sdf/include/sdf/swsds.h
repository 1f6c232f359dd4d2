// The crypto card's client interface (GM/T 0018-2012, SDF), the subset the
// crypto unit calls plus the device's own open and close. Every function
// answers SDR_OK or one of the SDR_* codes below.
#pragma once

#include <cstddef>
#include <cstdint>

#define ECCref_MAX_BITS 256
#define ECCref_MAX_LEN ((ECCref_MAX_BITS + 7) / 8)

// Algorithm identifiers (GM/T 0006) for the SM2 family.
#define SGD_SM2 0x00020100u
#define SGD_SM2_1 0x00020200u  // signature
#define SGD_SM2_2 0x00020400u  // key exchange
#define SGD_SM2_3 0x00020800u  // encryption

// Result codes, laid out as the standard numbers them.
#define SDR_OK 0x0
#define SDR_BASE 0x01000000
#define SDR_UNKNOWERR (SDR_BASE + 0x00000001)
#define SDR_NOTSUPPORT (SDR_BASE + 0x00000002)
#define SDR_COMMFAIL (SDR_BASE + 0x00000003)
#define SDR_HARDFAIL (SDR_BASE + 0x00000004)
#define SDR_OPENDEVICE (SDR_BASE + 0x00000005)
#define SDR_OPENSESSION (SDR_BASE + 0x00000006)
#define SDR_PARDENY (SDR_BASE + 0x00000007)
#define SDR_KEYNOTEXIST (SDR_BASE + 0x00000008)
#define SDR_ALGNOTSUPPORT (SDR_BASE + 0x00000009)
#define SDR_ALGMODNOTSUPPORT (SDR_BASE + 0x0000000A)
#define SDR_PKOPERR (SDR_BASE + 0x0000000B)
#define SDR_SKOPERR (SDR_BASE + 0x0000000C)
#define SDR_SIGNERR (SDR_BASE + 0x0000000D)
#define SDR_VERIFYERR (SDR_BASE + 0x0000000E)
#define SDR_SYMOPERR (SDR_BASE + 0x0000000F)
#define SDR_STEPERR (SDR_BASE + 0x00000010)
#define SDR_FILESIZEERR (SDR_BASE + 0x00000011)
#define SDR_FILENOEXIST (SDR_BASE + 0x00000012)
#define SDR_FILEOFSERR (SDR_BASE + 0x00000013)
#define SDR_KEYTYPEERR (SDR_BASE + 0x00000014)
#define SDR_KEYERR (SDR_BASE + 0x00000015)
#define SDR_ENCDATAERR (SDR_BASE + 0x00000016)
#define SDR_RANDERR (SDR_BASE + 0x00000017)
#define SDR_PRKRERR (SDR_BASE + 0x00000018)
#define SDR_MACERR (SDR_BASE + 0x00000019)
#define SDR_FILEEXSITS (SDR_BASE + 0x0000001A)
#define SDR_FILEWERR (SDR_BASE + 0x0000001B)
#define SDR_NOBUFFER (SDR_BASE + 0x0000001C)
#define SDR_INARGERR (SDR_BASE + 0x0000001D)
#define SDR_OUTARGERR (SDR_BASE + 0x0000001E)

// Coordinates and scalars are big-endian, right-aligned in their fields.
struct ECCrefPublicKey {
  std::uint32_t bits;
  std::uint8_t x[ECCref_MAX_LEN];
  std::uint8_t y[ECCref_MAX_LEN];
};

struct ECCrefPrivateKey {
  std::uint32_t bits;
  std::uint8_t K[ECCref_MAX_LEN];
};

struct ECCSignature {
  std::uint8_t r[ECCref_MAX_LEN];
  std::uint8_t s[ECCref_MAX_LEN];
};

static_assert(sizeof(ECCrefPublicKey) == 68 && offsetof(ECCrefPublicKey, x) == 4 && offsetof(ECCrefPublicKey, y) == 36);
static_assert(sizeof(ECCrefPrivateKey) == 36 && offsetof(ECCrefPrivateKey, K) == 4);
static_assert(sizeof(ECCSignature) == 64 && offsetof(ECCSignature, s) == 32);

extern "C" {

int SDF_OpenDevice(void** phDeviceHandle);
int SDF_CloseDevice(void* hDeviceHandle);
int SDF_OpenSession(void* hDeviceHandle, void** phSessionHandle);
int SDF_CloseSession(void* hSessionHandle);

// A new SM2 key pair; the private key leaves the card in pucPrivateKey.
int SDF_GenerateKeyPair_ECC(void* hSessionHandle, unsigned int uiAlgID, unsigned int uiKeyBits,
                            ECCrefPublicKey* pucPublicKey, ECCrefPrivateKey* pucPrivateKey);

// Signs and checks with keys the caller holds. The data is the SM2 value e
// (the 32-byte digest of Z and the message), taken as it is.
int SDF_ExternalSign_ECC(void* hSessionHandle, unsigned int uiAlgID, ECCrefPrivateKey* pucPrivateKey,
                         unsigned char* pucData, unsigned int uiDataLength, ECCSignature* pucSignature);
int SDF_ExternalVerify_ECC(void* hSessionHandle, unsigned int uiAlgID, ECCrefPublicKey* pucPublicKey,
                           unsigned char* pucDataInput, unsigned int uiInputLength, ECCSignature* pucSignature);

}  // extern "C"
