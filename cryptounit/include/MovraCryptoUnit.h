// The crypto unit's exported operations and the records they take. Every
// text that an operation hands out comes from the unit's own heap and goes
// back through MovraCryptoUnit_free_mem.
#pragma once

#include <cstdint>

#include "sdf/swsds.h"

extern "C" {

// The caller supplies the storage behind signature. The field order is part of the binary
// interface: a caller compiled earlier keeps its old offsets, so a field added in the middle would
// shift what follows it.
struct _Sign_Data_Info {
  std::uint32_t kind;      // 0: pri_key is a private key text "D:..."
  const char* pri_key;
  std::uint32_t reserved;  // not read
  const unsigned char* data;
  std::uint32_t data_len;
  ECCSignature* signature;  // receives r and s
};

// Has no reserved field between the key text and data, so its layout differs from the signing
// record although the other fields match in type.
struct _Verify_Data_Info {
  std::uint32_t kind;  // 0: pub_key is a public key text "x:...-y:..."
  const char* pub_key;
  const unsigned char* data;
  std::uint32_t data_len;
  ECCSignature* signature;
};

// The const pointers bring the certificate in, as a path or as bytes with their length; the plain
// char pointers are for results and follow the ownership rule at the top.
struct _Cert_Check_Info {
  const char* path;  // used when present
  const unsigned char* data;
  std::int32_t data_len;
  std::uint32_t reserved;  // not read
  std::int32_t version;
  char* serial;
  char* issuer;
  char* subject;
  char* not_before;
  char* not_after;
  char* sig_algo;
};

// token is the one non-const text here, the place for the result.
struct _TSA_Create_Info {
  const char* digest;
  const char* algo;
  char* token;
};

// The three const texts go in; the seven char pointers from serial to status are for results, so
// algo is what the caller asks for and out_algo what comes back.
struct _TSA_Verify_Info {
  const char* tsr;
  const char* digest;
  const char* algo;
  char* serial;
  char* nonce;
  char* imprint;
  char* out_algo;
  char* timestamp;
  char* signer;
  char* status;
};

// The output block that ends every certificate life-cycle record; written
// only when the operation succeeds. Lengths count the terminating NUL.
#define MOVRA_CERT_OUTPUT_BLOCK        \
  std::int32_t out_sign_cert_len;      \
  std::int32_t out_pub_key_len;        \
  std::int32_t out_pri_key_len;        \
  std::int32_t out_enc_cert_len;       \
  std::int32_t out_enc_pri_key_len;    \
  char* out_sign_cert;                 \
  char* out_pub_key;                   \
  char* out_pri_key;                   \
  char* out_enc_cert;                  \
  char* out_enc_pri_key;

// Texts are UTF-8; a null text counts as empty.
struct _Cert_Register_Info {
  // On a 64-bit platform 4 bytes of padding follow this number, which puts cn at offset 8.
  std::int32_t region_id;
  const char* cn;
  const char* ou;
  std::int32_t ou_ext_kind;
  std::int32_t id_type;
  const char* legal_person;
  const char* owner_addr;
  const char* owner_phone;
  const char* owner_email;
  const char* owner_zip_code;
  const char* contact_name;
  const char* contact_id_code;
  const char* contact_email;
  const char* contact_phone;
  std::int32_t reg_mode;
  std::int32_t nature;
  MOVRA_CERT_OUTPUT_BLOCK
};

struct _Cert_Change_Info {
  // An input that stays as it is; the resulting certificate arrives separately in out_sign_cert.
  const char* sign_cert;
  const char* cn;
  const char* ou;
  std::int32_t ou_ext_kind;
  const char* contact_name;
  const char* contact_id_code;
  const char* contact_email;
  const char* contact_phone;
  MOVRA_CERT_OUTPUT_BLOCK
};

// Lacks the ou_ext_kind of the change record, so on a 64-bit platform contact_name sits at offset
// 24 here and at 32 there. The two cannot be cast to each other.
struct _Cert_Update_Info {
  const char* sign_cert;
  const char* cn;
  const char* ou;
  const char* contact_name;
  const char* contact_id_code;
  const char* contact_email;
  const char* contact_phone;
  MOVRA_CERT_OUTPUT_BLOCK
};

// Carries no sign_cert, so the names and contact texts are the whole input.
struct _Cert_Reissue_Info {
  const char* cn;
  const char* ou;
  const char* contact_name;
  const char* contact_id_code;
  const char* contact_email;
  const char* contact_phone;
  MOVRA_CERT_OUTPUT_BLOCK
};

int MovraCryptoUnit_Init(const char* configPath);
int MovraCryptoUnit_Clean();
char* MovraCryptoUnit_GetErrorMsg(std::uint32_t code, char* message);
// A caller built with another runtime has its own heap; passing the unit's texts to free() or
// delete there would hand them to the wrong allocator.
void MovraCryptoUnit_free_mem(void* buffer);

int MovraCryptoUnit_Sign_Data(_Sign_Data_Info* info);
int MovraCryptoUnit_Verify_Data(_Verify_Data_Info* info);
int MovraCryptoUnit_SM3HashWithPreprocess(const unsigned char* data, unsigned int dataLength,
                                          const unsigned char* publicKey, unsigned int publicKeyLength,
                                          const unsigned char* userId, unsigned int userIdLength,
                                          unsigned char* digest, unsigned int* digestLength);
int MovraCryptoUnit_S_CalSM3(const unsigned char* data, unsigned int dataLength, const unsigned char* publicKey,
                             unsigned int publicKeyLength, const unsigned char* userId, unsigned int userIdLength,
                             unsigned char* digest, unsigned int* digestLength);
int MovraCryptoUnit_S_CalSM2();
int MovraCryptoUnit_Revoke_Noncontrol();

int MovraCryptoUnit_Get_PubKey_By_Cert(const char* certPath, const unsigned char* certData, int dataLength,
                                       unsigned char* key, int* keyLength);
int MovraCryptoUnit_Cert_Check(_Cert_Check_Info* info);
// Takes a digest and a certificate where the verify record takes data and a key text. The
// signature comes without a length, so the caller must supply it in full.
int MovraCryptoUnit_S_VerifySM2(const unsigned char* digest, unsigned int digestLength, const unsigned char* cert,
                                unsigned int certLength, const unsigned char* signature);

int MovraCryptoUnit_TSA_Create(_TSA_Create_Info* info);
int MovraCryptoUnit_TSA_Verify(_TSA_Verify_Info* info);

int MovraCryptoUnit_GetRegionId(const char* province, const char* city, const char* region, int* regionId);
int MovraCryptoUnit_Search(const char* cn, const char* ou);
int MovraCryptoUnit_Register_Noncontrol(_Cert_Register_Info* info);
// Shares the registration record, output block included, so a change to that record affects both
// operations.
int MovraCryptoUnit_Productor_Get_Register_Cert(_Cert_Register_Info* info);
int MovraCryptoUnit_Change_Noncontrol(_Cert_Change_Info* info);
int MovraCryptoUnit_Update_Noncontrol(_Cert_Update_Info* info);
int MovraCryptoUnit_Ressiue_Noncontrol(_Cert_Reissue_Info* info);

}  // extern "C"
