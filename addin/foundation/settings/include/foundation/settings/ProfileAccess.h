// Reads and writes of Windows INI files through the private-profile
// functions. The object holds no state; each thread has its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CProfileAccess {
 public:
  // Values longer than 259 characters are cut to 259. An empty file path
  // stands for "no file": the default is answered without a read.
  std::u16string ReadProfileString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultValue) const;
  // Leading whitespace, an optional sign and the leading digits, as the C
  // library reads them; 0 when there are no digits; saturated at the int32
  // limits.
  std::int32_t ReadProfileInt(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                              std::int32_t defaultValue) const;
  // "0" and "false" (any letter case) are false; every other text, also an
  // empty value, is true.
  bool ReadProfileBool(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                       bool defaultValue) const;

  // The value as "%d". False when there is no file path or the write failed.
  bool WriteProfileInt(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                       std::int32_t value) const;
  bool WriteProfileString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) const;
};

// The calling thread's INI access object, made on first use.
CProfileAccess& GetThreadProfileAccess();
