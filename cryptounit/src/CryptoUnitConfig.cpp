/*
 * Loads the unit's configuration from an XML file into fixed-size text fields. The file is read
 * whole and parsed, then a table pairs each element path with its destination field, and one loop
 * looks up, checks and copies the values. Missing elements are accepted, while an oversized value
 * stops the load.
 */
#include "CryptoUnitConfig.h"

#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>

#include "UnitLogger.h"
#include "XmlText.h"
#include "winsim/machine.h"

namespace cryptounit {

namespace {

// The span points into the caller's record and carries the array's capacity, so the copy loop
// needs no separate size table.
struct FieldSpec {
  std::initializer_list<const char*> path;  // element names under the root
  std::span<char> field;
};

// Follows the first child of each name and gives null as soon as one level is missing, so a file
// without SERVER_CFG simply leaves the values below it empty.
const TiXmlElement* Find(const TiXmlElement* root, std::initializer_list<const char*> path) {
  const TiXmlElement* element = root;
  for (const char* name : path) {
    if (element == nullptr) return nullptr;
    element = element->FirstChildElement(name);
  }
  return element;
}

// Binary mode keeps the bytes unchanged for the XML parser.
bool ReadWholeFile(const char* path, std::string& text) {
  std::ifstream in(winsim::ToHostPath(std::string_view(path)), std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool MovraCryptoUnit_Parse_Cfg(const char* path, CryptoUnitConfig& config) {
  std::string text;
  TiXmlDocument document;
  if (path == nullptr || !ReadWholeFile(path, text) || !ParseXmlText(document, text)) {
    CU_LOG_ERROR("failed to load crypto unit config file: file is not exist!\n");
    return false;
  }
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) {
    CU_LOG_ERROR("failed to load crypto unit config file: can not find root element!\n");
    return false;
  }
  // A new setting needs a field in the record and a row here; the order of rows matters only for
  // which oversized value is reported first.
  const FieldSpec fields[] = {
      {{"HTTPCLIENT"}, config.HTTPCLIENT},
      {{"SDFPLUGIN"}, config.SDFPLUGIN},
      {{"SKFPLUGIN"}, config.SKFPLUGIN},
      {{"CERT_CHAIN_P7"}, config.CERT_CHAIN_P7},
      {{"COMPUTER_ROOM_AREA", "PROVICE"}, config.PROVICE},
      {{"COMPUTER_ROOM_AREA", "CITY"}, config.CITY},
      {{"COMPUTER_ROOM_AREA", "REGION"}, config.REGION},
      {{"SERVER_CFG", "SVS_CFG", "SVS_URL"}, config.SVS_URL},
      {{"SERVER_CFG", "SVS_CFG", "CERT_VALIDTY_PAGE"}, config.CERT_VALIDTY_PAGE},
      {{"SERVER_CFG", "SVS_CFG", "SIG_VERIFY_P1_PAGE"}, config.SIG_VERIFY_P1_PAGE},
      {{"SERVER_CFG", "SVS_CFG", "SIG_VERIFY_P7_PAGE"}, config.SIG_VERIFY_P7_PAGE},
      {{"SERVER_CFG", "SVS_CFG", "XML_SIG_VERIFY_PAGE"}, config.XML_SIG_VERIFY_PAGE},
      {{"SERVER_CFG", "TSA_CFG", "TSA_URL"}, config.TSA_URL},
      {{"SERVER_CFG", "TSA_CFG", "CREATE_TS_PAGE"}, config.CREATE_TS_PAGE},
      {{"SERVER_CFG", "TSA_CFG", "VERIFY_TS_PAGE"}, config.VERIFY_TS_PAGE},
      {{"SERVER_CFG", "RA_CFG", "RA_URL"}, config.RA_URL},
      {{"SERVER_CFG", "RA_CFG", "APP_ID"}, config.APP_ID},
      {{"SERVER_CFG", "RA_CFG", "APP_PWD"}, config.APP_PWD},
  };
  for (const auto& spec : fields) {
    // A missing element or one without text leaves its value empty.
    const TiXmlElement* element = Find(root, spec.path);
    const char* value = element != nullptr ? element->GetText() : nullptr;
    if (value == nullptr) continue;
    const std::size_t length = std::strlen(value);
    // The NUL needs a place too: a 72-byte field takes at most 71 bytes of text.
    if (length >= spec.field.size()) {
      CU_LOG_ERROR("failed to load crypto unit config file: the value of {} is longer than {} bytes!\n",
                   *std::rbegin(spec.path), spec.field.size() - 1);
      // Fields from earlier rows are already filled at this point, so the caller must not use the
      // record after false.
      return false;
    }
    std::memcpy(spec.field.data(), value, length + 1);
  }
  return true;
}

}  // namespace cryptounit
