// The process-wide maker of seal pictures; its one working operation loads
// the chosen seal's picture from its bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <atlimage/CImage.h>

class CSealImageGenerator {
 public:
  CSealImageGenerator() = default;
  ~CSealImageGenerator();
  CSealImageGenerator(const CSealImageGenerator&) = delete;
  CSealImageGenerator& operator=(const CSealImageGenerator&) = delete;

  // A new image in image (the caller's, even when loading fails), loaded
  // from the bytes.
  bool LoadFromBuffer(const BYTE* bytes, std::int32_t length, std::unique_ptr<CImage>& image);

  // Not offered: they answer false and leave the image empty.
  bool RenderText(const std::string& text, int first, int second, int third, int fourth, int fifth);
  bool LoadNamedImage(const std::string& name, std::unique_ptr<CImage>& image);

  int Shutdown(bool flag);
};

// The process-wide generator, made once under its own lock.
CSealImageGenerator& GetSealImageGenerator();
