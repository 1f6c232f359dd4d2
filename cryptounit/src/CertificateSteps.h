// The steps every certificate life-cycle operation ends with: a key pair on
// the card and a request for the RA's subject, the request cut to one line,
// the RA fetch, and the certificates and key texts handed to the caller.
#pragma once

#include <openssl/crypto.h>

#include <array>
#include <string>

#include "CertRequest.h"
#include "ResultCodes.h"
#include "UnitHeap.h"
#include "UnitLogger.h"

namespace cryptounit {

// The request's PEM text without its marker lines and line feeds.
std::string StripCertReqPem(const std::string& pem);

// Writes the ten output fields, or nothing (false) when memory runs out.
template <typename Output>
bool WriteOutputBlock(Output& out, const std::string& signCert, const std::string& publicKey,
                      const std::string& privateKey, const std::string& encCert, const std::string& encPrivateKey) {
  char* texts[] = {HeapCopyText(signCert), HeapCopyText(publicKey), HeapCopyText(privateKey), HeapCopyText(encCert),
                   HeapCopyText(encPrivateKey)};
  for (char* text : texts) {
    if (text == nullptr) {
      for (char* allocated : texts) HeapRelease(allocated);
      return false;
    }
  }
  out.out_sign_cert_len = static_cast<std::int32_t>(signCert.size() + 1);
  out.out_pub_key_len = static_cast<std::int32_t>(publicKey.size() + 1);
  out.out_pri_key_len = static_cast<std::int32_t>(privateKey.size() + 1);
  out.out_enc_cert_len = static_cast<std::int32_t>(encCert.size() + 1);
  out.out_enc_pri_key_len = static_cast<std::int32_t>(encPrivateKey.size() + 1);
  out.out_sign_cert = texts[0];
  out.out_pub_key = texts[1];
  out.out_pri_key = texts[2];
  out.out_enc_cert = texts[3];
  out.out_enc_pri_key = texts[4];
  return true;
}

// `fetchFailure` is the operation's result for a failed fetch; `onFetchFailure`
// logs it as the operation does.
template <typename Output, typename FetchRecord, typename Fetch, typename OnFetchFailure>
int RunCertificateSteps(const std::string& subject, const std::string& firstInfo, FetchRecord& fetchRecord,
                        Fetch fetch, int fetchFailure, OnFetchFailure onFetchFailure, Output& out) {
  std::array<char, kRequestBufferSize> pem{};
  std::array<char, kRequestBufferSize> privateKey{};
  std::array<char, kRequestBufferSize> publicKey{};
  int privateLength = 0;
  int publicLength = 0;
  auto wipe = [&] {
    OPENSSL_cleanse(privateKey.data(), privateKey.size());
    OPENSSL_cleanse(pem.data(), pem.size());
  };

  const int generated = MovraCryptoAlgo_GenCertReq(subject.c_str(), static_cast<int>(subject.size()), pem.data(),
                                                   static_cast<int>(subject.size()), privateKey.data(),
                                                   &privateLength, publicKey.data(), &publicLength);
  if (generated != code::kAlgoOk) {
    CU_LOG_ERROR("call MovraSDRA_GenCertReq func failed, return info:{}\n", firstInfo);
    wipe();
    return code::kUnknownFailure;
  }
  fetchRecord.req = StripCertReqPem(pem.data());
  if (fetchRecord.req.empty()) {
    CU_LOG_ERROR("failed to deal the p10 request string, return info:{}\n", firstInfo);
    wipe();
    return code::kUnknownFailure;
  }
  if (fetch(fetchRecord) != code::kRaOk) {
    onFetchFailure();
    wipe();
    return fetchFailure;
  }
  std::string privateText(privateKey.data(), static_cast<std::size_t>(privateLength));
  const bool written = WriteOutputBlock(out, fetchRecord.signCert, std::string(publicKey.data(), publicLength),
                                        privateText, fetchRecord.encCert, fetchRecord.encPrivateKey);
  OPENSSL_cleanse(privateText.data(), privateText.size());
  wipe();
  return written ? code::kOk : code::kUnknownFailure;
}

}  // namespace cryptounit
