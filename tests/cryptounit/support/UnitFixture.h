// A crypto unit initialised over the HTTP client library kept offline by its
// test controls, with a configuration file written into the test's sandbox.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MovraCryptoUnit.h"

namespace unittest {

struct ConfigValues {
  std::string httpClient = "MovraHttpClient.dll";
  std::string tsaUrl = "http://tsa.example";
  std::string createPage = "createTS";
  std::string verifyPage = "verifyTS";
  std::string raUrl = "http://ra.example/ra";
  std::string appId = "APP01";
  std::string appPwd = "pw+&=1";
};

// An XML text that ends inside UTF-8 characters (found by fuzzing): TinyXML
// steps over the text's end with it.
inline const std::string kXmlCutInsideACharacter(
    "<?xmlin>\n  <HTTPCLIEN>DakeHtt\xD3\xD3\xD3\xD3\xD3\xD3\xD3\xFF\xFFq"
    "\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1",
    52);

// Writes the configuration and answers its path.
std::string WriteConfig(const ConfigValues& values, const std::string& fileName = "crypto.xml");
std::string WriteRawConfig(const std::string& xml, const std::string& fileName = "raw.xml");

class InitialisedUnit : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ConfigValues config_;
};

// Name=value pairs of a form text, values percent-decoded; keys in order.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& form);

// Frees every non-null buffer through the unit.
template <typename... Buffers>
void FreeAll(Buffers*... buffers) {
  (MovraCryptoUnit_free_mem(buffers), ...);
}

}  // namespace unittest
