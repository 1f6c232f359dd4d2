// The values the add-in sets a USB key's application up with: the
// device-authentication key, the two PINs with their retry counts and the
// create-file rights. Their shipped values are build settings (WL_KEY_*),
// the ones the keys in use were set up with; they can be replaced while
// running. They are never logged.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

// The application the add-in creates on a key that has none.
inline constexpr char kKeyApplicationName[] = "HLVNAPP";

class CKeyApplicationSettings {
 public:
  static constexpr std::size_t kDeviceAuthKeyLength = 16;  // SM4
  using DeviceAuthKey = std::array<std::uint8_t, kDeviceAuthKeyLength>;

  struct Values {
    DeviceAuthKey deviceAuthKey{};
    std::string adminPin;
    std::uint32_t adminPinRetries = 0;
    std::string userPin;
    std::uint32_t userPinRetries = 0;
    std::uint32_t createFileRights = 0;
  };

  CKeyApplicationSettings();
  CKeyApplicationSettings(const CKeyApplicationSettings&) = delete;
  CKeyApplicationSettings& operator=(const CKeyApplicationSettings&) = delete;
  ~CKeyApplicationSettings();

  // A copy; the caller wipes it after use (Wipe).
  Values Get() const;
  // False (and nothing changes) for a device-authentication key that is not
  // 16 bytes or an empty PIN.
  bool Set(std::string_view deviceAuthKey, std::string_view adminPin, std::uint32_t adminPinRetries,
           std::string_view userPin, std::uint32_t userPinRetries, std::uint32_t createFileRights);
  void RestoreDefaults();

  static void Wipe(Values& values);

 private:
  mutable std::mutex mutex_;
  Values values_;
};

// The process-wide settings, made on first use.
CKeyApplicationSettings& GetKeyApplicationSettings();
