// What a ZIP part of the installer's package may hold so that the installer
// takes it: the installer asks before it writes anything, VantrelPack before
// it packs anything, so a package the packer makes is one every install takes.
// Without Qt, for the packer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The installer reads an entry's name into a buffer of 260 bytes.
inline constexpr std::size_t kMaxEntryNameBytes = 259;
// The installer's ZIP reader (minizip) counts the entries of a part by the
// end record's 16-bit field unless a ZIP64 end record follows, which the
// packer's ZIP writer (minizip too) never writes past 65,535 entries; the
// highest value, 65,535, reads as "unknown" and the part as damaged.
inline constexpr std::uint64_t kMaxPartEntries = 65534;
// The installer's ZIP reader (minizip 1.1 on a 64-bit host) does not apply
// the ZIP64 sizes a file of 0xFFFFFFFF bytes or more needs: it stops there
// and fails the checksum.
inline constexpr std::uint64_t kMaxEntryBytes = 0xFFFFFFFEu;

// Empty when the installer takes the entry name (UTF-8, "/" between
// components, a folder's with a trailing "/"); otherwise why not, in words
// for the person who packs. Refused: what leaves the install folder or names
// something else than a file inside it when Windows reads it (a root, a
// drive or stream ":", a backslash, a ".." component, a device name such as
// "CON" or "COM1"), components ending with a dot or a space (Windows drops
// them, so the file is not the one the name says), characters Windows does
// not allow in a name, and names longer than kMaxEntryNameBytes.
std::string entryNameProblem(std::string_view name);

}  // namespace setup
