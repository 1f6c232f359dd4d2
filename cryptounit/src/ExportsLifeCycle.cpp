// The certificate holder's life cycle at the RA: register, change, update,
// reissue, and whether the RA knows a holder.
#include <string>

#include "CertificateSteps.h"
#include "Export.h"
#include "MovraCryptoUnit.h"
#include "RaClient.h"
#include "RegionTree.h"
#include "ResultCodes.h"
#include "TextCodec.h"
#include "UnitLogger.h"
#include "UnitState.h"

using namespace cryptounit;

namespace {

// Turns a null argument into empty text, since building a std::string from null is undefined.
// Empty text then counts as "not given" in the RA client's required-field checks.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

// The unit's application code and password at the RA; empty before Init.
std::string AppId() { return ConfigOrNull() != nullptr ? ConfigOrNull()->APP_ID : ""; }
// The records get these credentials so that the RA client's required-field checks pass. The form
// that is posted takes its own from the configuration.
std::string AppPassword() { return ConfigOrNull() != nullptr ? ConfigOrNull()->APP_PWD : ""; }

// The "ou_ext" texts of the registration kinds and of a change.
constexpr const char* kPersonalSigning = "个人签名证书";
constexpr const char* kSealProduction = "印章生产证书";
constexpr const char* kEnterpriseSeal = "企业签章证书";
constexpr const char* kSealMaker = "制章人证书";

// The allowed pairs of mode and kind: 1 with 0, 1 with 2, and 2 with 1. Any other pair, such as
// mode 2 with kind 0, gives null, which the registration refuses.
const char* RegisterOuExt(int regMode, int kind) {
  if (regMode == 1 && kind == 0) return kPersonalSigning;
  if (regMode == 1 && kind == 2) return kSealProduction;
  if (regMode == 2 && kind == 1) return kEnterpriseSeal;
  return nullptr;
}

// Kind 2 means another text here than in RegisterOuExt, so the two mappings cannot be merged. An
// unknown kind gives null, and the change then goes out without "ou_ext".
const char* ChangeOuExt(int kind) {
  switch (kind) {
    case 0: return kPersonalSigning;
    case 1: return kEnterpriseSeal;
    case 2: return kSealMaker;
    default: return nullptr;
  }
}

// Mode 1 takes nature 4 alone; otherwise 1 to 3 fit. Nature 4 with mode 2 is therefore refused.
// The caller has already limited the mode to 1 or 2.
bool NatureFits(int regMode, int nature) { return regMode == 1 ? nature == 4 : nature >= 1 && nature <= 3; }

}  // namespace

