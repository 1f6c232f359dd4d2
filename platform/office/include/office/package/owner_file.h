// The owner file Office keeps beside a document someone has open for
// editing: "~$" and the document's name, holding who opened it. A second
// host that finds a live owner file opens the document read-only, and its
// save over the document fails, so two people editing one file cannot lose
// each other's changes.
//
// Names: Excel puts "~$" before the whole name ("~$Book1.xlsx"). Word keeps
// the owner's name no longer than the document's: a name of six characters
// or fewer before its extension gets "~$" in front ("~$essay.docx"), one of
// seven loses its first character ("Letters.docx" -> "~$etters.docx"), and a
// longer one its first two ("OfficeReport.docx" -> "~$ficeReport.docx").
//
// Contents: the user's name and the owning process's id, a line each. An
// owner file whose process no longer runs (a host that crashed or was
// killed) is stale: the next opener takes it over. One that does not read
// as ours (another program's) counts as live: the document opens read-only
// until someone removes it.
#pragma once

#include <filesystem>
#include <string>

namespace winsim::office::package {

enum class OwnerNaming { Word, Excel };

std::filesystem::path OwnerFilePath(const std::filesystem::path& document, OwnerNaming naming);

class OwnerFile {
 public:
  OwnerFile() = default;
  // Claims the document for this process: writes the owner file, or, when
  // another live owner holds it, answers a claim that is read-only and
  // names that owner. Never throws: a folder where the owner file cannot
  // be written (read-only media) opens the document as Office does, for
  // editing, without one.
  static OwnerFile Claim(const std::filesystem::path& document, OwnerNaming naming);
  ~OwnerFile() { Release(); }
  OwnerFile(OwnerFile&& other) noexcept;
  OwnerFile& operator=(OwnerFile&& other) noexcept;
  OwnerFile(const OwnerFile&) = delete;
  OwnerFile& operator=(const OwnerFile&) = delete;

  // Someone else has the document open: saving over it must fail.
  bool ReadOnly() const { return readOnly_; }
  // Who holds it (read-only claims): the name in their owner file.
  const std::string& Owner() const { return owner_; }
  // Removes the owner file this claim wrote (nothing for a read-only claim).
  void Release();

 private:
  std::filesystem::path written_;  // the owner file this process wrote
  bool readOnly_ = false;
  std::string owner_;
};

}  // namespace winsim::office::package
