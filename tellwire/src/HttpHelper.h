// The per-call helper of the server client: the two text conversions and the
// file download. It keeps nothing from one call to the next.
#pragma once

#include <string>
#include <string_view>

namespace tellwire {

class HttpHelper {
 public:
  enum DownloadResult : int {
    kDownloaded = 0,
    kLocalFailure = -1,     // no transfer handle, or the file cannot be written
    kTransferFailure = -2,  // unreachable, refused, error status or cut off
  };

  std::string AnsiToUtf8(std::string_view ansi) const;
  std::string Utf8ToAnsi(std::string_view utf8) const;

  // Fetches the URL (http or https, under the product's transfer rules) into
  // the file at the ANSI path. The resource goes to a temporary file beside
  // the target that replaces the target only once the whole resource has
  // arrived with a 2xx status; on failure the temporary file is removed and
  // an existing target stays as it was.
  DownloadResult DownloadUrlToFile(const std::string& url, const std::string& ansiPath) const;
};

}  // namespace tellwire
