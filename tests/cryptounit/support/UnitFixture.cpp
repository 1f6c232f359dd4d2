/*
 * Prepares the unit for tests and takes its requests apart. WriteConfig escapes the values a test
 * chose, sets them into a fixed XML document and saves it through WriteRawConfig, whose returned
 * path goes to Init. InitialisedUnit does this around every test derived from it. DecodeForm works
 * the other way, turning a captured form body back into names and values.
 */
#include "UnitFixture.h"

#include <fstream>

#include "httpclient/testing.h"
#include "sdf/testing.h"
#include "test_environment.h"

namespace unittest {

std::string WriteRawConfig(const std::string& xml, const std::string& fileName) {
  const auto path = (winsim::testing::Sandbox() / fileName).string();
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << xml;
  return path;
}

namespace {
// Escapes in one pass over the input, so the '&' of an added entity isn't escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Without it, an '&' in an address would make the XML malformed.
std::string Xml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}
}  // namespace

std::string WriteConfig(const ConfigValues& in, const std::string& fileName) {
  ConfigValues v;
  v.httpClient = Xml(in.httpClient);
  v.tsaUrl = Xml(in.tsaUrl);
  v.createPage = Xml(in.createPage);
  v.verifyPage = Xml(in.verifyPage);
  v.raUrl = Xml(in.raUrl);
  v.appId = Xml(in.appId);
  v.appPwd = Xml(in.appPwd);
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CRYPTO_UNIT>\n"
                          "  <HTTPCLIENT>" + v.httpClient + "</HTTPCLIENT>\n"
                          "  <SDFPLUGIN>swsds.dll</SDFPLUGIN>\n  <SKFPLUGIN></SKFPLUGIN>\n"
                          "  <CERT_CHAIN_P7></CERT_CHAIN_P7>\n"
                          "  <COMPUTER_ROOM_AREA><PROVICE>P</PROVICE><CITY>C</CITY><REGION>R</REGION></COMPUTER_ROOM_AREA>\n"
                          "  <SERVER_CFG>\n"
                          "    <SVS_CFG><SVS_URL>http://svs</SVS_URL><CERT_VALIDTY_PAGE>a</CERT_VALIDTY_PAGE>"
                          "<SIG_VERIFY_P1_PAGE>b</SIG_VERIFY_P1_PAGE><SIG_VERIFY_P7_PAGE>c</SIG_VERIFY_P7_PAGE>"
                          "<XML_SIG_VERIFY_PAGE>d</XML_SIG_VERIFY_PAGE></SVS_CFG>\n"
                          "    <TSA_CFG><TSA_URL>" + v.tsaUrl + "</TSA_URL><CREATE_TS_PAGE>" + v.createPage +
                          "</CREATE_TS_PAGE><VERIFY_TS_PAGE>" + v.verifyPage + "</VERIFY_TS_PAGE></TSA_CFG>\n"
                          "    <RA_CFG><RA_URL>" + v.raUrl + "</RA_URL><APP_ID>" + v.appId + "</APP_ID><APP_PWD>" +
                          v.appPwd + "</APP_PWD></RA_CFG>\n"
                          "  </SERVER_CFG>\n</CRYPTO_UNIT>\n";
  return WriteRawConfig(xml, fileName);
}

// The resets come before Init because Init itself calls both libraries; done later, they would
// wipe out its recorded calls.
void InitialisedUnit::SetUp() {
  httpclient::testing::Reset();
  httpclient::testing::SetOffline(true);
  sdf::testing::Reset();
  // A failed assertion here makes the framework skip the test body, though TearDown still runs.
  ASSERT_EQ(MovraCryptoUnit_Init(WriteConfig(config_).c_str()), 0);
}

void InitialisedUnit::TearDown() { MovraCryptoUnit_Clean(); }

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hexadecimal; otherwise the '%' is kept as an ordinary
    // character, as in "5%" or "%zz".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, the '+' character. The index then skips the two digits and
      // the loop steps past the '%'.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}
}  // namespace

// Splits before decoding, so an escaped '&' stays inside its value: "digest=d%26x&algo=SM3" gives
// ("digest", "d&x") and ("algo", "SM3"). Order and repeated names are kept.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& form) {
  std::vector<std::pair<std::string, std::string>> items;
  std::size_t start = 0;
  // The "<=" lets an empty last item through: "a=1&" gives two pairs, and an empty form gives one
  // pair of empty strings.
  while (start <= form.size()) {
    auto end = form.find('&', start);
    if (end == std::string::npos) end = form.size();
    const std::string item = form.substr(start, end - start);
    const auto eq = item.find('=');
    // Only the first '=' separates, so "a=b=c" has the value "b=c". An item without one becomes a
    // name with an empty value.
    items.emplace_back(PercentDecode(item.substr(0, eq)), eq == std::string::npos ? "" : PercentDecode(item.substr(eq + 1)));
    start = end + 1;
  }
  return items;
}

}  // namespace unittest
