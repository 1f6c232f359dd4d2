// The toolkit's "native settings" of the setup programs, over the machine's
// registry: one key, read and written through the 32-bit view, as a 32-bit
// program on Windows sees it.
#pragma once

#include <QString>
#include <optional>

#include <windows.h>

namespace setup {

class RegistrySettings {
 public:
  RegistrySettings(HKEY root, QString subKey);

  // Missing key or value: an empty text.
  QString stringValue(const QString& name) const;
  std::optional<quint32> dwordValue(const QString& name) const;
  // Create the key when missing and overwrite the value.
  bool setString(const QString& name, const QString& value);
  bool setDword(const QString& name, quint32 value);
  // Removes a sub-key with everything below it.
  bool removeSubKey(const QString& name);
  bool exists() const;

 private:
  HKEY root_;
  std::u16string subKey_;
};

}  // namespace setup
