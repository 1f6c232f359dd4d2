// Opening a file as a person does, through a simulated host's object model:
// the host (EXCEL.EXE or WINWORD.EXE, without add-ins) is started once per
// process, and each input - a parts target's package with one part
// replaced (OfficeFuzz.h), saved as a file - is opened, shown, painted,
// dumped as the host runner reports it, drawn, and closed again. The readers' own targets stop
// where the model is built; a fault in what the host does with it (an index
// into a list the reader left empty) is found only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "OfficeFuzz.h"
#include "office/host/host.h"

namespace office_fuzz {

class HostOpen {
 public:
  // The host of the kind; its inputs are packages of these parts.
  HostOpen(winsim::office::HostKind kind, const std::vector<PartBytes>& parts);
  winsim::office::ObjectModel& Model() { return host_->Model(); }
  void AddSeeds(winsim::fuzz::SeedSink& seeds, const std::string& prefix) const { parts_.AddSeeds(seeds, prefix); }

  // Opens the input's package, saved as a file. A refusal must be the
  // reader's (the file fails to read with FileError) and must leave no
  // document open; traps otherwise. Answers whether the document is open.
  bool Open(const std::uint8_t* data, std::size_t size);
  // What a person sees next: the window painted, and the runner's dump of
  // it, which must be a JSON object (answered). Traps otherwise.
  Json::Value Show();
  // Closes the document without saving (the host may ask: "No"); traps when
  // it stays open. The host's records of calls and questions are emptied,
  // so a long run does not grow them.
  void Close();
  // A picture's path for this process.
  std::filesystem::path Png() const;

 private:
  winsim::office::HostKind kind_;
  PartTarget parts_;
  std::unique_ptr<winsim::office::Host> host_;
};

}  // namespace office_fuzz
