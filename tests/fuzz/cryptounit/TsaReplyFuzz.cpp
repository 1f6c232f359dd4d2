// The time-stamp server's replies: the token bytes of a create and the XML
// verdict of a verify. The first byte chooses which, the rest is the reply.
#include <cstring>
#include <string>

#include "httpclient/testing.h"
#include "FuzzSupport.h"
#include "TsaAuthority.h"
#include "TsaClient.h"
#include "ScriptedUnit.h"

namespace http = httpclient::testing;

using namespace cryptounit;

namespace {

void Prepare() {
  cryptofuzz::PrepareScriptedUnit([](CryptoUnitConfig& config) {
    std::strcpy(config.TSA_URL, "http://tsa.example");
    std::strcpy(config.CREATE_TS_PAGE, "createTS");
    std::strcpy(config.VERIFY_TS_PAGE, "verifyTS");
  });
}

}  // namespace

// A token and a verdict the local time-stamp authority makes, in the XML the
// local server answers with.
WINSIM_FUZZ_SEEDS(seeds) {
  tsaserver::TsaAuthority authority;
  std::string error;
  const tsaserver::Bytes digest(32, 0x5A);
  const auto token = authority.Stamp("SM3", digest, error);
  if (!token) return;
  seeds.Add("create", std::string(1, '\0') + std::string(token->begin(), token->end()));
  const auto verdict = authority.Verify("SM3", digest, *token, error);
  if (!verdict) return;
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tsa><serial>" + verdict->serial +
                          "</serial><nonce>" + verdict->nonce + "</nonce><imprint>" + verdict->imprint +
                          "</imprint><algo>" + verdict->algo + "</algo><timestamp>" + verdict->timestamp +
                          "</timestamp><signer>" + verdict->signer + "</signer></tsa>";
  seeds.Add("verify", std::string(1, '\1') + xml);
  seeds.Add("error", std::string(1, '\1') + "<?xml version=\"1.0\"?><error>digest does not fit</error>");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Prepare();
  http::Reset();
  http::SetOffline(true);
  http::QueueReply(http::kAnyUrl, 8, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (data[0] % 2 == 0) {
    std::string token;
    MovraSDTSA_Create("5a5a", "SM3", token);
  } else {
    TsaVerifyReply reply;
    MovraSDTSA_Verify("dG9rZW4%3D", "5a5a", "SM3", reply);
  }
  return 0;
}
