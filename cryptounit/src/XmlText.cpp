#include "XmlText.h"

namespace cryptounit {

namespace {
// A UTF-8 lead byte announces at most four bytes.
constexpr std::size_t kSpareNuls = 4;
}  // namespace

bool ParseXmlText(TiXmlDocument& document, const std::string& text) {
  std::string padded = text;
  padded.append(kSpareNuls, '\0');
  document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return !document.Error();
}

}  // namespace cryptounit
