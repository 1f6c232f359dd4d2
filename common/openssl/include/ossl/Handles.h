// Owning handles for OpenSSL objects: a unique_ptr whose deleter is the
// object's own *_free function, so every early return frees what was made.
// A type without an alias here takes Handle<T, T_free> where it is used.
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace ossl {

template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};

template <typename T, auto Free>
using Handle = std::unique_ptr<T, Deleter<Free>>;

using PkeyPtr = Handle<EVP_PKEY, EVP_PKEY_free>;
using PkeyCtxPtr = Handle<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using MdCtxPtr = Handle<EVP_MD_CTX, EVP_MD_CTX_free>;
using CipherPtr = Handle<EVP_CIPHER, EVP_CIPHER_free>;
using CipherCtxPtr = Handle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using X509Ptr = Handle<X509, X509_free>;
using ReqPtr = Handle<X509_REQ, X509_REQ_free>;
using NamePtr = Handle<X509_NAME, X509_NAME_free>;
using BioPtr = Handle<BIO, BIO_free>;
using BnCtxPtr = Handle<BN_CTX, BN_CTX_free>;
using EcPointPtr = Handle<EC_POINT, EC_POINT_free>;

}  // namespace ossl
