// The verification dialogs and the password check before a seal is removed.
#include "EntryArguments.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

// A null list still reaches EntryCall, as an empty "seals" array, before the call ends through
// Fail. An empty but valid list builds the same array and returns 0, so the return value is what
// tells the two apart.
std::int32_t BatchVerificationDlg(HWND parent, std::string folder, std::vector<SealDialogInfo>* seals) {
  return GuardEntry("BatchVerificationDlg", [&] {
    Json::Value arguments = WindowAndFolder(parent, folder);
    Json::Value list(Json::arrayValue);
    if (seals != nullptr) {
      for (const SealDialogInfo& seal : *seals) list.append(DescribeSeal(seal));
    }
    arguments["seals"] = std::move(list);
    EntryCall call("BatchVerificationDlg", std::move(arguments));
    return seals != nullptr ? 0 : call.Fail("null seal list");
  });
}

std::int32_t SingleVerificationDlg(HWND parent, std::string folder, SealDialogInfo* seal) {
  return GuardEntry("SingleVerificationDlg", [&] {
    Json::Value arguments = WindowAndFolder(parent, folder);
    // For a null record the "seal" key is left out altogether, whereas the batch entry keeps its
    // key with an empty array.
    if (seal != nullptr) arguments["seal"] = DescribeSeal(*seal);
    EntryCall call("SingleVerificationDlg", std::move(arguments));
    return seal != nullptr ? 0 : call.Fail("null seal record");
  });
}

// "passwordCheck": 0 when the user gave the key's password.
std::int32_t VerifyPassWordDlg(const char* keySerialNumber, const char* sealName, std::int32_t* result) {
  return GuardEntry("VerifyPassWordDlg", [&] {
    Json::Value arguments(Json::objectValue);
    // Null text becomes a JSON null, which stays distinct from an empty string.
    arguments["keySerialNumber"] =
        keySerialNumber != nullptr ? Json::Value(AnsiToUtf8(keySerialNumber)) : Json::Value();
    arguments["sealName"] = sealName != nullptr ? Json::Value(AnsiToUtf8(sealName)) : Json::Value();
    EntryCall call("VerifyPassWordDlg", std::move(arguments));
    // This test comes after EntryCall has taken the arguments, so a call with null text is still
    // handed over with its nulls before it fails.
    if (keySerialNumber == nullptr || sealName == nullptr) return call.Fail("null text");
    return AnswerResult(call, "passwordCheck", result);
  });
}
