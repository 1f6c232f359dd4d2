/*
 * Turns a seal's stored bytes into an image by passing them to the shared image utility, through
 * one generator per process.
 */
#include "seal/image/SealImageGenerator.h"

#include <foundation/ThreadInstanceRegistry.h>
#include <foundation/logging/PerformanceProfiler.h>

#include "ui/image/WLImageUtility.h"

CSealImageGenerator::~CSealImageGenerator() { Shutdown(false); }

bool CSealImageGenerator::LoadFromBuffer(const BYTE* bytes, std::int32_t length, std::unique_ptr<CImage>& image) {
  // Replaced before loading, which frees any earlier image. After a failure the pointer is still
  // not null, so callers must go by the returned flag.
  image = std::make_unique<CImage>();
  GetPerformanceProfiler().Start("GenerateSealImage LoadFromBuffer Start ");
  return GetImageUtility().LoadFromBuffer(image.get(), bytes, length);
}

bool CSealImageGenerator::RenderText(const std::string&, int, int, int, int, int) { return false; }

bool CSealImageGenerator::LoadNamedImage(const std::string&, std::unique_ptr<CImage>&) { return false; }

int CSealImageGenerator::Shutdown(bool) { return 0; }

CSealImageGenerator& GetSealImageGenerator() { return GetProcessSingleton<CSealImageGenerator>(); }
