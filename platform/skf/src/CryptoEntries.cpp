// Random numbers, the SM4 session key and device authentication: what a
// caller needs to prove it holds the key's device-authentication key.
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

#include "EntryGuard.h"
#include "Sm4.h"

using namespace skf;

// Takes the bytes from the next queued test value when there is one, and from OpenSSL otherwise. A
// call for eight bytes or more also leaves its first eight on the connection as the challenge for
// SKF_DevAuth; a shorter call leaves an earlier challenge as it was.
SKF_EXPORT ULONG SKF_GenRandom(DEVHANDLE device, BYTE* random, ULONG length) {
  Json::Value arguments(Json::objectValue);
  arguments["length"] = length;
  return RunEntry("SKF_GenRandom", arguments, false, [&]() -> ULONG {
    if (random == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    std::vector<std::uint8_t> bytes(length);
    // The vector starts out as zeros, so a queued value of 4 bytes for a length of 8 gives those 4
    // and then four zeros; a longer value is cut to length.
    if (auto fixed = NextFixedRandom()) {
      std::copy_n(fixed->begin(), std::min(fixed->size(), bytes.size()), bytes.begin());
    } else if (length > 0 && RAND_bytes(bytes.data(), static_cast<int>(length)) != 1) {
      return SAR_FAIL;
    }
    std::memcpy(random, bytes.data(), bytes.size());
    if (length >= 8) {
      std::array<std::uint8_t, 8> challenge{};
      std::copy_n(bytes.begin(), 8, challenge.begin());
      connection->challenge = challenge;
    }
    return SAR_OK;
  });
}

// Copies the key into the handle table; no cipher runs until SKF_Encrypt. The call passes no key
// length, so the pointer must lead to as many bytes as session.key holds. The device handle is
// stored too, so that later calls can check that the key is still plugged.
SKF_EXPORT ULONG SKF_SetSymmKey(DEVHANDLE device, BYTE* key, ULONG algorithm, HANDLE* keyHandle) {
  Json::Value arguments(Json::objectValue);
  arguments["keyLength"] = key == nullptr ? Json::Value() : Json::Value(16);
  arguments["algorithm"] = algorithm;
  return RunEntry("SKF_SetSymmKey", arguments, false, [&]() -> ULONG {
    if (key == nullptr || keyHandle == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    if (algorithm != SGD_SMS4_ECB) {
      LogProblem("SKF_SetSymmKey: only SGD_SMS4_ECB is modelled");
      return SAR_NOTSUPPORTYETERR;
    }
    SessionKey session;
    session.connection = reinterpret_cast<std::uintptr_t>(device);
    std::memcpy(session.key.data(), key, session.key.size());
    *keyHandle = Handles().Add(session);
    return SAR_OK;
  });
}

namespace {

// The session key behind a handle, with its connection still plugged.
ULONG CheckedSessionKey(HANDLE handle, SessionKey*& session) {
  // session is set even when the connection check then fails, so callers go by the returned code
  // and not by the pointer. They hold the table's mutex from here to their last use of it.
  session = Handles().FindSessionKey(handle);
  if (session == nullptr) return SAR_INVALIDHANDLEERR;
  std::shared_ptr<Connection> connection;
  return CheckedConnection(reinterpret_cast<void*>(session->connection), connection);
}

}  // namespace

SKF_EXPORT ULONG SKF_EncryptInit(HANDLE keyHandle, BLOCKCIPHERPARAM parameters) {
  Json::Value arguments(Json::objectValue);
  arguments["paddingType"] = parameters.PaddingType;
  arguments["ivLength"] = parameters.IVLen;
  return RunEntry("SKF_EncryptInit", arguments, false, [&]() -> ULONG {
    std::lock_guard lock(Handles().Mutex());
    SessionKey* session = nullptr;
    if (const ULONG checked = CheckedSessionKey(keyHandle, session); checked != SAR_OK) return checked;
    if (parameters.PaddingType != 0) {
      LogProblem("SKF_EncryptInit: only PaddingType 0 is modelled");
      return SAR_NOTSUPPORTYETERR;
    }
    // Arms the session key for one SKF_Encrypt. ECB uses no IV, so the one in parameters is logged
    // by its length and otherwise ignored.
    session->initialised = true;
    return SAR_OK;
  });
}

// Needs a key armed by SKF_EncryptInit. A null or too small output buffer sets *encryptedLength
// and leaves the key armed, so the caller can repeat the call: 32 bytes of data with room for 16
// answer SAR_BUFFER_TOO_SMALL and the length 32.
SKF_EXPORT ULONG SKF_Encrypt(HANDLE keyHandle, BYTE* data, ULONG length, BYTE* encrypted, ULONG* encryptedLength) {
  Json::Value arguments(Json::objectValue);
  arguments["length"] = length;
  arguments["outputLength"] = encryptedLength == nullptr ? Json::Value() : Json::Value(*encryptedLength);
  return RunEntry("SKF_Encrypt", arguments, false, [&]() -> ULONG {
    if (data == nullptr || encryptedLength == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    SessionKey* session = nullptr;
    if (const ULONG checked = CheckedSessionKey(keyHandle, session); checked != SAR_OK) return checked;
    if (!session->initialised) return SAR_NOTINITIALIZEERR;
    // No padding is added, so 20 bytes are refused rather than filled up to 32.
    if (length % 16 != 0) return SAR_INDATALENERR;
    if (encrypted == nullptr) {
      *encryptedLength = length;
      return SAR_OK;
    }
    if (*encryptedLength < length) {
      *encryptedLength = length;
      return SAR_BUFFER_TOO_SMALL;
    }
    const auto out = Sm4EcbEncrypt(session->key.data(), data, length);
    if (!out) return SAR_FAIL;
    std::memcpy(encrypted, out->data(), out->size());
    *encryptedLength = static_cast<ULONG>(out->size());
    session->initialised = false;  // a single-part operation ends here
    return SAR_OK;
  });
}

// Second half of the exchange begun by SKF_GenRandom: the caller returns the 8-byte challenge,
// zero-padded to one 16-byte block and encrypted with SM4-ECB under the device-authentication key.
// A match marks this connection alone as authenticated, which SKF_CreateApplication asks for.
SKF_EXPORT ULONG SKF_DevAuth(DEVHANDLE device, BYTE* authData, ULONG length) {
  Json::Value arguments(Json::objectValue);
  arguments["length"] = length;
  return RunEntry("SKF_DevAuth", arguments, false, [&]() -> ULONG {
    if (authData == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    if (!connection->challenge) return SAR_FAIL;
    std::uint8_t block[16] = {};
    std::copy(connection->challenge->begin(), connection->challenge->end(), block);
    connection->challenge.reset();  // used once, whatever the outcome
    auto key = LoadKey(connection->serial);
    if (!key) return SAR_DEVICE_REMOVED;
    const auto expected = Sm4EcbEncrypt(key->devAuthKey.data(), block, sizeof block);
    // key is not const so that this copy of the secret can be wiped once the expected block is
    // made, before either outcome returns.
    OPENSSL_cleanse(key->devAuthKey.data(), key->devAuthKey.size());
    // The length is compared first because CRYPTO_memcmp reads that many bytes from both sides.
    // Its running time does not depend on where they differ.
    if (!expected || length != expected->size() || CRYPTO_memcmp(expected->data(), authData, length) != 0)
      return SAR_FAIL;
    connection->authenticated = true;
    return SAR_OK;
  });
}
