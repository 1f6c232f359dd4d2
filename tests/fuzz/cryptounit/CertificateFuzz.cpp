// Certificates as the unit's callers hand them over: DER, PEM, PKCS#12
// without a password, or DER as one line of Base64; read for the public key,
// the main fields and the SM2 check.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "MovraCryptoUnit.h"
#include "TestPki.h"

WINSIM_FUZZ_SEEDS(seeds) {
  const testpki::Pkey sm2 = testpki::NewSm2Key();
  const testpki::Cert cert = testpki::SelfSigned(sm2.get(), "Seal Holder");
  const testpki::Bytes der = testpki::Der(cert.get());
  seeds.Add("sm2.der", der);
  seeds.Add("sm2.pem", testpki::Pem(cert.get()));
  seeds.Add("sm2.p12", testpki::Pkcs12NoPassword(cert.get(), sm2.get()));
  seeds.Add("sm2.b64", testpki::Base64(der));
  const testpki::Pkey rsa = testpki::NewRsaKey();
  const testpki::Cert rsaCert = testpki::SelfSigned(rsa.get(), "RSA Holder");
  seeds.Add("rsa.der", testpki::Der(rsaCert.get()));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x100000) return 0;
  const int length = static_cast<int>(size);
  unsigned char key[65];
  int keyLength = 0;
  if (MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, data, length, nullptr, &keyLength) == 36) {
    if (keyLength <= 0) __builtin_trap();
    if (keyLength == 65) MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, data, length, key, &keyLength);
  }

  _Cert_Check_Info info{};
  info.data = data;
  info.data_len = length;
  if (MovraCryptoUnit_Cert_Check(&info) == 36) {
    for (char* text : {info.serial, info.issuer, info.subject, info.not_before, info.not_after, info.sig_algo}) {
      if (text == nullptr) __builtin_trap();
      MovraCryptoUnit_free_mem(text);
    }
  }

  unsigned char digest[32] = {1};
  unsigned char signature[64] = {2};
  MovraCryptoUnit_S_VerifySM2(digest, sizeof digest, data, static_cast<unsigned>(size), signature);
  return 0;
}
