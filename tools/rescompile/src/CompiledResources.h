// Resources in their module form: file bytes read, bitmap file headers
// dropped (a bitmap resource starts at its BITMAPINFOHEADER), menu text
// compiled to its template, strings gathered into blocks of 16 counted
// UTF-16 strings.
#pragma once

#include <vector>

#include "ResourceDescription.h"

namespace rescompile {

struct CompiledResource {
  ResourceKey name;
  ResourceKey type;
  std::uint16_t language = 0;
  std::vector<unsigned char> bytes;
};

// Throws std::runtime_error on unreadable files, bad bitmaps, bad UTF-8 or a
// string given twice.
std::vector<CompiledResource> Compile(const std::vector<ResourceLine>& lines);

std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace rescompile
