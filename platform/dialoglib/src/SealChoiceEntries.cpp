// The three seal-choice dialogs. "seal": the seal the user picks (members
// named as in SealDialogInfo, texts in UTF-8, or "SealImageFile" for a
// picture file); without it the user cancelled and the record stays as given.
#include "EntryArguments.h"
#include "QrSealPicture.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

namespace {

std::int32_t ChooseSeal(EntryCall& call, SealDialogInfo* seal) {
  if (seal == nullptr) return call.Fail("null seal record");
  const Json::Value* answer = call.Answer("seal");
  if (answer == nullptr) return -1;
  std::string error;
  return FillSealChoice(*answer, *seal, error) ? 0 : call.Fail("seal: " + error);
}

}  // namespace

std::int32_t StartSealDlg(SealDialogInfo* seal) {
  return GuardEntry("StartSealDlg", [&] {
    EntryCall call("StartSealDlg", Json::Value(Json::objectValue));
    return ChooseSeal(call, seal);
  });
}

// "pagingOptions": the cross-page options the user set; members left out
// stay -10 as the add-in made them.
std::int32_t PaginSealDlg(std::int32_t pageCount, SealDialogInfo* seal, DialogOptionValues* options) {
  return GuardEntry("PaginSealDlg", [&] {
    Json::Value arguments(Json::objectValue);
    arguments["pageCount"] = pageCount;
    EntryCall call("PaginSealDlg", std::move(arguments));
    if (options == nullptr) return call.Fail("null options record");
    const std::int32_t chosen = ChooseSeal(call, seal);
    if (chosen != 0) return chosen;
    const Json::Value* answer = call.Answer("pagingOptions");
    if (answer == nullptr) return 0;
    std::string error;
    return FillOptions(*answer, *options, error) ? 0 : call.Fail("pagingOptions: " + error);
  });
}

// The QR seal's picture is the code of the chosen seal's identity with the
// seal in its middle (QrSealPicture.h).
std::int32_t QRCodeSealDlg(std::int32_t pageCount, SealDialogInfo* seal) {
  return GuardEntry("QRCodeSealDlg", [&] {
    Json::Value arguments(Json::objectValue);
    arguments["pageCount"] = pageCount;
    EntryCall call("QRCodeSealDlg", std::move(arguments));
    const std::int32_t chosen = ChooseSeal(call, seal);
    if (chosen != 0) return chosen;
    std::string error;
    return MakeQrSealPicture(*seal, error) ? 0 : call.Fail("seal: " + error);
  });
}
