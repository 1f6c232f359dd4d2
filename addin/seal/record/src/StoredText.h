// The stored text of a record: Base64 of the Blowfish-ECB cipher text (the
// stored-text key) of the formatted JSON print, zero-padded to 8 bytes. It
// crosses the host boundary as UTF-16 made from the ANSI text.
#pragma once

#include <string>

#include "seal/json/JsonDocument.h"

namespace seal_record {

// Deciphers and parses a stored text; null when it does not give JSON.
seal_json::JsonPtr ParseStoredText(const std::u16string& text);

// Prints the object formatted, enciphers and encodes it.
std::u16string MakeStoredText(const cJSON* object);

}  // namespace seal_record
