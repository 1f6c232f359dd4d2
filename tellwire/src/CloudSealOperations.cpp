// The cloud seal list and the certificate queries.
#include <tellwire/Tellwire.h>

#include <iterator>
#include <utility>

#include "CodePage.h"
#include "Operation.h"
#include "RequestFrame.h"
#include "SealSize.h"

using namespace tellwire;

namespace {

_MV_SEAL_INFO ReadSeal(const Json::Value& element) {
  if (!element.isObject()) throw ReplyShapeError("a seal that is not an object");
  _MV_SEAL_INFO seal;
  seal.companyName = ReadText(element, "companyName");
  seal.creditCode = ReadText(element, "creditCode");
  seal.name = ReadText(element, "name");
  seal.sealCode = ReadText(element, "sealCode");
  const SealSize size = ParseSealSize(ReadText(element, "size"));
  seal.sizeWidth = size.width;
  seal.sizeHeight = size.height;
  seal.base64Code = ReadText(element, "base64Code");
  seal.hash = ReadText(element, "hash");
  seal.status = ReadInteger(element, "status");
  seal.sealType = ReadText(element, "sealType");
  seal.creationDate = ReadText(element, "creationDate");
  seal.updateDate = ReadText(element, "updateDate");
  seal.id = ReadText(element, "id");
  seal.sealSaveID = ReadText(element, "sealSaveID");
  seal.fileUrl = ReadText(element, "fileUrl");
  seal.userID = ReadText(element, "userID");
  seal.companyPhone = ReadText(element, "companyPhone");
  return seal;
}

}  // namespace

int Http_CloudSealList(std::string url, std::string token, std::vector<_MV_SEAL_INFO>& seals,
                       std::string& message) {
  return RunOperation([&] {
    auto reply = ExchangeJson({url, token, "", "Http_CloudSealList end "}, RequestBody::Empty());
    if (!reply) return kFailed;
    std::string text = ReadText(reply->root, "msg");
    if (reply->code != kServerSuccess) {
      message = std::move(text);
      return reply->code;
    }

    std::vector<_MV_SEAL_INFO> received;
    Json::Value& data = *reply->root.demand("data", &"data"[4]);  // an absent "data" reads as null
    if (!data.isNull()) {
      if (!data.isArray()) throw ReplyShapeError("member \"data\" is not a list");
      received.reserve(data.size());
      // Each seal's part of the parsed reply goes once it is read: the parsed
      // reply and the list never both hold every picture.
      for (Json::Value& element : data) {
        received.push_back(ReadSeal(element));
        element = Json::Value();
      }
    }
    message = std::move(text);
    seals.insert(seals.end(), std::make_move_iterator(received.begin()), std::make_move_iterator(received.end()));
    return 0;
  });
}

int Http_getCertInfo(std::string url, std::string token, _Cert_Info& info) {
  return RunOperation([&] {
    JsonObject body;
    body.Text("id", AnsiToUtf8(info.id));
    const auto reply =
        ExchangeJson({url, token, "Http_getCertInfo begin ", "Http_getCertInfo end "}, RequestBody::From(body));
    if (!reply) return kFailed;
    if (reply->code != kServerSuccess) {
      info.msg = ReadText(reply->root, "msg");
      return reply->code;
    }
    const Json::Value& data = ReadDataObject(reply->root);
    std::string fileId = ReadText(data, "fileId");
    std::string certType = ReadText(data, "certType");
    info.fileId = std::move(fileId);
    info.certType = std::move(certType);
    return 0;
  });
}

int Http_CertUp(std::string url, std::string token, std::string certId, std::string& result) {
  return RunOperation([&] {
    JsonObject body;
    body.Text("id", AnsiToUtf8(certId));
    const auto reply =
        ExchangeJson({url, token, "Http_CertUp begin ", "Http_CertUp end "}, RequestBody::From(body));
    if (!reply) return kFailed;
    if (reply->code != kServerSuccess) {
      result = ReadText(reply->root, "msg");
      return reply->code;
    }
    result = ReadText(ReadDataObject(reply->root), "url");
    return 0;
  });
}

// Revocation is not offered here; it must not look as if it had happened.
int Http_GetCertificateUnitRevoke(std::string, _System_Login_Info&) { return kFailed; }
