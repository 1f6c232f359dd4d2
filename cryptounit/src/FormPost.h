// One form post through the bound HTTP client library, and the form text it
// carries. Every value is percent-encoded, so Base64 "+" stays "+" and an
// "&" or "=" inside a value cannot start a new key.
#pragma once

#include <string>
#include <string_view>

#include "HttpClientBinding.h"

namespace cryptounit {

class FormText {
 public:
  // key=value, the value encoded.
  FormText& Add(std::string_view key, std::string_view value);
  // key=value, the value only when it is not empty.
  FormText& AddIfSet(std::string_view key, std::string_view value);
  // key=value for a value that is already percent-encoded; characters that
  // would change the form are still encoded.
  FormText& AddEncoded(std::string_view key, std::string_view value);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct PostReply {
  int result = -1;          // http_post's answer; 8 means the reply is there
  std::string text;         // the reply up to its first NUL
  std::string bytes;        // all replyLength bytes
};

// Posts `body` to `url` with `mode`; the record and both copies are the
// caller's (this function's) and are released here; the reply is copied out.
PostReply PostForm(const HttpEntries& http, const std::string& url, const std::string& body, int mode);

}  // namespace cryptounit
