// The RA server's JSON replies, read by every act of the RA client. The first
// byte chooses the act, the rest is the reply.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "httpclient/testing.h"
#include "FuzzSupport.h"
#include "RaClient.h"
#include "RaService.h"
#include "ScriptedUnit.h"

namespace http = httpclient::testing;

using namespace cryptounit;

namespace {

// Fills the six fields that the register, change, update and reissue records share. It works for a
// type that has members of these names; the other records below set their fields by hand.
template <typename Record>
Record Filled() {
  Record record;
  record.application_code = "APP01";
  record.password = "pw";
  record.contact_name = "Li";
  record.contact_id_code = "110101199001011234";
  record.contact_email = "li@example.com";
  record.contact_phone = "13800000000";
  return record;
}

// The order is part of the input format: a position here is what the first input byte selects, and
// the seeds number their replies the same way. An act inserted in the middle would make existing
// inputs run a different act, so add new ones at the end, with a seed reply for each. The list is
// built once, on the first call.
const std::vector<std::function<void()>>& Acts() {
  static const std::vector<std::function<void()>> acts = {
      [] {
        auto r = Filled<SDRA_Register_Info>();
        r.cn = "Holder";
        r.ou = "Unit";
        MovraSDRA_Register(r);
      },
      [] {
        auto r = Filled<SDRA_Change_Info>();
        r.sign_cert = "MIIB";
        r.cn = "Holder";
        r.ou = "Unit";
        MovraSDRA_Change(r);
      },
      [] {
        auto r = Filled<SDRA_Update_Info>();
        r.sign_cert = "MIIB";
        r.req = "MIIC";
        MovraSDRA_Update(r);
      },
      [] {
        SDRA_Reissue_Query_Info r;
        r.cn = "Holder";
        r.ou = "Unit";
        r.application_code = "APP01";
        r.password = "pw";
        MovraSDRA_Reissue_Query(r);
      },
      [] {
        auto r = Filled<SDRA_Reissue_Info>();
        r.cert_id = "7";
        r.req = "MIIC";
        MovraSDRA_Reissue(r);
      },
      [] {
        SDRA_Get_Query_Info r;
        r.cn = "Holder";
        r.ou = "Unit";
        r.application_code = "APP01";
        r.password = "pw";
        MovraSDRA_Get_Query(r);
      },
      [] {
        SDRA_Get_Certificate_Info r;
        r.id = 100;
        r.req = "MIIC";
        r.application_code = "APP01";
        r.password = "pw";
        MovraSDRA_Get_Register_Certificate(r);
      },
      [] {
        SDRA_Get_Certificate_Info r;
        r.id = 500;
        r.req = "MIIC";
        r.application_code = "APP01";
        r.password = "pw";
        MovraSDRA_Get_Change_Certificate(r);
      },
  };
  return acts;
}

// APP01 and pw are the credentials the acts put in their records and the seeds' RaService is built
// with.
void Prepare() {
  cryptofuzz::PrepareScriptedUnit([](CryptoUnitConfig& config) {
    std::strcpy(config.RA_URL, "http://ra.example/api");
    std::strcpy(config.APP_ID, "APP01");
    std::strcpy(config.APP_PWD, "pw");
  });
}

}  // namespace

// The local RA's own replies to each act (same order as the acts).
WINSIM_FUZZ_SEEDS(seeds) {
  // One RaService answers all the requests. The register call runs first, and the braced list
  // after it is evaluated from left to right, so the service sees the acts in their order.
  raserver::RaService ra("APP01", "pw");
  using Form = std::map<std::string, std::string>;
  const Form head = {{"application_code", "APP01"}, {"password", "pw"}};
  // insert keeps a key that is already there, so a request naming its own password would win over
  // the one in head.
  const auto with = [&](Form extra) {
    extra.insert(head.begin(), head.end());
    return extra;
  };
  const std::string registered = ra.Handle(with({{"act", "register"}, {"cn", "Holder"}, {"ou", "Unit"}}));
  const std::vector<std::string> replies = {
      registered,
      ra.Handle(with({{"act", "change"}, {"sign_cert", "MIIB"}, {"cn", "Holder"}, {"ou", "Unit"}})),
      ra.Handle(with({{"act", "update"}, {"sign_cert", "MIIB"}, {"req", "MIIC"}})),
      ra.Handle(with({{"act", "reissue_query"}, {"cn", "Holder"}, {"ou", "Unit"}})),
      ra.Handle(with({{"act", "reissue"}, {"cert_id", "7"}, {"req", "MIIC"}})),
      ra.Handle(with({{"act", "get_query"}, {"cn", "Holder"}, {"ou", "Unit"}})),
      ra.Handle(with({{"act", "get_register_certificate"}, {"register_id", "100"}, {"req", "MIIC"}})),
      ra.Handle(with({{"act", "get_change_certificate"}, {"change_id", "500"}, {"req", "MIIC"}})),
  };
  for (std::size_t i = 0; i < replies.size(); ++i) {
    // The index becomes the leading byte that picks the act: reply 2, from update, is stored
    // behind byte 2 and replayed into MovraSDRA_Update.
    seeds.Add("act-" + std::to_string(i), std::string(1, static_cast<char>(i)) + replies[i]);
  }
  // Byte 5 selects MovraSDRA_Get_Query. The reply is well-formed JSON with a fractional status, a
  // boolean info, a null dn and list items with differing keys.
  seeds.Add("typed", std::string(1, '\x05') +
                         R"({"status":1.5,"info":true,"data":[{"dn":null,"register_id":7},{"start_time":"t"}]})");
}

// Without a first byte there is no act to choose; a single byte is enough and gives that act an
// empty reply.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Prepare();
  // Reset stands before the offline switch and the queued reply, so it cannot undo either of them
  // for this run.
  http::Reset();
  http::SetOffline(true);
  http::QueueReply(http::kAnyUrl, 8, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const auto& acts = Acts();
  // The remainder makes every byte value usable: with eight acts, 13 runs act 5. Results are
  // ignored, since a rejected reply is a normal outcome; only a crash or a sanitizer report
  // counts.
  acts[data[0] % acts.size()]();
  return 0;
}
