#include "SealSize.h"

#include <cstdlib>
#include <string>

namespace tellwire {
namespace {

// The decimal integer at the start of the piece: optional white space, an
// optional sign, then digits; no digit gives 0.
double LeadingInteger(std::string_view piece) {
  const std::string text(piece);
  return static_cast<double>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

SealSize ParseSealSize(std::string_view text) {
  if (text.size() != 5 && text.size() != 6) return {40.0, 40.0};
  return {LeadingInteger(text.substr(0, 2)), LeadingInteger(text.substr(3, 2))};
}

}  // namespace tellwire
