#include "HttpHelper.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <httpclient/TransferPolicy.h>
#include <unistd.h>
#include <winsim/machine.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "CodePage.h"

namespace tellwire {
namespace {

// The temporary file the resource goes into; removed unless committed.
class PartialFile {
 public:
  explicit PartialFile(const std::filesystem::path& target) : target_(target) {
    std::string pattern = target.string() + ".part-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      close(fd);
      unlink(pattern.c_str());
      return;
    }
    path_ = pattern;
  }
  ~PartialFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  std::FILE* Stream() const { return file_; }

  // Closes the file and moves it over the target; false when either fails.
  bool Commit() {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed || std::rename(path_.c_str(), target_.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::filesystem::path target_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* stream) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(stream));
}

struct CurlHandle {
  CURL* handle = curl_easy_init();
  ~CurlHandle() {
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
};

}  // namespace

std::string HttpHelper::AnsiToUtf8(std::string_view ansi) const { return tellwire::AnsiToUtf8(ansi); }

std::string HttpHelper::Utf8ToAnsi(std::string_view utf8) const { return tellwire::Utf8ToAnsi(utf8); }

HttpHelper::DownloadResult HttpHelper::DownloadUrlToFile(const std::string& url, const std::string& ansiPath) const {
  if (!movra::http::EnsureCurlGlobalInit()) return kLocalFailure;
  CurlHandle curl;
  if (curl.handle == nullptr) return kLocalFailure;

  std::printf("%s\n", url.c_str());
  std::fflush(stdout);

  PartialFile partial(winsim::ToHostPath(std::string_view(ansiPath)));
  if (partial.Stream() == nullptr) return kLocalFailure;

  CURLcode rc = movra::http::ApplyTransferPolicy(curl.handle, movra::http::ReadTransferSettings());
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(curl.handle, option, value);
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_USERAGENT, "ZireDO / 1.0");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_WRITEFUNCTION, &WriteToFile);
  set(CURLOPT_WRITEDATA, partial.Stream());
  if (rc != CURLE_OK) return kLocalFailure;

  rc = curl_easy_perform(curl.handle);
  if (rc == CURLE_WRITE_ERROR) return kLocalFailure;
  if (rc != CURLE_OK) return kTransferFailure;
  long status = 0;
  curl_easy_getinfo(curl.handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return kTransferFailure;
  return partial.Commit() ? kDownloaded : kLocalFailure;
}

}  // namespace tellwire
