// The picture of a seal as it goes into the document.
#include <algorithm>
#include <cmath>

#include <atlimage/CImage.h>
#include <foundation/settings/SealConfig.h>
#include <seal/image/SealImageGenerator.h>
#include <seal/record/SealInfo.h>
#include <seal/verify/SealVerification.h>
#include <ui/image/WLImageUtility.h>

#include "seal/controller/SealOperationController.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

// The strength sits in two record types with no common accessor here, so the type is found at run
// time. A record of neither type counts as strength 0, which gives power 0.
float StrengthOf(const SES_ESealInfo& record) {
  if (const auto* current = dynamic_cast<const SES_ESealInfo2*>(&record)) return current->SealAtomizePower;
  if (const auto* legacy = dynamic_cast<const SES_ESealInfo1*>(&record)) return legacy->SealAtomizePower;
  return 0.0f;
}

}  // namespace

std::uint8_t CSealOperationController::AtomizationPowerFor(const SES_ESealInfo& record) {
  // Single precision on purpose: 30 x 0.1f is exactly 3 in float (and a
  // little above 3 in double, which would round up to 4).
  const float product = StrengthOf(record) * GetSealSettings().GetEps();
  // Rounds up, so a small positive product such as 0.2 still gives power 1.
  const float power = std::ceil(product);
  if (!std::isfinite(power) || power <= 0.0f) return 0;
  // The remainder keeps the value within 0 to 255, so a power of 300 becomes 44 and 256 becomes 0.
  // Infinite and NaN products have already left with 0 above, as they have no defined integer
  // conversion.
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(std::fmod(static_cast<double>(power), 256.0)));
}

bool CSealOperationController::RenderSealPicture(const CImage& source, const SES_ESealInfo& record,
                                                 std::unique_ptr<CImage>& out) {
  const WLImageUtility& images = GetImageUtility();
  if (source.IsNull() || !images.CopyTo32bit(source, out)) return false;
  // All steps work on the 32-bit copy and leave the source as it was. The mark for an invalid seal
  // comes after the atomization, so it is not weakened with the picture, and white is handled
  // last, over the finished image.
  images.ApplyImageAtomization(out.get(), AtomizationPowerFor(record));
  if (!record.IsSealValid) DrawInvalidSealMark(out.get());
  images.ApplyTransparentColor_32bit(out.get(), kWhite);
  return true;
}

bool CSealOperationController::RenderRecordPicture(const SES_ESealInfo& record, std::unique_ptr<CImage>& out) {
  // The stored length may disagree with the bytes really held, so the smaller one counts: 500
  // declared with 200 present loads 200.
  const std::size_t length = std::min<std::size_t>(record.uImageBufferLength, record.ImageBuffer.size());
  std::unique_ptr<CImage> picture;
  if (!GetSealImageGenerator().LoadFromBuffer(record.ImageBuffer.data(), static_cast<std::int32_t>(length), picture))
    return false;
  return RenderSealPicture(*picture, record, out);
}
