#include "RequestFrame.h"

#include <httpclient/MovraHttpClient.h>
#include <json/reader.h>

#include <cstring>
#include <memory>
#include <string>

#include "CodePage.h"
#include "LogMask.h"
#include "ReplyReader.h"
#include "Logging.h"

namespace tellwire {
namespace {

// A log line holds about 2 KiB; a longer reply is logged by its beginning
// rather than converted whole only to be cut.
constexpr size_t kLoggedReplyBytes = 4096;

std::optional<Json::Value> ParseReply(std::string_view text) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return std::nullopt;
  if (!root.isObject()) return std::nullopt;
  return root;
}

}  // namespace

std::optional<ServerReply> ExchangeJson(const JsonCall& call, const RequestBody& body) {
  if (http_global_init() != kHttpReady) return std::nullopt;

  if (!body.wire.empty() && !call.beginText.empty()) {
    LogLine(std::string(call.beginText) + Utf8ToAnsi(body.logged));
  }

  // The library reads NUL-terminated copies that live until after the call.
  const std::string url(call.url);
  const std::string token(call.token);
  HttpPostRecord record{};
  record.option = 2;
  record.url = url.c_str();
  record.body = body.wire.c_str();
  http_post(&record, kHttpModeJson, token.c_str());
  http_global_cleanup();

  // The reply is read as a NUL-terminated text; no reply reads as empty.
  const std::string_view reply = record.reply != nullptr ? std::string_view(record.reply) : std::string_view();

  const std::string_view logged = reply.substr(0, kLoggedReplyBytes);
  LogLine(std::string(call.endText) + Utf8ToAnsi(MaskReplySecrets(logged)));

  // Parsed as UTF-8: texts are converted member by member afterwards.
  std::optional<Json::Value> root = ParseReply(reply);
  if (!root) return std::nullopt;
  const std::optional<std::int32_t> code = IntegerMember(*root, "code");
  if (!code) return std::nullopt;
  return ServerReply{std::move(*root), *code};
}

}  // namespace tellwire
