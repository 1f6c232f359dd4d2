#include "foundation/settings/SealConfig.h"

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/settings/ProfileAccess.h"

namespace {
constexpr char16_t kSealSection[] = u"SealConfig";
constexpr char16_t kEpsSection[] = u"EPS";
}  // namespace

void CSealConfig::LoadSealConfig() {
  const CProfileAccess& ini = GetThreadProfileAccess();
  AtomizePower = ini.ReadProfileInt(filePath, kSealSection, u"AtomizePower", 0);
  IsAcceptRevisions = ini.ReadProfileBool(filePath, kSealSection, u"IsAcceptRevisions", false) ? 1 : 0;
  // Locking after sealing is not the user's choice: whatever the file says.
  IsLockDocumentAfterSealing = 1;
  IsShowTimeMarker = ini.ReadProfileBool(filePath, kSealSection, u"IsShowTimeMarker", true) ? 1 : 0;
  IsSplitHalf = ini.ReadProfileBool(filePath, kSealSection, u"IsSplitHalf", false) ? 1 : 0;
  IsSingleSide = ini.ReadProfileBool(filePath, kSealSection, u"IsSingleSide", true) ? 1 : 0;
  IsOnePageChildFirst = ini.ReadProfileBool(filePath, kSealSection, u"IsOnePageChildFirst", false) ? 1 : 0;
  FirstValue = ini.ReadProfileInt(filePath, kSealSection, u"FirstValue", 0);
  OnlineMode = ini.ReadProfileInt(filePath, kSealSection, u"OnlineMode", 0);
  InFrontOfText = ini.ReadProfileInt(filePath, kSealSection, u"InFrontOfText", 0);
  DataServerIp = ini.ReadProfileString(filePath, kEpsSection, u"DataServerIp", u"");
  SignServerIp = ini.ReadProfileString(filePath, kEpsSection, u"SignServerIp", u"");
  eps = 0.1f;
}

void CSealConfig::SaveSealConfig() {
  if (filePath.empty()) return;  // no settings file was brought into place: nothing to store
  const CProfileAccess& ini = GetThreadProfileAccess();
  ini.WriteProfileInt(filePath, kSealSection, u"AtomizePower", AtomizePower);
  ini.WriteProfileInt(filePath, kSealSection, u"IsAcceptRevisions", IsAcceptRevisions);
  ini.WriteProfileInt(filePath, kSealSection, u"IsLockDocumentAfterSealing", IsLockDocumentAfterSealing);
  ini.WriteProfileInt(filePath, kSealSection, u"IsShowTimeMarker", IsShowTimeMarker);
  ini.WriteProfileInt(filePath, kSealSection, u"IsSplitHalf", IsSplitHalf);
  ini.WriteProfileInt(filePath, kSealSection, u"IsSingleSide", IsSingleSide);
  ini.WriteProfileInt(filePath, kSealSection, u"IsOnePageChildFirst", IsOnePageChildFirst);
  ini.WriteProfileInt(filePath, kSealSection, u"FirstValue", FirstValue);
  ini.WriteProfileInt(filePath, kSealSection, u"OnlineMode", OnlineMode);
  ini.WriteProfileInt(filePath, kSealSection, u"InFrontOfText", InFrontOfText);
  ini.WriteProfileString(filePath, kEpsSection, u"DataServerIp", DataServerIp);
  ini.WriteProfileString(filePath, kEpsSection, u"SignServerIp", SignServerIp);
}

CSealConfig& GetSealSettings() { return GetProcessSingleton<CSealConfig>(); }
