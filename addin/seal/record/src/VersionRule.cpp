// Which form a stored text is read as, decided by the add-in version that
// wrote it.
#include "JsonMembers.h"
#include "StoredText.h"
#include "seal/record/SealInfo.h"
#include "seal/record/VersionQuad.h"

namespace {

constexpr VersionQuad kLastLegacyVersion{8, 0, 2, 15};

}  // namespace

std::string ReadAddinVersion(const std::u16string& text) {
  const seal_json::JsonPtr root = seal_record::ParseStoredText(text);
  std::string version;
  seal_record::JsonMembers(root.get()).ReadString("AddinVersion", version);
  return version;
}

bool IsLegacyAddinVersion(std::string_view version) {
  const auto quad = VersionQuad::Parse(version);
  return quad && *quad <= kLastLegacyVersion;
}

bool IsLegacySealInfo(const SES_ESealInfo& record) { return IsLegacyAddinVersion(record.AddinVersion); }

std::unique_ptr<SES_ESealInfo> MakeSealInfoFromStoredText(const std::u16string& text,
                                                          std::string_view fallbackDataId) {
  const seal_json::JsonPtr root = seal_record::ParseStoredText(text);
  const seal_record::JsonMembers members(root.get());
  std::string version;
  members.ReadString("AddinVersion", version);
  std::unique_ptr<SES_ESealInfo> record;
  if (IsLegacyAddinVersion(version)) record = std::make_unique<SES_ESealInfo1>();
  else record = std::make_unique<SES_ESealInfo2>();
  record->LoadMembers(members);
  if (record->DataId.empty()) record->DataId = fallbackDataId;
  return record;
}
