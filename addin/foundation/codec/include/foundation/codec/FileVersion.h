// Reads a file's version resource: its fixed file information and the list
// of (language, code page) translations.
#pragma once

#include <cstdint>
#include <memory>

#include "winver.h"

class CGetFileVersion {
 public:
  CGetFileVersion();
  CGetFileVersion(const CGetFileVersion&) = delete;
  CGetFileVersion& operator=(const CGetFileVersion&) = delete;
  virtual ~CGetFileVersion();

  // Reads the file's version resource. True only when the fixed information
  // carries the signature 0xFEEF04BD and a translation list exists; otherwise
  // the object is left cleared. A null path answers false.
  bool Open(const WCHAR* filePath);
  void Clear();

  bool IsValid() const { return valid_; }
  // All zero unless Open succeeded.
  const VS_FIXEDFILEINFO& GetFixedFileInfo() const { return fixedInfo_; }
  UINT GetTranslationCount() const { return translationCount_; }
  // The chosen (first) translation's language and code page; 0 without one.
  WORD GetLanguage() const;
  WORD GetCodePage() const;

 private:
  VS_FIXEDFILEINFO fixedInfo_{};
  std::unique_ptr<unsigned char[]> versionInfo_;
  const unsigned char* translations_ = nullptr;  // inside versionInfo_
  UINT translationCount_ = 0;
  UINT translationIndex_ = 0;
  bool valid_ = false;
};
