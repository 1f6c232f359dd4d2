// The certificate query record. Texts are ANSI (GBK).
#pragma once

#include <string>

struct _Cert_Info {
  std::string id;        // sent
  std::string fileId;    // answer
  std::string certType;  // answer
  std::string reserved04;  // the caller's; neither read nor written here
  std::string msg;       // the server's message on failure
};
