#include "HostOpen.h"

#include <string>

#include "office/docx/docx_file.h"
#include "office/package/file_error.h"
#include "office/testing/host_testing.h"
#include "office/xlsx/xlsx_file.h"
#include "winsim/testing.h"

namespace office_fuzz {

namespace testing = winsim::office::testing;

namespace {

// Whether the engine's reader refuses the file as a file it cannot read.
bool ReaderRefuses(winsim::office::HostKind kind, const std::filesystem::path& file) {
  try {
    if (winsim::office::IsWordLike(kind)) {
      (void)winsim::office::docx::Open(file);
    } else {
      (void)winsim::office::xlsx::Open(file);
    }
  } catch (const winsim::office::FileError&) {
    return true;
  }
  return false;
}

// A small screen: every document's windows are new, and their pixels are
// filled at each first paint, which at 1920 x 1080 cost most of an input.
std::unique_ptr<winsim::office::Host> SmallScreenHost(winsim::office::HostKind kind) {
  winsim::testing::SetScreen(640, 480, 96);
  return testing::CreateHost(kind, u"16.0", /*loadAddins=*/false);
}

}  // namespace

HostOpen::HostOpen(winsim::office::HostKind kind, const std::vector<PartBytes>& parts)
    : kind_(kind),
      parts_(winsim::office::IsWordLike(kind) ? PartTarget::Kind::Docx : PartTarget::Kind::Xlsx, parts),
      host_(SmallScreenHost(kind)) {}

bool HostOpen::Open(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file =
      winsim::fuzz::Sandbox() / (winsim::office::IsWordLike(kind_) ? "input.docx" : "input.xlsx");
  parts_.Replaced(data, size).Save(file);
  if (Model().Open(file) == S_OK) {
    if (Model().DocumentCount() != 1) __builtin_trap();
    return true;
  }
  if (Model().DocumentCount() != 0 || Model().DocumentWindow() != nullptr) __builtin_trap();
  // Anything but the reader's refusal (an exception the host's guard turned
  // into an error) is a fault of the host.
  if (!ReaderRefuses(kind_, file)) __builtin_trap();
  return false;
}

Json::Value HostOpen::Show() {
  winsim::testing::PumpMessages();  // WM_PAINT: the window as a person sees it
  Json::Value dump;
  if (!Json::Reader().parse(host_->Dump(), dump) || !dump.isObject()) __builtin_trap();
  return dump;
}

void HostOpen::Close() {
  testing::QueueSaveAnswer(winsim::office::SaveAnswer::No);
  (void)Model().Close(u"");
  winsim::testing::PumpMessages();
  if (Model().DocumentCount() != 0) __builtin_trap();
  testing::ClearHostQuestions();
  testing::ClearCalls();
}

std::filesystem::path HostOpen::Png() const { return winsim::fuzz::Sandbox() / "shown.png"; }

}  // namespace office_fuzz
