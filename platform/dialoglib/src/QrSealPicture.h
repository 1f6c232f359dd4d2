// The QR seal's picture as the library hands it over: a QR code of the
// seal's identity with the seal's own picture in its middle, where the
// code's highest error correction level leaves room for it. The stand-in
// composes it from the chosen seal's picture, as the real library composes
// it from the seal it downloads.
#pragma once

#include <string>

#include "common/records/Records.h"

namespace dialoglib {

// The text the code holds: "SealName:<name>\nSealCode:<code>\nCertSerialNumber:<serial>" (UTF-8).
std::string QrSealIdentity(const std::string& name, const std::string& code, const std::string& certSerial);

// PNG bytes of the code of `identity` (4 pixels a module, a quiet zone of 4
// modules, black on white) with the seal picture (PNG bytes) scaled into the
// middle third; false with a message when the seal picture is not a PNG or
// the text makes no code.
bool ComposeQrSealPicture(const std::string& sealPng, const std::string& identity, std::string& png, std::string& error);

// The chosen seal's Base64 picture replaced by its QR seal picture, the
// identity taken from its name, code and certificate serial; false with a
// message (the record untouched) when the picture cannot be composed.
bool MakeQrSealPicture(SealDialogInfo& seal, std::string& error);

}  // namespace dialoglib
