// The entries that reach the seal server in the real library: the login, the
// signing and the seal time. With a "sealServer" in the answers file they go
// through Tellwire to that server; without one they answer from the file.
#include "AnsweredServerCalls.h"
#include "EntryArguments.h"
#include "SealServerAddress.h"
#include "SealServerCalls.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

namespace {

// Sets the configured server, if any; false (reported) when "sealServer" is
// broken or an answer stands beside it that would otherwise be ignored.
bool ChooseServer(EntryCall& call, const char* answeredBy, std::optional<SealServerAddress>& server) {
  std::string error;
  server = FindSealServer(call, error);
  if (!error.empty()) {
    call.Fail(error);
    return false;
  }
  if (server && answeredBy != nullptr && call.Setting(answeredBy) != nullptr) {
    call.Fail(std::string(answeredBy) + " is answered by the seal server: drop it or the sealServer");
    return false;
  }
  return true;
}

}  // namespace

std::int32_t RudeZedinDlg(HWND parent, std::string folder, _System_Login_Info* account) {
  return GuardEntry("RudeZedinDlg", [&] {
    // The window and folder only: the record may hold a password.
    EntryCall call("RudeZedinDlg", WindowAndFolder(parent, folder));
    if (account == nullptr) return call.Fail("null account record");
    std::optional<SealServerAddress> server;
    if (!ChooseServer(call, nullptr, server)) return -1;
    return server ? LoginAtServer(call, *server, *account) : LoginFromAnswers(call, *account);
  });
}

std::int32_t SealSignMessage(_Sign_Message_Info* request) {
  return GuardEntry("SealSignMessage", [&] {
    Json::Value arguments(Json::objectValue);
    if (request != nullptr) {
      arguments["algo_type"] = request->algo_type;
      arguments["hash"] = AnsiToUtf8(request->hash);
      arguments["sn"] = AnsiToUtf8(request->sn);
      arguments["ou_ext"] = request->ou_ext;
      arguments["certLength"] = static_cast<Json::UInt64>(request->cert.size());
      arguments["md5"] = AnsiToUtf8(request->md5);
    }
    EntryCall call("SealSignMessage", std::move(arguments));
    if (request == nullptr) return call.Fail("null signing request");
    std::optional<SealServerAddress> server;
    if (!ChooseServer(call, "sign", server)) return -1;
    return server ? SignAtServer(*server, *request) : SignFromAnswers(call, *request);
  });
}

std::int32_t GetSealTime(std::string* sealTime) {
  return GuardEntry("GetSealTime", [&] {
    EntryCall call("GetSealTime", Json::Value(Json::objectValue));
    if (sealTime == nullptr) return call.Fail("null time text");
    std::optional<SealServerAddress> server;
    if (!ChooseServer(call, "sealTime", server)) return -1;
    return server ? SealTimeFromServer(*server, *sealTime) : SealTimeFromAnswers(call, *sealTime);
  });
}
