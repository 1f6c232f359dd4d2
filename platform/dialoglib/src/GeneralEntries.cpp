// Start-up, settings, message, account, about and SMS-check entries.
#include "EntryArguments.h"
#include "ServerLog.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

// Starts Tellwire's log in the install folder, where the library's server
// requests are written.
std::int32_t InitLog(char** installFolder) {
  return GuardEntry("InitLog", [&] {
    Json::Value arguments(Json::objectValue);
    const bool given = installFolder != nullptr && *installFolder != nullptr;
    arguments["folder"] = given ? Json::Value(AnsiToUtf8(*installFolder)) : Json::Value();
    EntryCall call("InitLog", std::move(arguments));
    if (!given) return call.Fail("null install folder");
    StartServerLog(*installFolder);
    return 0;
  });
}

std::int32_t InitDlg(HWND parent, std::int32_t value, std::string folder) {
  return GuardEntry("InitDlg", [&] {
    Json::Value arguments = WindowAndFolder(parent, folder);
    arguments["value"] = value;
    EntryCall call("InitDlg", std::move(arguments));
    return 0;
  });
}

std::int32_t PassWordDlg(HWND parent, std::string folder) {
  return GuardEntry("PassWordDlg", [&] {
    EntryCall call("PassWordDlg", WindowAndFolder(parent, folder));
    return 0;
  });
}

// "settings": the values the user set. Without it the dialog was cancelled,
// which the library reports with AtomizePower -10.
std::int32_t ParamSetDlg(HWND parent, std::string folder, DialogOptionValues* options) {
  return GuardEntry("ParamSetDlg", [&] {
    Json::Value arguments = WindowAndFolder(parent, folder);
    if (options != nullptr) arguments["options"] = DescribeOptions(*options);
    EntryCall call("ParamSetDlg", std::move(arguments));
    if (options == nullptr) return call.Fail("null options record");
    const Json::Value* answer = call.Answer("settings");
    if (answer == nullptr) {
      options->AtomizePower = DialogOptionValues::kNotGiven;
      return -1;
    }
    std::string error;
    return FillOptions(*answer, *options, error) ? 0 : call.Fail("settings: " + error);
  });
}

// "messageResult": the button the user pressed, written to the result.
std::int32_t ShowMessageDlg(HWND parent, std::string folder, const char* text, std::int32_t kind,
                            std::int32_t* result) {
  return GuardEntry("ShowMessageDlg", [&] {
    Json::Value arguments = WindowAndFolder(parent, folder);
    arguments["text"] = text != nullptr ? Json::Value(AnsiToUtf8(text)) : Json::Value();
    arguments["kind"] = kind;
    EntryCall call("ShowMessageDlg", std::move(arguments));
    if (text == nullptr) return call.Fail("null message text");
    return AnswerResult(call, "messageResult", result);
  });
}

// "myAccount": account fields the user changed in the dialog (an empty
// authenName logs out).
std::int32_t MyAccountDlg(HWND parent, std::string folder, _System_Login_Info* account,
                          std::vector<DeviceChangeRecord> devices) {
  return GuardEntry("MyAccountDlg", [&] {
    Json::Value arguments = WindowAndFolder(parent, folder);
    arguments["devices"] = DescribeDevices(devices);
    EntryCall call("MyAccountDlg", std::move(arguments));
    if (account == nullptr) return call.Fail("null account record");
    const Json::Value* answer = call.Answer("myAccount");
    if (answer == nullptr) return 0;
    std::string error;
    return FillLoginInfo(*answer, *account, error) ? 0 : call.Fail("myAccount: " + error);
  });
}

std::int32_t AboutSealDlg(HWND parent, std::string folder) {
  return GuardEntry("AboutSealDlg", [&] {
    EntryCall call("AboutSealDlg", WindowAndFolder(parent, folder));
    return 0;
  });
}

// "smsCheck": 0 when the code the user typed was right.
std::int32_t SmsSignVerDlg(HWND parent, std::string folder, std::int32_t* result) {
  return GuardEntry("SmsSignVerDlg", [&] {
    EntryCall call("SmsSignVerDlg", WindowAndFolder(parent, folder));
    return AnswerResult(call, "smsCheck", result);
  });
}
