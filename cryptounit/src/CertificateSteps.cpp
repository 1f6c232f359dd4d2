/*
 * Cuts a PEM certificate request down to its base64 body on one line.
 */
#include "CertificateSteps.h"

#include <algorithm>

#include "TextCodec.h"

namespace cryptounit {

std::string StripCertReqPem(const std::string& pem) {
  // "-----BEGIN CERTIFICATE REQUEST-----\n" and "-----END CERTIFICATE REQUEST-----\n"
  constexpr std::size_t kHead = 35 + 1;
  // 36 + 34 = 70 marker bytes: a 470-byte text keeps 400, counted before its inner line feeds go.
  constexpr std::size_t kMarkers = kHead + 33 + 1;
  const std::string text = AcpToUtf8(pem);
  if (text.size() <= kMarkers) return {};
  std::string body = text.substr(kHead, text.size() - kMarkers);
  body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
  return body;
}

}  // namespace cryptounit
