// The record's EncryptedDigest: the digest enciphered with the digest key,
// in Base64 without line breaks; both host families store it the same way.
#pragma once

#include <string>

namespace seal_stamp {

std::string EncipherSealDigest(const std::string& digest);

}  // namespace seal_stamp
