// What both forms share: construction, the picture, and the piece count and
// ratios, which are checked before they size anything.
#include <algorithm>
#include <cmath>

#include <atlimage/CImage.h>
#include <foundation/logging/Log.h>
#include <ui/image/WLImageUtility.h>

#include "JsonMembers.h"
#include "StoredText.h"
#include "seal/record/SealInfo.h"
#include "seal/record/VersionQuad.h"

WL_LOG_SOURCE("SES_ESealInfo")

namespace {

// Rounding of the pieces' float widths may pass 1 by a few ulps per piece.
constexpr double kRatioSumTolerance = 1e-3;

bool UsableRatios(const std::vector<float>& ratios) {
  double sum = 0.0;
  for (const float ratio : ratios) {
    if (!std::isfinite(ratio) || ratio <= 0.0f || ratio > 1.0f) return false;
    sum += ratio;
  }
  return sum <= 1.0 + kRatioSumTolerance;
}

std::string RatioKey(std::uint32_t index) { return "PagingSealPartRatio_" + std::to_string(index); }

}  // namespace

SES_ESealInfo::SES_ESealInfo() = default;
SES_ESealInfo::~SES_ESealInfo() = default;

bool SES_ESealInfo::Load(const std::u16string& text) {
  const seal_json::JsonPtr root = seal_record::ParseStoredText(text);
  LoadMembers(seal_record::JsonMembers(root.get()));
  return true;
}

std::unique_ptr<CImage> SES_ESealInfo::LoadImage() const {
  auto image = std::make_unique<CImage>();
  const std::size_t length = std::min<std::size_t>(uImageBufferLength, ImageBuffer.size());
  GetImageUtility().LoadFromBuffer(image.get(), ImageBuffer.data(), static_cast<std::int32_t>(length));
  return image;
}

void SES_ESealInfo::SetPagingSealRatios(std::vector<float> ratios) {
  PagingSealPartRatio = std::move(ratios);
  uPagingSealParts = static_cast<std::uint32_t>(PagingSealPartRatio.size());
}

void SES_ESealInfo::LoadCommonMembers(const seal_record::JsonMembers& m) {
  LoadFaults = 0;
  m.ReadString("DataId", DataId);
  m.ReadBool("IsSealValid", IsSealValid);
  m.ReadString("AppName", AppName);
  m.ReadString("DocId", DocId);
  m.ReadString("DocName", DocName);
  m.ReadString("DocType", DocType);
  m.ReadString("AppVersion", AppVersion);
  m.ReadString("SealTime", SealTime);
  m.ReadString("ComputerIP", ComputerIP);
  m.ReadString("ComputerMACAddr", ComputerMACAddr);
  m.ReadInt32("SealOrder", SealOrder);
  m.ReadString("AddinVersion", AddinVersion);
  m.ReadString("XlsSheetName", XlsSheetName);
}

void SES_ESealInfo::LoadPictureAndPieces(const seal_record::JsonMembers& members) {
  if (members.ReadBase64("ImageBuffer", ImageBuffer)) uImageBufferLength = static_cast<std::uint32_t>(ImageBuffer.size());

  const cJSON* count = members.Find("uPagingSealParts");
  if (!cJSON_IsNumber(count)) return;
  // The count sizes the ratio array, and every ratio has a key of its own:
  // a count above the text's members is no record the add-in wrote.
  const double announced = count->valuedouble;
  if (!(announced >= 0.0) || announced > static_cast<double>(members.Count()) || announced != std::trunc(announced)) {
    WL_LOG(Warning, "Load - %g pieces announced by a text of %zu members", announced, members.Count());
    SetPagingSealRatios({});
    LoadFaults |= kSealInfoFaultPagingParts;
    return;
  }
  const auto parts = static_cast<std::uint32_t>(announced);
  uPagingSealParts = parts;
  if (parts == 0) return;
  std::vector<float> ratios(parts, 0.0f);
  for (std::uint32_t i = 0; i < parts; ++i) members.ReadFloat(RatioKey(i), ratios[i]);
  if (!UsableRatios(ratios)) {
    WL_LOG(Warning, "Load - %u piece ratios refused", parts);
    SetPagingSealRatios({});
    LoadFaults |= kSealInfoFaultPagingParts;
    return;
  }
  PagingSealPartRatio = std::move(ratios);
}

void SES_ESealInfo::FinishLoad(bool readable) {
  if (!readable) LoadFaults |= kSealInfoFaultUnreadableText;
  else if (!VersionQuad::Parse(AddinVersion)) LoadFaults |= kSealInfoFaultVersion;
  if (IsDamaged()) IsSealValid = false;
}
