// The signature of a seal: the dialog library signs the document digest
// through the seal server and gives the seal time.
#include <algorithm>
#include <string>

#include <common/records/SignMessageInfo.h>
#include <foundation/bridge/MVUILayer.h>
#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>
#include <seal/record/SealInfo.h>
#include <ui/progress/ProgressWindow.h>

#include "seal/controller/SealOperationController.h"
#include "seal/stamp/SealSigningRequest.h"

namespace {

// The account is logged in on another device: one new login, one retry.
constexpr std::int32_t kLoggedInElsewhere = 51003;

// Codes of our own for a signing that answered success but cannot be used,
// shown in the signing-failure message so the user learns why the seal went
// away. Negative, unlike every code of the seal server, and apart from -1
// (the server was not reached) and -10 (the dialog library lacks the
// entry).
constexpr std::int32_t kSignatureMissing = -101;  // no r or no s in the answer
constexpr std::int32_t kSealTimeMissing = -102;   // no seal time came

std::string Ansi(std::u16string_view text) { return GetStringUtility().WideToMultiByte(CP_ACP, text); }

void ShowSigningFailure(MVUILayer& dialogs, HWND parent, std::int32_t code) {
  CloseProgressWindow();
  dialogs.ShowMessageUILayer(parent, Ansi(u"签名失败，请重试，错误码：") + std::to_string(code), 0);
}

}  // namespace

std::string SealCertificateText(const SES_ESealInfo2& record) {
  const std::size_t count =
      std::min<std::size_t>(record.Cert.size(), record.CertLen > 0 ? static_cast<std::size_t>(record.CertLen) : 0);
  std::string text(reinterpret_cast<const char*>(record.Cert.data()), count);
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  // The server takes the certificate up to its Base64 fill; what follows a
  // late "=" is dropped, a short text goes whole.
  const std::size_t last = text.rfind('=');
  if (last != std::string::npos && last >= 100) text.resize(last + 1);
  return text;
}

_Sign_Message_Info MakeSealSigningRequest(const SES_ESealInfo2& record) {
  _Sign_Message_Info request;
  request.algo_type = 0;
  request.hash = record.DocDigest;
  request.sn = record.CertSerialNumber;
  request.ou_ext = 1;
  request.cert = SealCertificateText(record);
  request.md5 = record.DocDigest;
  return request;
}

bool CSealOperationController::SignSealData(HWND parent, SES_ESealInfo2& record) {
  MVUILayer& dialogs = GetUILayer();
  _Sign_Message_Info request = MakeSealSigningRequest(record);
  std::int32_t result = dialogs.SealSignMessageUILayer(request);
  if (result == kLoggedInElsewhere) {
    CloseProgressWindow();
    dialogs.ShowMessageUILayer(parent, Ansi(u"签章失败，账号已在其他设备登录！"), 0);
    if (dialogs.LoginUILayer(parent) != 0) return false;
    result = dialogs.SealSignMessageUILayer(request);
    if (result != 0) return false;
  } else if (result != 0) {
    ShowSigningFailure(dialogs, parent, result);
    return false;
  }
  // A signing that answers success without a signature, or a seal time that
  // does not come, would store a seal that can never be checked.
  if (request.r.empty() || request.s.empty()) {
    WL_LOG(Error, "SignSealData: the signing answered without r or s");
    ShowSigningFailure(dialogs, parent, kSignatureMissing);
    return false;
  }
  std::string sealTime = dialogs.GetSealTimeUILayer();
  if (sealTime.empty()) {
    WL_LOG(Error, "SignSealData: no seal time");
    ShowSigningFailure(dialogs, parent, kSealTimeMissing);
    return false;
  }
  const std::string signature = request.r + "|" + request.s;
  record.SetSignData(signature.data(), signature.size());
  record.Timestamp = request.timestamp;
  record.SealTime = std::move(sealTime);
  return true;
}
