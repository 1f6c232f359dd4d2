// Owning handles for the OpenSSL objects the server makes, and the error it
// throws when OpenSSL refuses.
#pragma once

#include <stdexcept>
#include <string>

#include "ossl/Handles.h"

namespace sealserver {

using ossl::PkeyPtr;
using ossl::X509Ptr;

class CryptoError : public std::runtime_error {
 public:
  explicit CryptoError(const std::string& what);
};

}  // namespace sealserver
