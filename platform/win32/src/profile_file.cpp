#include "profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "ansi_codec.h"
#include "last_error.h"
#include "log.h"
#include "text.h"
#include "winsim/machine.h"

namespace winsim::detail {

namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::string EncodeProfileText(const ProfileText& content, bool* lossy) {
  if (lossy != nullptr) *lossy = false;
  std::string bytes;
  switch (content.encoding) {
    case ProfileEncoding::Utf16Le:
      bytes.assign(kUtf16Bom);
      for (const char16_t c : content.text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
      break;
    case ProfileEncoding::Utf8: {
      std::string utf8;
      EncodeUtf8(content.text, utf8);
      bytes.assign(kUtf8Bom);
      bytes += utf8;
      break;
    }
    case ProfileEncoding::Ansi: {
      bool usedDefault = false;
      EncodeAnsi(content.text, "?", bytes, usedDefault);
      if (usedDefault) Log().warn("an INI value holds characters GBK cannot store; they were written as '?'");
      if (lossy != nullptr) *lossy = usedDefault;
      break;
    }
  }
  return bytes;
}

std::optional<std::string> ReadProfileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

ProfileText DecodeProfileText(std::string_view view) {
  ProfileText content;
  if (view.substr(0, 2) == kUtf16Bom) {
    content.encoding = ProfileEncoding::Utf16Le;
    const std::string_view body = view.substr(2);
    content.text.reserve(body.size() / 2);
    for (std::size_t i = 0; i + 1 < body.size(); i += 2)
      content.text.push_back(static_cast<char16_t>(static_cast<unsigned char>(body[i]) |
                                                   (static_cast<unsigned char>(body[i + 1]) << 8)));
  } else if (view.substr(0, 3) == kUtf8Bom) {
    content.encoding = ProfileEncoding::Utf8;
    DecodeUtf8(view.substr(3), false, content.text);
  } else {
    DecodeAnsi(view, false, content.text);
  }
  return content;
}

DWORD WriteProfileBytes(const std::filesystem::path& path, const std::string& bytes) {
  struct stat existing {};
  const bool existed = stat(path.c_str(), &existing) == 0;
  if (existed && (existing.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int error = errno;
      close(fd);
      unlink(temporary.c_str());
      return ErrorFromErrno(error);
    }
    written += static_cast<std::size_t>(put);
  }
  fchmod(fd, existed ? (existing.st_mode & 07777) : 0644);
  close(fd);
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return ErrorFromErrno(error);
  }
  return ERROR_SUCCESS;
}

std::filesystem::path ProfilePath(std::u16string_view fileName) {
  if (fileName.find_first_of(u"\\/:") == std::u16string_view::npos)
    return winsim::ToHostPath(u"C:\\Windows\\" + std::u16string(fileName));
  return winsim::ToHostPath(fileName);
}

}  // namespace winsim::detail
