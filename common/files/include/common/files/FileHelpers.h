// File and path helpers of the logging module, the add-in and Tellwire.
// Narrow paths are in the ANSI code page (GBK) and may use "\" or "/"; a
// drive letter ("C:\...") reaches the simulated machine's folder. Made of
// Win32 calls and the C library alone, so every module can include them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "win32/types.h"  // HMODULE

// Codes of EnsureDirectoryTree.
inline constexpr int kDirectoryTreeOk = 0;
inline constexpr int kDirectoryTreeIsFile = -1;          // the whole path exists as a file
inline constexpr int kDirectoryTreeNullPath = -100;
inline constexpr int kDirectoryTreeEmptyPath = -200;
inline constexpr int kDirectoryTreeTooLong = -300;       // more than kMaxDirectoryTreeLength characters
inline constexpr int kDirectoryTreePrefixIsFile = -400;  // a folder on the way exists as a file
inline constexpr int kDirectoryTreePrefixFailed = -500;  // a folder on the way could not be made
inline constexpr int kDirectoryTreeLeafIsFile = -600;    // the last folder turned out to be a file
inline constexpr int kDirectoryTreeLeafFailed = -700;    // the last folder could not be made
inline constexpr int kMaxDirectoryTreeLength = 1039;

// Codes of MakeDirectory.
inline constexpr int kMakeDirectoryOk = 0;
inline constexpr int kMakeDirectoryFailed = -500;

// False when the path does not exist; else true, with `isDirectory` telling
// whether it is a folder.
bool IsDirectory(std::string_view path, bool& isDirectory);

// kMakeDirectoryOk when the folder was made or already exists as a folder,
// kMakeDirectoryFailed otherwise. Makes one level only.
int MakeDirectory(std::string_view path);

// Makes every missing folder of the path. `length` below 1 means the path is
// zero-terminated. Answers one of the kDirectoryTree codes.
int EnsureDirectoryTree(const char* path, int length = 0);

// The full narrow path of a module's file (the program's for a null module),
// at most 599 characters; empty when it cannot be read.
std::string GetModuleFilePath(HMODULE module);

// Splits at the last separator ("\" or "/"), ignoring trailing ones. A path
// of three characters or fewer (a drive root) is not split. `folder` keeps the
// separator when `keepSeparator` is set. False when there is nothing to split.
bool SplitPath(std::string_view path, std::string& folder, std::string& name, bool keepSeparator);

// add: a path not ending in "\" or "/" (the empty path too) gets "\" appended.
// not add: every trailing separator is removed.
void EnsureTrailingSeparator(std::string& path, bool add);

// Every "\" becomes "/".
void ToForwardSlashes(std::string& path);

// The C library rename: 0 on success, -1 otherwise.
int RenameFile(std::string_view from, std::string_view to);

// True when the file was deleted or did not exist.
bool DeleteFileIfPresent(std::string_view path);

// The whole file: `bytes` gets a new buffer of size + 1 bytes whose last byte
// is zero, `size` the file's length. False when the file cannot be read.
bool ReadWholeFile(std::string_view path, std::unique_ptr<char[]>& bytes, std::size_t& size);

// False for an empty path; else whether something exists at the path.
bool FileExists(std::string_view path);

// True when the folder was made or already existed (wide path).
bool CreateDirectoryIfMissing(std::u16string_view path);
