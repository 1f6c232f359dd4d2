/*
 * Builds the body of a form post and sends it through the bound HTTP library. FormText grows one
 * string item by item, encoding each value as it is added, and PostForm lends that text to the
 * library in a record and copies the reply out. The library's entries must be bound before
 * PostForm is called.
 */
#include "FormPost.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>

#include "TextCodec.h"

namespace cryptounit {

namespace {

// Plain ASCII ranges, so the locale has no say and the bytes of a multi-byte character are not
// taken for letters.
bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Sets "&" before an item unless it is the first, so the text has none at either end.
void Separate(std::string& text) {
  if (!text.empty()) text += '&';
}

}  // namespace

FormText& FormText::Add(std::string_view key, std::string_view value) {
  Separate(text_);
  // Only the value is encoded. The key goes in as it stands, so it must be free of characters such
  // as "&" and "=".
  text_.append(key).append("=").append(PercentEncode(value));
  return *this;
}

FormText& FormText::AddIfSet(std::string_view key, std::string_view value) {
  return value.empty() ? *this : Add(key, value);
}

FormText& FormText::AddEncoded(std::string_view key, std::string_view value) {
  Separate(text_);
  text_.append(key).append("=");
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // A "%" is kept only before two hex digits: "a%2Bb+c" becomes "a%2Bb%2Bc", and a "%4" at the
    // end has its "%" encoded as well. The length test keeps the look-ahead inside the value.
    const bool escape = c == '%' && i + 2 < value.size() && IsHex(value[i + 1]) && IsHex(value[i + 2]);
    if (IsUnreserved(c) || escape) {
      text_ += c;
    } else {
      text_ += PercentEncode(std::string_view(&value[i], 1));
    }
  }
  return *this;
}

PostReply PostForm(const HttpEntries& http, const std::string& url, const std::string& body, int mode) {
  PostReply reply;
  auto record = std::make_unique<HttpPostRecord>();
  std::memset(record.get(), 0, sizeof(HttpPostRecord));
  auto urlCopy = std::make_unique<char[]>(url.size() + 1);
  auto bodyCopy = std::make_unique<char[]>(body.size() + 1);
  std::memcpy(urlCopy.get(), url.c_str(), url.size() + 1);
  std::memcpy(bodyCopy.get(), body.c_str(), body.size() + 1);
  record->url = urlCopy.get();
  record->option = 2;
  record->body = bodyCopy.get();
  reply.result = http.post(record.get(), mode);
  // The reply belongs to the record, so it is copied while the record lives. A finished post
  // without a reply keeps its result and leaves both texts empty.
  if (reply.result == kHttpDone && record->reply != nullptr) {
    reply.text = record->reply;
    if (record->replyLength > 0) reply.bytes.assign(record->reply, static_cast<std::size_t>(record->replyLength));
  }
  // The body may carry the application password.
  OPENSSL_cleanse(bodyCopy.get(), body.size());
  return reply;
}

}  // namespace cryptounit
