/*
 * Talks to the RA: each public function describes one act, checks its required fields and passes
 * RunAct a builder for the form and a reader for the reply. RunAct does the shared work of
 * posting, parsing and judging the status, then lets the reader fill the caller's record.
 * Configuration and HTTP entries come from the unit's state, so the unit must be initialised
 * first. Registrations and changes yield an id with which the certificate is fetched in a later
 * call, while update and reissue return certificates at once.
 */
#include "RaClient.h"

#include <functional>
#include <string>

#include "FormPost.h"
#include "RaReplyReader.h"
#include "ResultCodes.h"
#include "UnitLogger.h"
#include "UnitState.h"

namespace cryptounit {

namespace {

// Passed to the HTTP library as the post's mode; registration is the one act that uses this value.
constexpr int kRegisterMode = 1;
constexpr int kOtherMode = 2;

// The fixed description of an act. The two flags choose only the wording of log lines, not the
// outcome.
struct Act {
  const char* name;
  const char* operation;  // named in the log lines
  int mode;
  bool registerStatusLine = false;
  bool detailedExceptionLine = false;
};

// The usual head of a form: the act and the unit's application code and
// password, always from the configuration.
void AddHead(FormText& form, const char* act, const CryptoUnitConfig& config) {
  form.Add("act", act).Add("application_code", config.APP_ID).Add("password", config.APP_PWD);
}

using FormBuilder = std::function<void(FormText&, const CryptoUnitConfig&)>;

// Most acts: the usual head, then the act's own items.
FormBuilder WithHead(const char* act, std::function<void(FormText&)> items) {
  return [act, items = std::move(items)](FormText& form, const CryptoUnitConfig& config) {
    AddHead(form, act, config);
    items(form);
  };
}

// Steps common to every act: required fields, post, JSON, status, data.
int RunAct(const Act& act, bool required, const FormBuilder& build,
           std::int32_t& status, std::string& info, const std::function<void(const Json::Value&)>& readData) {
  // Checked before the required fields, so a call made too early reports kRaFailed, not a missing
  // field.
  const auto* config = ConfigOrNull();
  const auto* http = HttpOrNull();
  if (config == nullptr || http == nullptr) {
    CU_LOG_ERROR("the RA client is used before the unit was initialised!\n");
    return code::kRaFailed;
  }
  // Nothing has been sent at this point, so a missing field costs no exchange with the RA.
  if (!required) {
    CU_LOG_ERROR("missing post arguments!\n");
    return code::kRaMissingField;
  }
  FormText form;
  build(form, *config);
  const PostReply reply = PostForm(*http, config->RA_URL, form.Text(), act.mode);
  if (reply.result != kHttpDone) {
    CU_LOG_ERROR("failed to post data by {} func!\n", act.operation);
    return code::kRaFailed;
  }
  Json::Value root;
  if (!ParseReply(reply.text, root)) {
    CU_LOG_ERROR("failed to parse JSON data in try catch!\n");
    return code::kRaNotJson;
  }
  try {
    // Info and status go into the caller's record before the status is judged, so after a refusal
    // the caller can still read the RA's explanation.
    info = ReadText(root, "info");
    status = ReadInt(root, "status");
    // Only status 1 is success. The data is not read otherwise, so the record's result fields keep
    // what they held.
    if (status != 1) {
      if (act.registerStatusLine) {
        CU_LOG_ERROR("failed to parse JSON data with status:{}-{}!\n", status, info);
      } else {
        CU_LOG_ERROR("failed to parse JSON data with status:{}, info:{}!\n", status, info);
      }
      return code::kRaFailed;
    }
    // Inside the try block, so an exception from reading the data becomes kRaFailed like one from
    // the status. Fields read before it keep their new values.
    readData(root);
    return code::kRaOk;
  } catch (const std::exception&) {
    if (act.detailedExceptionLine) {
      CU_LOG_ERROR("exception (...) in parse JSON data!\n");
    } else {
      CU_LOG_ERROR("exception in parse JSON data!\n");
    }
    return code::kRaFailed;
  }
}

// Shared by fetch, update and reissue, whose replies carry the same four fields in the data
// object. The record type needs only members of these names.
template <typename Record>
void ReadCertificates(const Json::Value& root, Record& record) {
  const Json::Value& data = DataObject(root);
  record.isSingleCert = ReadText(data, "isSingleCert");
  record.signCert = ReadText(data, "signCert");
  record.encCert = ReadText(data, "encCert");
  record.encPrivateKey = ReadText(data, "encPrivateKey");
}

// Serves both fetches, which differ in the act and in the name of the id item. It builds its form
// without WithHead because of the item order.
int FetchCertificate(const Act& act, const char* idKey, SDRA_Get_Certificate_Info& record) {
  // The record's credentials are only tested for presence; those sent come from the configuration.
  // The id is not tested, so 0 would be sent as "0".
  const bool required = !record.req.empty() && !record.application_code.empty() && !record.password.empty();
  return RunAct(
      act, required,
      [&](FormText& form, const CryptoUnitConfig& config) {
        // The id stands between the act and the credentials here.
        form.Add("act", act.name)
            .Add(idKey, std::to_string(record.id))
            .Add("application_code", config.APP_ID)
            .Add("password", config.APP_PWD)
            .Add("req", record.req)
            .AddIfSet("medium_sn", record.medium_sn);
      },
      record.status, record.info, [&](const Json::Value& root) { ReadCertificates(root, record); });
}

}  // namespace

// Needs cn or ou, not both, and is the one act that does not test the record's credentials. On
// success it fills register_id, which the certificate fetch needs, and dn.
int MovraSDRA_Register(SDRA_Register_Info& r) {
  static const Act act{"register", "MovraSDRA_Register", kRegisterMode, true, false};
  return RunAct(
      act, !r.cn.empty() || !r.ou.empty(),
      WithHead(act.name, [&](FormText& form) {
        // Sent even when empty: with ou alone the form holds "cn=" and then the ou, whereas the
        // items below are dropped when empty.
        form.Add("cn", r.cn).Add("ou", r.ou);
        const std::pair<const char*, const std::string*> optional[] = {
            {"id_type", &r.id_type},
            {"ou_ext", &r.ou_ext},
            {"legal_person", &r.legal_person},
            {"owner_addr", &r.owner_addr},
            {"owner_phone", &r.owner_phone},
            {"owner_email", &r.owner_email},
            {"owner_zip_code", &r.owner_zip_code},
            {"contact_name", &r.contact_name},
            {"contact_id_code", &r.contact_id_code},
            {"contact_email", &r.contact_email},
            {"contact_phone", &r.contact_phone},
            {"cert_type", &r.cert_type},
            {"nature", &r.nature},
            {"region_id", &r.region_id},
            {"oid", &r.oid},
        };
        // The table holds pointers into the record, so the values are read here without being
        // copied; its order is the order in the form.
        for (const auto& [key, value] : optional) form.AddIfSet(key, *value);
      }),
      r.status, r.info,
      [&](const Json::Value& root) {
        const Json::Value& data = DataObject(root);
        r.register_id = ReadInt(data, "register_id");
        r.dn = ReadText(data, "dn");
      });
}

// Stricter than registration: the current signing certificate and both names must be given. The
// change_id it yields is for MovraSDRA_Get_Change_Certificate.
int MovraSDRA_Change(SDRA_Change_Info& r) {
  static const Act act{"change", "MovraSDRA_Change", kOtherMode};
  const bool required = !r.sign_cert.empty() && !r.application_code.empty() && !r.password.empty() &&
                        !r.cn.empty() && !r.ou.empty();
  return RunAct(
      act, required,
      WithHead(act.name, [&](FormText& form) {
        form.AddIfSet("sign_cert", r.sign_cert)
            .AddIfSet("cn", r.cn)
            .AddIfSet("ou", r.ou)
            .AddIfSet("ou_ext", r.ou_ext)
            .AddIfSet("contact_name", r.contact_name)
            .AddIfSet("contact_id_code", r.contact_id_code)
            .AddIfSet("contact_email", r.contact_email)
            .AddIfSet("contact_phone", r.contact_phone)
            .AddIfSet("oid", r.oid);
      }),
      r.status, r.info,
      [&](const Json::Value& root) {
        const Json::Value& data = DataObject(root);
        // Read as a number, as the later fetch turns it back into text for the form.
        r.change_id = ReadInt(data, "change_id");
        r.dn = ReadText(data, "dn");
      });
}

// Sends the current certificate with a new request and reads the new certificates straight from
// the reply.
int MovraSDRA_Update(SDRA_Update_Info& r) {
  static const Act act{"update", "MovraSDRA_Update", kOtherMode, false, true};
  const bool required =
      !r.sign_cert.empty() && !r.application_code.empty() && !r.password.empty() && !r.req.empty();
  return RunAct(
      act, required,
      WithHead(act.name, [&](FormText& form) {
        form.AddIfSet("sign_cert", r.sign_cert)
            .AddIfSet("req", r.req)
            .AddIfSet("contact_name", r.contact_name)
            .AddIfSet("contact_id_code", r.contact_id_code)
            .AddIfSet("contact_email", r.contact_email)
            .AddIfSet("contact_phone", r.contact_phone);
      }),
      r.status, r.info, [&](const Json::Value& root) { ReadCertificates(root, r); });
}

// Supplies the cert_id that MovraSDRA_Reissue requires.
int MovraSDRA_Reissue_Query(SDRA_Reissue_Query_Info& r) {
  static const Act act{"reissue_query", "MovraSDRA_Reissue_Query", kOtherMode, false, true};
  const bool required = !r.cn.empty() && !r.ou.empty() && !r.application_code.empty() && !r.password.empty();
  return RunAct(
      act, required, WithHead(act.name, [&](FormText& form) { form.AddIfSet("cn", r.cn).AddIfSet("ou", r.ou); }),
      r.status, r.info,
      [&](const Json::Value& root) {
        // Each entry overwrites the one before, so with two entries the second one's cert_id and
        // dn remain. With no entry the fields keep their values and the call still succeeds.
        for (const Json::Value& entry : DataArray(root)) {
          r.cert_id = ReadText(entry, "cert_id");
          r.cert_type_id = ReadText(entry, "cert_type_id");
          r.dn = ReadText(entry, "dn");
          r.single_double = ReadText(entry, "single_double");
          r.start_time = ReadText(entry, "start_time");
          r.end_time = ReadText(entry, "end_time");
        }
      });
}

// Names the certificate by cert_id rather than by sending it, as the update does. An empty cert_id
// is refused before the post.
int MovraSDRA_Reissue(SDRA_Reissue_Info& r) {
  static const Act act{"reissue", "MovraSDRA_Reissue", kOtherMode};
  const bool required = !r.cert_id.empty() && !r.application_code.empty() && !r.password.empty() && !r.req.empty();
  return RunAct(
      act, required,
      WithHead(act.name, [&](FormText& form) {
        form.AddIfSet("cert_id", r.cert_id)
            .AddIfSet("req", r.req)
            .AddIfSet("contact_name", r.contact_name)
            .AddIfSet("contact_id_code", r.contact_id_code)
            .AddIfSet("contact_email", r.contact_email)
            .AddIfSet("contact_phone", r.contact_phone);
      }),
      r.status, r.info, [&](const Json::Value& root) { ReadCertificates(root, r); });
}

// Looks a holder up by cn and ou, both required. An accepted query returns kRaOk even if it lists
// no entry.
int MovraSDRA_Get_Query(SDRA_Get_Query_Info& r) {
  static const Act act{"get_query", "MovraSDRA_Get_Query", kOtherMode};
  const bool required = !r.cn.empty() && !r.ou.empty() && !r.application_code.empty() && !r.password.empty();
  return RunAct(
      act, required, WithHead(act.name, [&](FormText& form) { form.AddIfSet("cn", r.cn).AddIfSet("ou", r.ou); }),
      r.status, r.info,
      [&](const Json::Value& root) {
        // As in the reissue query, the last entry wins. All fields are replaced together, so the
        // record does not mix two entries.
        for (const Json::Value& entry : DataArray(root)) {
          r.business_state = ReadText(entry, "business_state");
          r.business_type = ReadText(entry, "business_type");
          r.dn = ReadText(entry, "dn");
          // Kept as text here, while registration reads its register_id as a number.
          r.register_id = ReadText(entry, "register_id");
          r.start_time = ReadText(entry, "start_time");
          r.end_time = ReadText(entry, "end_time");
        }
      });
}

// Expects the id that MovraSDRA_Register returned.
int MovraSDRA_Get_Register_Certificate(SDRA_Get_Certificate_Info& record) {
  static const Act act{"get_register_certificate", "MovraSDRA_Get_Register_Certificate", kOtherMode};
  return FetchCertificate(act, "register_id", record);
}

// Expects a change_id; the id field is the same as for a registration, so the caller must pair it
// with the right function.
int MovraSDRA_Get_Change_Certificate(SDRA_Get_Certificate_Info& record) {
  static const Act act{"get_change_certificate", "MovraSDRA_Get_Change_Certificate", kOtherMode};
  return FetchCertificate(act, "change_id", record);
}

}  // namespace cryptounit
