#include "RaService.h"

#include <json/json.h>

#include <utility>

namespace raserver {

namespace {

std::string Reply(int status, const std::string& info, const Json::Value& data = Json::Value()) {
  Json::Value root(Json::objectValue);
  root["status"] = status;
  root["info"] = info;
  if (!data.isNull()) root["data"] = data;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root);
}

std::string Get(const std::map<std::string, std::string>& form, const char* key) {
  const auto found = form.find(key);
  return found != form.end() ? found->second : std::string();
}

std::string Escape(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == ',' || c == '=' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

Json::Value CertificateData(const std::string& signCert) {
  Json::Value data(Json::objectValue);
  data["signCert"] = signCert;
  data["encCert"] = "";
  data["encPrivateKey"] = "";
  data["isSingleCert"] = "1";
  return data;
}

}  // namespace

std::string DnOf(const std::string& cn, const std::string& ou) { return "CN=" + Escape(cn) + ",OU=" + Escape(ou); }

RaService::RaService(std::string applicationCode, std::string password)
    : applicationCode_(std::move(applicationCode)), password_(std::move(password)) {}

std::string RaService::Handle(const Form& form) {
  std::lock_guard lock(mutex_);
  if (Get(form, "application_code") != applicationCode_ || Get(form, "password") != password_) {
    return Reply(0, "application code or password refused");
  }
  const std::string act = Get(form, "act");
  if (act == "register") return Register(form);
  if (act == "change") return Change(form);
  if (act == "get_query") return Query(form, false);
  if (act == "reissue_query") return Query(form, true);

  if (act == "get_register_certificate" || act == "get_change_certificate") {
    int id = 0;
    try {
      id = std::stoi(Get(form, act == "get_register_certificate" ? "register_id" : "change_id"));
    } catch (const std::exception&) {
      return Reply(0, "bad id");
    }
    if (act == "get_change_certificate") {
      const auto change = changes_.find(id);
      if (change == changes_.end()) return Reply(0, "unknown change id");
      id = change->second;
    }
    const auto holder = holders_.find(id);
    if (holder == holders_.end()) return Reply(0, "unknown register id");
    return IssueFor(holder->second, Get(form, "req"));
  }
  if (act == "update") {
    Holder* holder = BySignCert(Get(form, "sign_cert"));
    if (holder == nullptr) return Reply(0, "sign_cert is not a current certificate of this RA");
    return IssueFor(*holder, Get(form, "req"));
  }
  if (act == "reissue") {
    Holder* holder = BySerial(Get(form, "cert_id"));
    if (holder == nullptr) return Reply(0, "unknown cert_id");
    return IssueFor(*holder, Get(form, "req"));
  }
  return Reply(0, "unknown act");
}

std::string RaService::Register(const Form& form) {
  const std::string cn = Get(form, "cn");
  const std::string ou = Get(form, "ou");
  if (cn.empty() && ou.empty()) return Reply(0, "cn or ou required");
  Holder holder;
  holder.registerId = nextRegisterId_++;
  holder.cn = cn;
  holder.ou = ou;
  holders_[holder.registerId] = holder;
  Json::Value data(Json::objectValue);
  data["register_id"] = holder.registerId;
  data["dn"] = DnOf(cn, ou);
  return Reply(1, "registered", data);
}

std::string RaService::Change(const Form& form) {
  Holder* holder = BySignCert(Get(form, "sign_cert"));
  if (holder == nullptr) return Reply(0, "sign_cert is not a current certificate of this RA");
  holder->cn = Get(form, "cn");
  holder->ou = Get(form, "ou");
  const int changeId = nextChangeId_++;
  changes_[changeId] = holder->registerId;
  Json::Value data(Json::objectValue);
  data["change_id"] = changeId;
  data["dn"] = DnOf(holder->cn, holder->ou);
  return Reply(1, "changed", data);
}

std::string RaService::Query(const Form& form, bool forReissue) {
  Holder* holder = ByNames(Get(form, "cn"), Get(form, "ou"));
  if (holder == nullptr || (forReissue && holder->issuedSerials.empty())) return Reply(0, "no such holder");
  Json::Value entry(Json::objectValue);
  entry["dn"] = DnOf(holder->cn, holder->ou);
  entry["start_time"] = holder->notBefore;
  entry["end_time"] = holder->notAfter;
  if (forReissue) {
    entry["cert_id"] = holder->issuedSerials.back();
    entry["cert_type_id"] = "1";
    entry["single_double"] = "1";
  } else {
    entry["business_state"] = holder->issuedSerials.empty() ? "registered" : "issued";
    entry["business_type"] = "register";
    entry["register_id"] = std::to_string(holder->registerId);
  }
  Json::Value data(Json::arrayValue);
  data.append(entry);
  return Reply(1, "found", data);
}

std::string RaService::IssueFor(Holder& holder, const std::string& request) {
  ReqPtr req = TestCa::ReadRequest(request);
  if (!req) return Reply(0, "req is no PKCS#10 request with a valid SM2 signature");
  CertPtr cert = ca_.Issue(req.get(), holder.cn, holder.ou);
  if (!cert) return Reply(0, "issuing failed");
  holder.issuedSerials.push_back(SerialHex(cert.get()));
  holder.notBefore = TimeText(X509_get0_notBefore(cert.get()));
  holder.notAfter = TimeText(X509_get0_notAfter(cert.get()));
  return Reply(1, "issued", CertificateData(Base64Der(cert.get())));
}

Holder* RaService::BySignCert(const std::string& base64) {
  CertPtr cert = ca_.ReadIssued(base64);
  return cert ? BySerial(SerialHex(cert.get())) : nullptr;
}

Holder* RaService::ByNames(const std::string& cn, const std::string& ou) {
  for (auto& [id, holder] : holders_) {
    if (holder.cn == cn && holder.ou == ou) return &holder;
  }
  return nullptr;
}

Holder* RaService::BySerial(const std::string& serial) {
  for (auto& [id, holder] : holders_) {
    if (!holder.issuedSerials.empty() && holder.issuedSerials.back() == serial) return &holder;
  }
  return nullptr;
}

}  // namespace raserver
