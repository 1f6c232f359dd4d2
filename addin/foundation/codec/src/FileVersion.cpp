/*
 * Loads a file's version resource and reads the language and code page of one translation entry.
 * Open clears the old state first and fills the members only after every query and check has
 * passed, so a failed Open leaves the object empty. The getters read through a pointer into the
 * buffer that the object owns, and give 0 while that pointer is null.
 */
#include "foundation/codec/FileVersion.h"

#include <cstring>

namespace {

// One entry is a language WORD followed by a code page WORD, 4 bytes together.
constexpr UINT kTranslationSize = 2 * sizeof(WORD);

}  // namespace

CGetFileVersion::CGetFileVersion() = default;
CGetFileVersion::~CGetFileVersion() = default;

void CGetFileVersion::Clear() {
  fixedInfo_ = {};
  versionInfo_.reset();
  translations_ = nullptr;
  translationCount_ = 0;
  translationIndex_ = 0;
  valid_ = false;
}

bool CGetFileVersion::Open(const WCHAR* filePath) {
  Clear();
  if (filePath == nullptr) return false;

  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(filePath, &handle);
  if (size == 0) return false;
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!GetFileVersionInfoW(filePath, handle, size, buffer.get())) return false;

  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(buffer.get(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  if (fixed.dwSignature != VS_FFI_SIGNATURE) return false;

  if (!VerQueryValueW(buffer.get(), u"\\VarFileInfo\\Translation", &value, &length) || length < kTranslationSize) {
    return false;
  }
  fixedInfo_ = fixed;
  translations_ = static_cast<const unsigned char*>(value);
  // Counts whole entries: a length of 8 gives 2. Shorter lengths than one entry were refused
  // above, so index 0 exists.
  translationCount_ = length / kTranslationSize;
  versionInfo_ = std::move(buffer);  // translations_ points into it; moving keeps the address
  valid_ = true;
  return true;
}

WORD CGetFileVersion::GetLanguage() const {
  if (translations_ == nullptr) return 0;
  WORD language;
  std::memcpy(&language, translations_ + translationIndex_ * kTranslationSize, sizeof language);
  return language;
}

WORD CGetFileVersion::GetCodePage() const {
  if (translations_ == nullptr) return 0;
  WORD codePage;
  std::memcpy(&codePage, translations_ + translationIndex_ * kTranslationSize + sizeof(WORD), sizeof codePage);
  return codePage;
}
