// The local seal server (in this process; it makes its seal key at
// each start), the dialog library's answers that name it, the account and
// the seal whose certificate is the running server's own, so that every
// signature in the stamped files verifies; then one soft USB key plugged.
#include <chrono>
#include <cstdlib>

#include "JobState.h"
#include "SealServer.h"
#include "StepGuard.h"
#include "TestAuthority.h"
#include "skf/testing.h"

namespace mainjob {

namespace {

constexpr char kSealPicture[] = "C:\\Users\\Public\\company-seal.png";

Json::Value Answers(const sealserver::SealServer& server) {
  Json::Value answers(Json::objectValue);
  answers["sealServer"]["url"] = server.BaseUrl();
  answers["account"]["userAccount"] = "demo";
  answers["account"]["userPassword"] = "demo-2026";
  Json::Value& seal = answers["seal"];
  seal["SealName"] = "示例科技有限公司公章";
  seal["SealCode"] = "S1101080000001";
  seal["SealImageFile"] = kSealPicture;
  seal["SealPicWidthMM"] = 40.0;
  seal["SealPicHeightMM"] = 40.0;
  seal["CertSerialNumber"] = "1101080000001";
  seal["Cert"] = sealserver::CertificatePem(server.Authority().SealSigner().certificate.get());
  // The key's password when a seal is removed: given right.
  answers["passwordCheck"] = 0;
  return answers;
}

}  // namespace

StepResult MainJob::StartSealServer() {
  return GuardStep("seal server", [&](StepResult& result) {
    State& s = *state_;
    sealserver::ServerOptions options;
    options.dataFolder = s.options.bin / "sealserver-data";
    options.https = true;
    options.timeLimit = std::chrono::seconds(1800);
    s.server = std::make_unique<sealserver::SealServer>(options);
    s.server->Start();
    // The hosts' HTTP client trusts only this server's freshly made CA.
    const std::filesystem::path ca = s.options.work / "server-ca.pem";
    WriteText(ca, s.server->TlsCaPem());
    setenv("MOVRA_HTTP_CA_BUNDLE", ca.c_str(), 1);
    const std::filesystem::path picture = s.Host(kSealPicture);
    std::filesystem::create_directories(picture.parent_path());
    // The server's seal on white (made with the samples): the add-in turns
    // white transparent itself and would draw the picture's own transparent
    // pixels black.
    std::filesystem::copy_file(s.options.samples / "seal.png", picture,
                               std::filesystem::copy_options::overwrite_existing);
    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    WriteText(s.machine / "dialoglib" / "answers.json", Json::writeString(writer, Answers(*s.server)));
    result.summary.push_back("the local seal server runs at " + s.server->BaseUrl() +
                             " with a seal key made at this start; the dialog library answers with its address, "
                             "the account \"demo\" and the seal 示例科技有限公司公章 with the server's certificate");
  });
}

StepResult MainJob::PlugKey() {
  return GuardStep("usb key", [&](StepResult& result) {
    skf::testing::KeyOptions key;
    key.serial = kKeySerial;
    key.plugged = true;
    const std::string name = skf::testing::CreateKey(key);
    Expect(skf::testing::ReadKey(kKeySerial).has_value(), "the soft key was not made");
    result.summary.push_back("a soft USB key " + name + " (mtoken GM3000, serial " + kKeySerial +
                             ") is plugged into the machine's USB bus");
  });
}

}  // namespace mainjob
