/*
 * Joins the caller's words with OpenSSL's oldest queued error, which ERR_get_error removes.
 */
#include "OpenSslHandles.h"

#include <openssl/err.h>

namespace sealserver {

CryptoError::CryptoError(const std::string& what) : std::runtime_error([&] {
  char detail[256] = "";
  ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
  return what + ": " + detail;
}()) {}

}  // namespace sealserver
