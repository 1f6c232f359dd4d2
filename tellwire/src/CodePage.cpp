#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace tellwire {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kAnsiDefaultChar = '?';

// One conversion direction, opened once per thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the text; `onBadInput` is told the unconvertible bytes at the
  // current position and answers how many to skip after appending its
  // replacement to the output.
  template <typename OnBadInput>
  std::string Convert(std::string_view input, OnBadInput onBadInput) {
    std::string output;
    output.reserve(input.size() + input.size() / 2 + 8);
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(handle_, &in, &inLeft, &out, &outLeft);
      output.append(buffer, out - buffer);
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut off at the end): replace and go on.
      const size_t skip = onBadInput(std::string_view(in, inLeft), output);
      in += skip;
      inLeft -= skip;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    return output;
  }

 private:
  iconv_t handle_;
};

// Bytes to skip at a place the conversion refused: a whole character that
// GBK lacks, or the maximal broken part of a sequence (the lead byte and the
// continuation bytes that follow it), which becomes one replacement.
size_t Utf8SkipLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t expected = 1;
  if (lead >= 0xC2 && lead <= 0xDF) expected = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) expected = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) expected = 4;
  size_t length = 1;
  while (length < expected && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  if (IsAscii(ansi)) return std::string(ansi);  // the same bytes in both
  thread_local Converter converter("UTF-8", "CP936");
  return converter.Convert(ansi, [](std::string_view, std::string& output) {
    output.append(kReplacementUtf8);
    return size_t{1};
  });
}

std::string Utf8ToAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8, [](std::string_view rest, std::string& output) {
    output.push_back(kAnsiDefaultChar);
    return Utf8SkipLength(rest);
  });
}

}  // namespace tellwire
