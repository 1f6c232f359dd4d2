// The RA's acts over form posts: holders are registered, changed, queried,
// and receive certificates from the test CA for the requests they send.
// Replies are JSON objects {"status": 1 or 0, "info": text, "data": ...}.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "TestCa.h"

namespace raserver {

struct Holder {
  int registerId = 0;
  std::string cn, ou;
  std::vector<std::string> issuedSerials;  // newest last
  std::string notBefore, notAfter;
};

class RaService {
 public:
  RaService(std::string applicationCode, std::string password);

  // Answers the JSON text of the reply to one form.
  std::string Handle(const std::map<std::string, std::string>& form);

  const TestCa& Ca() const { return ca_; }

 private:
  using Form = std::map<std::string, std::string>;
  std::string Register(const Form& form);
  std::string Change(const Form& form);
  std::string Query(const Form& form, bool forReissue);
  std::string IssueFor(Holder& holder, const std::string& request);
  Holder* BySignCert(const std::string& base64);
  Holder* ByNames(const std::string& cn, const std::string& ou);
  Holder* BySerial(const std::string& serial);

  std::mutex mutex_;
  std::string applicationCode_, password_;
  TestCa ca_;
  std::map<int, Holder> holders_;
  std::map<int, int> changes_;  // change id -> register id
  int nextRegisterId_ = 100;
  int nextChangeId_ = 500;
};

std::string DnOf(const std::string& cn, const std::string& ou);

}  // namespace raserver
