// The comparisons that decide whether a seal is still valid, and the mark
// an invalid seal's picture gets. The digests themselves are computed
// through the document adapter by the verification flow and passed in.
//
// Kept as the documents already sealed need it: the digest of a form-2
// record is compared without regard to letter case, that of a form-1
// record exactly; the signature (SignData) and the certificate are not
// checked here.
#pragma once

#include <cstdint>
#include <string_view>

#include "seal/record/DocumentDigests.h"
#include "seal/record/SealInfo.h"

class CImage;

// Form 2: the stored digest (EncryptedDigest, AES-128-ECB under the digest
// key, Base64) must equal both DocDigest and the digest recomputed now; a
// record that carries DocDigestFull must also have it equal the full digest
// recomputed now in the form it carries: "2:" and 32 hexadecimal digits the
// current form, 32 digits alone the earlier one (letter case ignored; any
// other text never equals). `changed` becomes 1 when anything
// differs (or the stored digest does not decode, or the record was damaged
// when it loaded), else 0; IsSealValid := changed is 0, which is answered.
bool VerifySealInfo2(SES_ESealInfo2& record, const SealDocumentDigests& recomputed, std::int32_t& changed);

// Form 1: SealValue must equal the legacy digest computed now, exactly.
bool VerifySealInfo1(SES_ESealInfo1& record, std::string_view legacyDigest, std::int32_t& changed);

// Blends "Resources\seal_invalid.png" beside the add-in's module over the
// whole picture, stretched. False (picture unchanged) when the mark cannot
// be loaded.
bool DrawInvalidSealMark(CImage* image);
// The blend itself: the mark (straight alpha, as pictures load) is
// premultiplied on a copy, since AlphaBlend with per-pixel alpha expects
// premultiplied pixels, then drawn source-over with constant alpha 255.
bool BlendInvalidSealMark(CImage& image, const CImage& mark);
