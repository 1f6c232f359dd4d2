/*
 * Moves the settings between the record in memory and the INI file named by filePath.
 * LoadSealConfig fills the fields through the calling thread's profile object, and SaveSealConfig
 * writes them back under the same sections and keys. filePath has to be set before either call:
 * with an empty path a load yields the defaults and a save does nothing. The fading strength is
 * stored through TakeAtomizePower, so a negative one never enters the record that way.
 */
#include "foundation/settings/SealConfig.h"

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/logging/Log.h"
#include "foundation/settings/ProfileAccess.h"

namespace {
constexpr char16_t kSealSection[] = u"SealConfig";
constexpr char16_t kEpsSection[] = u"EPS";
}  // namespace

void CSealConfig::LoadSealConfig() {
  const CProfileAccess& ini = GetThreadProfileAccess();
  TakeAtomizePower(ini.ReadProfileInt(filePath, kSealSection, u"AtomizePower", kDefaultAtomizePower), "seal_config.ini");
  // Flags are reduced to 1 or 0 here, so a file that says "yes" is written back as "1" by the next
  // save.
  IsAcceptRevisions = ini.ReadProfileBool(filePath, kSealSection, u"IsAcceptRevisions", false) ? 1 : 0;
  // Locking after sealing is not the user's choice: whatever the file says.
  IsLockDocumentAfterSealing = 1;
  IsShowTimeMarker = ini.ReadProfileBool(filePath, kSealSection, u"IsShowTimeMarker", true) ? 1 : 0;
  IsSplitHalf = ini.ReadProfileBool(filePath, kSealSection, u"IsSplitHalf", false) ? 1 : 0;
  IsSingleSide = ini.ReadProfileBool(filePath, kSealSection, u"IsSingleSide", true) ? 1 : 0;
  IsOnePageChildFirst = ini.ReadProfileBool(filePath, kSealSection, u"IsOnePageChildFirst", false) ? 1 : 0;
  FirstValue = ini.ReadProfileInt(filePath, kSealSection, u"FirstValue", 0);
  OnlineMode = ini.ReadProfileInt(filePath, kSealSection, u"OnlineMode", 0);
  // Read as a number and not as a flag: a stored 2 stays 2 and is saved as 2.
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
  // Loading ignores this key and sets the field to 1, so a 0 typed into the file is overwritten
  // with 1 by the next save.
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

// Every new seal record carries this value as its fading strength, and the
// record's reader takes a negative strength for damage: such a setting would
// make every seal stamped with it verify as invalid later.
void CSealConfig::TakeAtomizePower(std::int32_t value, const char* source) {
  // A value of -3 is logged with its source and stored as 0; 0 itself is accepted unchanged.
  if (value < 0) {
    WL_LOG(Warning, "AtomizePower %d from %s is below 0; the default %d is used", static_cast<int>(value), source,
           static_cast<int>(kDefaultAtomizePower));
    value = kDefaultAtomizePower;
  }
  AtomizePower = value;
}

CSealConfig& GetSealSettings() { return GetProcessSingleton<CSealConfig>(); }
