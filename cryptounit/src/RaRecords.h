// Request records of the RA client, one per act: input fields first, reply
// fields after. Each field carries the form or JSON key of its name.
#pragma once

#include <cstdint>
#include <string>

namespace cryptounit {

struct SDRA_Register_Info {
  std::string application_code, password, cn, ou, id_type, ou_ext, legal_person, owner_addr, owner_phone,
      owner_email, owner_zip_code, contact_name, contact_id_code, contact_email, contact_phone, cert_type, nature,
      region_id, oid;
  std::int32_t status = 0;
  std::string info;
  std::int32_t register_id = 0;
  std::string dn;
};

struct SDRA_Change_Info {
  std::string sign_cert, cn, ou, ou_ext, contact_name, contact_id_code, contact_email, contact_phone, oid,
      application_code, password;
  std::int32_t status = 0;
  std::string info;
  std::int32_t change_id = 0;
  std::string dn;
};

// The reply fields of the acts that hand out certificates.
struct SDRA_Certificate_Reply {
  std::int32_t status = 0;
  std::string info, signCert, encCert, encPrivateKey, isSingleCert;
};

struct SDRA_Update_Info : SDRA_Certificate_Reply {
  std::string sign_cert, application_code, password, contact_name, contact_id_code, contact_email, contact_phone, req;
};

struct SDRA_Reissue_Info : SDRA_Certificate_Reply {
  std::string cert_id, application_code, password, contact_name, contact_id_code, contact_email, contact_phone, req;
};

struct SDRA_Reissue_Query_Info {
  std::string cn, ou, application_code, password;
  std::int32_t status = 0;
  std::string info, dn, cert_id, cert_type_id, single_double, start_time, end_time;
};

struct SDRA_Get_Query_Info {
  std::string cn, ou, application_code, password;
  std::int32_t status = 0;
  std::string info, business_state, business_type, dn, register_id, start_time, end_time;
};

struct SDRA_Get_Certificate_Info : SDRA_Certificate_Reply {
  std::int32_t id = 0;  // the register id or the change id
  std::string req, medium_sn, application_code, password;
};

}  // namespace cryptounit
