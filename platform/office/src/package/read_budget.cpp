#include "office/package/read_budget.h"

namespace winsim::office::package {

bool ReadBudget::Take(std::uint64_t bytes) {
  if (bytes > limit_ - spent_) return false;
  if (reading_) spent_ += bytes;
  return true;
}

std::uint64_t ReadBudget::XmlCost::Of(std::string_view chunk) {
  std::uint64_t elements = 0, texts = 0, attributes = 0;
  char last = last_;
  for (const char c : chunk) {
    if (last == '<') elements += c != '/';
    if (last == '>') texts += c != '<';
    attributes += c == '=';
    last = c;
  }
  last_ = last;
  return chunk.size() + elements * kXmlNodeBytes + texts * kXmlNodeBytes + attributes * kXmlAttributeBytes;
}

}  // namespace winsim::office::package
