// The unit's configuration record: 18 texts in fields of fixed capacity
// (capacity counts the NUL), read from the XML configuration file.
#pragma once

#include <cstddef>

namespace cryptounit {

struct CryptoUnitConfig {
  char HTTPCLIENT[513];
  char SDFPLUGIN[513];
  char SKFPLUGIN[513];
  char CERT_CHAIN_P7[513];
  char PROVICE[72];
  char CITY[72];
  char REGION[72];
  char SVS_URL[513];
  char CERT_VALIDTY_PAGE[513];
  char SIG_VERIFY_P1_PAGE[513];
  char SIG_VERIFY_P7_PAGE[513];
  char XML_SIG_VERIFY_PAGE[513];
  char TSA_URL[513];
  char CREATE_TS_PAGE[513];
  char VERIFY_TS_PAGE[513];
  char RA_URL[513];
  char APP_ID[513];
  char APP_PWD[514];
};

// Fills `config` (zero-filled by the caller) from the file. False when the
// file cannot be read as XML, has no root element, or a value does not fit
// its field (a value is never cut: a cut address or password would be wrong
// in ways nobody sees).
bool MovraCryptoUnit_Parse_Cfg(const char* path, CryptoUnitConfig& config);

}  // namespace cryptounit