extern "C" {

// Looks up a region by its three names, which are converted from UTF-8 to the ANSI code page
// before FindRegion compares them.
CU_EXPORT int MovraCryptoUnit_GetRegionId(const char* province, const char* city, const char* region,
                                          int* regionId) {
  const std::string p = Utf8ToAcp(TextOf(province));
  const std::string c = Utf8ToAcp(TextOf(city));
  const std::string r = Utf8ToAcp(TextOf(region));
  int id = 0;
  switch (FindRegion(p, c, r, id)) {
    case RegionLookup::kTreeEmpty:
      return code::kRegionListEmpty;
    case RegionLookup::kNotFound:
      return code::kRegionNotFound;
    case RegionLookup::kFound:
      // The output pointer is tested only once a region is found, so an empty tree or an unknown
      // name keeps its own code even when regionId is null. On failure *regionId stays untouched.
      if (regionId == nullptr) return code::kBadParameter;
      *regionId = id;
      return code::kOk;
  }
  return code::kRegionNotFound;
}

// Answers kOk when the RA accepts the query. Everything else, from an empty cn or ou to a failed
// post or a use before Init, comes back as kRaQueryFailed.
CU_EXPORT int MovraCryptoUnit_Search(const char* cn, const char* ou) {
  SDRA_Get_Query_Info query;
  query.cn = TextOf(cn);
  query.ou = TextOf(ou);
  query.application_code = AppId();
  query.password = AppPassword();
  return MovraSDRA_Get_Query(query) == code::kRaOk ? code::kOk : code::kRaQueryFailed;
}

// Registers a holder and then obtains the certificate in a second exchange, keyed by the
// register_id from the first. Every argument check stands before the post, so a bad argument
// leaves no registration behind at the RA.
CU_EXPORT int MovraCryptoUnit_Register_Noncontrol(_Cert_Register_Info* info) {
  if (info == nullptr || (info->reg_mode != 1 && info->reg_mode != 2)) return code::kBadParameter;
  const int mode = info->reg_mode;
  SDRA_Register_Info reg;
  reg.application_code = AppId();
  reg.password = AppPassword();
  reg.cn = TextOf(info->cn);
  reg.ou = TextOf(info->ou);
  // The identity type is tied to the mode: mode 1 needs type 1 and mode 2 needs type 4.
  if (info->id_type != (mode == 1 ? 1 : 4)) return code::kBadParameter;
  reg.id_type = std::to_string(info->id_type);
  const char* ouExt = RegisterOuExt(mode, info->ou_ext_kind);
  if (ouExt == nullptr) return code::kBadParameter;
  reg.ou_ext = ouExt;
  reg.legal_person = TextOf(info->legal_person);
  reg.owner_addr = TextOf(info->owner_addr);
  reg.owner_phone = TextOf(info->owner_phone);
  reg.owner_email = TextOf(info->owner_email);
  reg.owner_zip_code = TextOf(info->owner_zip_code);
  reg.contact_name = TextOf(info->contact_name);
  reg.contact_id_code = TextOf(info->contact_id_code);
  reg.contact_email = TextOf(info->contact_email);
  reg.contact_phone = TextOf(info->contact_phone);
  // A string made first: GCC 12 warns falsely (-Wrestrict) on assigning a literal here.
  reg.cert_type = std::string(mode == 1 ? "2" : "1");
  if (!NatureFits(mode, info->nature)) return code::kBadParameter;
  reg.nature = std::to_string(info->nature);
  // Zero means no region was chosen. The text then stays empty and the form leaves the key out.
  if (info->region_id != 0) reg.region_id = std::to_string(info->region_id);

  if (MovraSDRA_Register(reg) != code::kRaOk) {
    // reg.info holds the RA's own words when a reply was parsed; after a failed post it is still
    // empty.
    CU_LOG_ERROR("call MovraSDRA_Register func failed, return info:{}\n", reg.info);
    return code::kUnknownFailure;
  }
  SDRA_Get_Certificate_Info fetch;
  // The request text, req, is not set here. FetchCertificate refuses a record without it, so it
  // has to be filled in before the function passed below is called.
  fetch.id = reg.register_id;
  fetch.application_code = AppId();
  fetch.password = AppPassword();
  return RunCertificateSteps(
      reg.dn, reg.info, fetch, MovraSDRA_Get_Register_Certificate, code::kUnknownFailure,
      [&] { CU_LOG_ERROR("call MovraSDRA_Get_Register_Certificate func failed, return info:{}\n", reg.info); },
      *info);
}

// A second exported name for the same registration, with the same checks and codes.
CU_EXPORT int MovraCryptoUnit_Productor_Get_Register_Cert(_Cert_Register_Info* info) {
  return MovraCryptoUnit_Register_Noncontrol(info);
}

// Asks the RA for a change and then fetches the new certificate by the change_id it answers with.
// The RA client demands sign_cert, cn and ou, so leaving one out ends in kRaFailed before anything
// is posted.
CU_EXPORT int MovraCryptoUnit_Change_Noncontrol(_Cert_Change_Info* info) {
  if (info == nullptr) return code::kRaFailed;
  SDRA_Change_Info change;
  change.application_code = AppId();
  change.password = AppPassword();
  change.sign_cert = TextOf(info->sign_cert);
  change.cn = TextOf(info->cn);
  change.ou = TextOf(info->ou);
  // An unknown kind is not an error here, unlike in registration: ou_ext stays empty and the form
  // omits it.
  if (const char* ouExt = ChangeOuExt(info->ou_ext_kind)) change.ou_ext = ouExt;
  change.contact_name = TextOf(info->contact_name);
  change.contact_id_code = TextOf(info->contact_id_code);
  change.contact_email = TextOf(info->contact_email);
  change.contact_phone = TextOf(info->contact_phone);
  if (MovraSDRA_Change(change) != code::kRaOk) return code::kRaFailed;

  SDRA_Get_Certificate_Info fetch;
  fetch.id = change.change_id;
  fetch.application_code = AppId();
  fetch.password = AppPassword();
  return RunCertificateSteps(change.dn, change.info, fetch, MovraSDRA_Get_Change_Certificate, code::kRaFailed,
                             [] {}, *info);
}

// Queries the holder first, because the steps need the dn the RA has on record, then sends the
// update. No separate fetch follows: the reply to the update itself carries the certificates.
CU_EXPORT int MovraCryptoUnit_Update_Noncontrol(_Cert_Update_Info* info) {
  if (info == nullptr) return code::kRaFailed;
  SDRA_Get_Query_Info query;
  query.cn = TextOf(info->cn);
  query.ou = TextOf(info->ou);
  query.application_code = AppId();
  query.password = AppPassword();
  if (MovraSDRA_Get_Query(query) != code::kRaOk) return code::kRaFailed;

  SDRA_Update_Info update;
  update.application_code = AppId();
  update.password = AppPassword();
  update.sign_cert = TextOf(info->sign_cert);
  update.contact_name = TextOf(info->contact_name);
  update.contact_id_code = TextOf(info->contact_id_code);
  update.contact_email = TextOf(info->contact_email);
  update.contact_phone = TextOf(info->contact_phone);
  return RunCertificateSteps(query.dn, query.info, update, MovraSDRA_Update, code::kRaFailed, [] {}, *info);
}

// Works like the update, but the query also supplies the cert_id that names the certificate to
// reissue; the caller passes none.
CU_EXPORT int MovraCryptoUnit_Ressiue_Noncontrol(_Cert_Reissue_Info* info) {
  if (info == nullptr) return code::kRaFailed;
  SDRA_Reissue_Query_Info query;
  query.cn = TextOf(info->cn);
  query.ou = TextOf(info->ou);
  query.application_code = AppId();
  query.password = AppPassword();
  if (MovraSDRA_Reissue_Query(query) != code::kRaOk) return code::kRaFailed;

  SDRA_Reissue_Info reissue;
  reissue.application_code = AppId();
  reissue.password = AppPassword();
  // If the query's reply lists no entry, this stays empty, and MovraSDRA_Reissue refuses the
  // record as lacking a required field.
  reissue.cert_id = query.cert_id;
  reissue.contact_name = TextOf(info->contact_name);
  reissue.contact_id_code = TextOf(info->contact_id_code);
  reissue.contact_email = TextOf(info->contact_email);
  reissue.contact_phone = TextOf(info->contact_phone);
  return RunCertificateSteps(query.dn, query.info, reissue, MovraSDRA_Reissue, code::kRaFailed, [] {}, *info);
}

}  // extern "C"
