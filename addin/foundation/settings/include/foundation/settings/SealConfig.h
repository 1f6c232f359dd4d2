// The add-in's user settings, backed by "seal_config.ini" in the working
// folder WL_ESeal under the user's temporary folder. One record per process;
// all readers and writers are on the host's UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <windows.h>

struct DialogOptionValues;

class CSealConfig {
 public:
  CSealConfig() = default;
  CSealConfig(const CSealConfig&) = delete;
  CSealConfig& operator=(const CSealConfig&) = delete;

  // Brings the user's copy of the settings file into place from the folder
  // of the add-in's module and points the record at it. The user's copy is
  // replaced only by a strictly newer install file, and only once the new
  // copy is complete.
  void EnsureSealConfigFile(HMODULE module);
  // The same, given the module file's full path.
  void EnsureSealConfigFileFrom(std::u16string_view modulePath);

  // Every field from the file in use; defaults when there is none. An
  // AtomizePower below 0, which no seal record may hold, reads as the default.
  void LoadSealConfig();
  // The [SealConfig] numbers and the [EPS] texts, in the file's key order.
  // Nothing is written when no file is in use.
  void SaveSealConfig();

  // After the settings dialog: takes AtomizePower, InFrontOfText and
  // IsAcceptRevisions and saves the file, unless the dialog was cancelled
  // (AtomizePower -10 or less). True when the values were taken. An
  // AtomizePower of -9 to -1 is taken as the default, as from the file.
  bool ApplySettingsDialogOptions(const DialogOptionValues& options);
  // After the cross-page seal choice: takes the cross-page values in memory
  // only. An option the dialog did not give (-10) keeps the current setting.
  // True when the choice was taken.
  bool ApplyPagingSealOptions(const DialogOptionValues& options);

  std::int32_t GetAtomizePower() const { return AtomizePower; }
  bool GetIsAcceptRevisions() const { return IsAcceptRevisions != 0; }
  bool GetIsLockDocumentAfterSealing() const { return IsLockDocumentAfterSealing != 0; }
  bool GetIsShowTimeMarker() const { return IsShowTimeMarker != 0; }
  const std::u16string& GetFilePath() const { return filePath; }
  const std::u16string& GetDataServerIp() const { return DataServerIp; }
  const std::u16string& GetSignServerIp() const { return SignServerIp; }
  float GetEps() const { return eps; }
  bool GetIsSplitHalf() const { return IsSplitHalf != 0; }
  bool GetIsSingleSide() const { return IsSingleSide != 0; }
  bool GetIsOnePageChildFirst() const { return IsOnePageChildFirst != 0; }
  std::int32_t GetFirstValue() const { return FirstValue; }
  std::int32_t GetOnlineMode() const { return OnlineMode; }
  std::int32_t GetInFrontOfText() const { return InFrontOfText; }

  // A value no seal record may hold (below 0) is taken as the default and logged.
  void SetAtomizePower(std::int32_t value) { TakeAtomizePower(value, "a caller"); }
  void SetIsAcceptRevisions(std::int32_t value) { IsAcceptRevisions = value; }
  void SetInFrontOfText(std::int32_t value) { InFrontOfText = value; }
  void SetIsSplitHalf(std::int32_t value) { IsSplitHalf = value; }
  void SetIsSingleSide(std::int32_t value) { IsSingleSide = value; }
  void SetIsOnePageChildFirst(std::int32_t value) { IsOnePageChildFirst = value; }
  void SetFirstValue(std::int32_t value) { FirstValue = value; }

 private:
  static constexpr std::int32_t kDefaultAtomizePower = 0;
  void TakeAtomizePower(std::int32_t value, const char* source);

  // The numbers get their values from the load that follows construction.
  std::int32_t AtomizePower = 0;
  std::int32_t IsAcceptRevisions = 0;
  std::int32_t IsLockDocumentAfterSealing = 1;  // never read from the file
  std::int32_t IsShowTimeMarker = 1;
  std::u16string filePath;  // the settings file in use; empty when there is none
  std::u16string DataServerIp;
  std::u16string SignServerIp;
  float eps = 0.1f;  // never in the file
  std::int32_t IsSplitHalf = 0;
  std::int32_t IsSingleSide = 1;
  std::int32_t IsOnePageChildFirst = 0;
  std::int32_t FirstValue = 0;
  std::int32_t OnlineMode = 0;
  std::int32_t InFrontOfText = 0;
};

// The process-wide settings record, made on first use under a lock.
CSealConfig& GetSealSettings();
