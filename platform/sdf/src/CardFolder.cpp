/*
 * Gives the card its folder and a lasting serial number: a serial already on disk is read back,
 * otherwise a random one is made and stored.
 */
#include "CardFolder.h"

#include <openssl/rand.h>

#include <fstream>
#include <system_error>

#include "winsim/machine.h"

namespace swsds {

std::filesystem::path CardFolder() { return winsim::MachineRoot() / "sdf"; }

std::optional<std::string> EnsureCardProvisioned() {
  std::error_code error;
  const auto folder = CardFolder();
  std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  const auto serialFile = folder / "card.serial";
  {
    // The inner block closes the input before the same file is rewritten below; a missing file or
    // an empty first line leads to a new serial.
    std::ifstream in(serialFile);
    std::string serial;
    if (in && std::getline(in, serial) && !serial.empty()) return serial;
  }
  unsigned char raw[8];
  if (RAND_bytes(raw, sizeof raw) != 1) return std::nullopt;
  static const char* digits = "0123456789ABCDEF";
  std::string serial = "SWSDS-";
  // Each byte gives two digits, high half first: 0x3F adds "3F", so eight bytes make sixteen
  // digits after the prefix.
  for (unsigned char byte : raw) {
    serial += digits[byte >> 4];
    serial += digits[byte & 15];
  }
  std::ofstream out(serialFile, std::ios::trunc);
  if (!(out << serial << '\n')) return std::nullopt;
  return serial;
}

}  // namespace swsds
