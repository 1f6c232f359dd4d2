// tsaserver: a local RFC 3161 time-stamp server for tests and the demo.
//   tsaserver [--port N] [--time-limit SECONDS] [--create-page createTS]
//             [--verify-page verifyTS]
// POST /<create-page> with digest (hexadecimal or Base64) and algo ("SM3",
// "SHA256", ...) answers the DER TimeStampResp. POST /<verify-page> with
// digest, algo and tsr (Base64 of that response) answers XML with serial,
// nonce, imprint, algo, timestamp and signer, or an <error> element.
// Prints "port <n>" once it listens on 127.0.0.1; stops after the time
// limit or on POST /shutdown. Keys and certificates are made at every start.
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "localserver/FormBody.h"
#include "localserver/LocalServer.h"
#include "TsaAuthority.h"

namespace {

using tsaserver::Bytes;

std::optional<Bytes> DecodeBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  Bytes bytes(text.size());
  int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  if (text.back() == '=') --length;
  if (text[text.size() - 2] == '=') --length;
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

std::optional<Bytes> DecodeDigest(const std::string& text) {
  const bool hex = !text.empty() && text.size() % 2 == 0 &&
                   std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!hex) return DecodeBase64(text);
  Bytes bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

std::string Field(const std::map<std::string, std::string>& form, const char* key) {
  const auto found = form.find(key);
  return found != form.end() ? found->second : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  localserver::Options options;
  std::map<std::string, std::string> extra = {{"create-page", "createTS"}, {"verify-page", "verifyTS"}};
  if (!localserver::ParseOptions(argc, argv, options, extra)) return 1;

  tsaserver::TsaAuthority authority;
  httplib::Server server;
  server.Post("/" + extra["create-page"], [&](const httplib::Request& request, httplib::Response& response) {
    const auto form = localserver::DecodeForm(request.body);
    const auto digest = DecodeDigest(Field(form, "digest"));
    std::string error = "digest is neither hexadecimal nor Base64";
    const auto stamp = digest ? authority.Stamp(Field(form, "algo"), *digest, error) : std::nullopt;
    if (!stamp) {
      response.status = 400;
      response.set_content(error + "\n", "text/plain");
      return;
    }
    response.set_content(std::string(stamp->begin(), stamp->end()), "application/timestamp-reply");
  });
  server.Post("/" + extra["verify-page"], [&](const httplib::Request& request, httplib::Response& response) {
    const auto form = localserver::DecodeForm(request.body);
    const auto digest = DecodeDigest(Field(form, "digest"));
    const auto tsr = DecodeBase64(Field(form, "tsr"));
    std::string error = "digest or tsr cannot be decoded";
    const auto token = digest && tsr ? authority.Verify(Field(form, "algo"), *digest, *tsr, error) : std::nullopt;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TimeStampVerify>";
    if (token) {
      xml += "<serial>" + XmlText(token->serial) + "</serial><nonce>" + XmlText(token->nonce) + "</nonce><imprint>" +
             XmlText(token->imprint) + "</imprint><algo>" + XmlText(token->algo) + "</algo><timestamp>" +
             XmlText(token->timestamp) + "</timestamp><signer>" + XmlText(token->signer) + "</signer>";
    } else {
      xml += "<error>" + XmlText(error) + "</error>";
    }
    xml += "</TimeStampVerify>\n";
    response.set_content(xml, "application/xml; charset=utf-8");
  });
  return localserver::Run(server, options);
}
