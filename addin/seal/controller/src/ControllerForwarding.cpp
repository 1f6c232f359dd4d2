// The name and verification operations the flows reach through the
// controller; they live in their own libraries of the seal floor.
#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>
#include <seal/store/SealInfoStore.h>
#include <seal/verify/SealVerification.h>

#include "seal/controller/SealOperationController.h"

// The leading :: picks the free function of the same name. Without it the call would find this
// member again and recurse without end. The other forwards below that share a name with their
// target depend on it in the same way.
std::string CSealOperationController::FormatSealObjectName(std::string_view tag, std::string_view code,
                                                           std::int32_t order, std::int32_t part) {
  return ::FormatSealObjectName(tag, code, order, part);
}

std::u16string CSealOperationController::FormatSealObjectNameWide(std::string_view tag, std::string_view code,
                                                                  std::int32_t order, std::int32_t part) {
  return ::FormatSealObjectNameWide(tag, code, order, part);
}

std::string CSealOperationController::FormatDataShapeName(std::string_view code, std::int32_t order) {
  return ::FormatDataShapeName(code, order);
}

bool CSealOperationController::ParseSealObjectName(std::u16string_view name, std::string* tag, std::string* code,
                                                   std::int32_t* order, std::int32_t* part) {
  return ::ParseSealObjectName(name, tag, code, order, part);
}

bool CSealOperationController::IsSealObjectName(std::u16string_view name, std::int32_t kind) {
  return ::IsSealObjectName(name, kind);
}

SES_ESealInfo* CSealOperationController::FindSealEntryForShape(const std::string& shapeName) const {
  // The tag is looked for anywhere in the name, not just at its start. A name without it, a data
  // shape's included, gets null before the store is asked.
  if (shapeName.find(kSealPictureTag) == std::string::npos) return nullptr;
  std::string dataId = shapeName;
  // The picture's name becomes the record's key by swapping the tag, so "WLSI&A1_003" is looked up
  // as "WLSD&A1_003". This works only while both names are built from the same code and order.
  GetStringUtility().ReplaceAll(dataId, kSealPictureTag, kSealDataTag);
  return GetThreadSealInfoStore().FindSealInfo(dataId);
}

// The record goes through by non-const reference, so whatever the verification writes to it or to
// changed reaches the caller directly.
bool CSealOperationController::VerifySealInfo1(SES_ESealInfo1& record, std::string_view legacyDigest,
                                               std::int32_t& changed) {
  return ::VerifySealInfo1(record, legacyDigest, changed);
}

bool CSealOperationController::VerifySealInfo2(SES_ESealInfo2& record, const SealDocumentDigests& recomputed,
                                               std::int32_t& changed) {
  return ::VerifySealInfo2(record, recomputed, changed);
}

bool CSealOperationController::DrawInvalidSealMark(CImage* image) { return ::DrawInvalidSealMark(image); }
