/*
 * Posts forms to the time-stamp server to obtain a token over a digest or to have a token checked.
 * Both calls need the unit's configuration and HTTP client in place, and refuse empty arguments
 * before posting. The token leaves the first call as URL-encoded Base64, the form in which the
 * second expects it. Output parameters are assigned only on success, and the cause of a failure is
 * logged.
 */
#include "TsaClient.h"

#include <tinyxml.h>

#include <vector>

#include "FormPost.h"
#include "ResultCodes.h"
#include "TextCodec.h"
#include "UnitLogger.h"
#include "UnitState.h"
#include "XmlText.h"

namespace cryptounit {

namespace {

constexpr int kTsaMode = 1;

// The slash is added unconditionally, so base should not end in one.
std::string PageUrl(const char* base, const char* page) { return std::string(base) + "/" + page; }

}  // namespace

int MovraSDTSA_Create(const std::string& digest, const std::string& algo, std::string& token) {
  const auto* config = ConfigOrNull();
  const auto* http = HttpOrNull();
  if (config == nullptr || http == nullptr) {
    CU_LOG_ERROR("the time-stamp client is used before the unit was initialised!\n");
    return code::kTsaFailed;
  }
  const std::string url = PageUrl(config->TSA_URL, config->CREATE_TS_PAGE);
  if (digest.empty() || algo.empty()) {
    CU_LOG_ERROR("missing post arguments!\n*digest:{}\n*algo:{}", digest, algo);
    return code::kTsaFailed;
  }
  const FormText form = FormText().Add("digest", digest).Add("algo", algo);
  const PostReply reply = PostForm(*http, url, form.Text(), kTsaMode);
  if (reply.result != kHttpDone) {
    CU_LOG_ERROR("failed to post data by MovraSDTSA_Create func!\n");
    return code::kTsaFailed;
  }
  // The token is binary, so it is taken from the reply's bytes, with their count, and not as text.
  const std::string base64 = Base64EncodeLine(
      {reinterpret_cast<const std::uint8_t*>(reply.bytes.data()), reply.bytes.size()});
  // Base64EncodeLine returns nothing for an empty reply, so a post that succeeded without a body
  // ends here.
  if (base64.empty()) {
    CU_LOG_ERROR("some errors occurred in TSR data!\n");
    return code::kTsaFailed;
  }
  // In the worst case each character becomes %XX, three characters, and one more byte holds the
  // NUL: 8 Base64 characters need at most 25 bytes.
  std::vector<char> encoded(base64.size() * 3 + 1, '\0');
  http->urlEncode(base64.c_str(), static_cast<int>(base64.size()), encoded.data(),
                  static_cast<int>(encoded.size()));
  // Assigning from the pointer stops at the first NUL, which drops the unused tail of the buffer.
  token = encoded.data();
  return code::kTsaOk;
}

int MovraSDTSA_Verify(const std::string& tsr, const std::string& digest, const std::string& algo,
                      TsaVerifyReply& out) {
  const auto* config = ConfigOrNull();
  const auto* http = HttpOrNull();
  if (config == nullptr || http == nullptr) {
    CU_LOG_ERROR("the time-stamp client is used before the unit was initialised!\n");
    return code::kTsaFailed;
  }
  const std::string url = PageUrl(config->TSA_URL, config->VERIFY_TS_PAGE);
  if (tsr.empty() || digest.empty() || algo.empty()) {
    CU_LOG_ERROR("missing post arguments!\n");
    return code::kTsaFailed;
  }
  // The token arrives URL-encoded already; it is passed on as it is.
  const FormText form = FormText().Add("digest", digest).Add("algo", algo).AddEncoded("tsr", tsr);
  const PostReply reply = PostForm(*http, url, form.Text(), kTsaMode);
  if (reply.result != kHttpDone) {
    CU_LOG_ERROR("failed to post data by MovraSDTSA_Verify func!\n");
    return code::kTsaFailed;
  }
  // The elements read below belong to this document, so it must stay alive until their texts have
  // been copied.
  TiXmlDocument document;
  const TiXmlElement* root = ParseXmlText(document, reply.text) ? document.RootElement() : nullptr;
  if (root == nullptr) {
    CU_LOG_ERROR("failed to load crypto unit config file: no root element!\n");
    return code::kTsaFailed;
  }
  // Values are gathered in a local record, so a reply that lacks an element leaves the caller's
  // record unchanged.
  TsaVerifyReply read;
  const std::pair<const char*, std::string*> fields[] = {
      {"serial", &read.serial}, {"nonce", &read.nonce},         {"imprint", &read.imprint},
      {"algo", &read.algo},     {"timestamp", &read.timestamp}, {"signer", &read.signer},
  };
  for (const auto& [name, target] : fields) {
    // A reply without one of the six elements is no verdict at all.
    const TiXmlElement* element = root->FirstChildElement(name);
    if (element == nullptr) {
      CU_LOG_ERROR("the time-stamp reply lacks its element {}!\n", name);
      return code::kTsaFailed;
    }
    // GetText gives null for an element without text, such as an empty nonce; that counts as
    // present and reads as an empty string.
    const char* text = element->GetText();
    *target = text != nullptr ? text : "";
  }
  // This is a fixed text set once all six elements were found, not a value taken from the reply.
  read.status = "its ok!";
  out = std::move(read);
  return code::kTsaOk;
}

}  // namespace cryptounit
