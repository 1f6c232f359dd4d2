// The host with its kind's own object model, as the runner and tests make
// it. Kept apart from the shell so a test of the shell alone, with a model
// of its own, does not pull in both models.
#include "office/host/host.h"
#include "office/testing/host_testing.h"
#include "package/office_log.h"

namespace winsim::office::testing {

std::unique_ptr<Host> CreateHost(HostKind kind, std::u16string version, bool loadAddins) {
  auto host = std::make_unique<Host>(kind, std::move(version), [kind](ShellServices& shell) {
    return IsWordLike(kind) ? word::CreateObjectModel(shell) : excel::CreateObjectModel(shell);
  });
  const HRESULT hr = host->Start(loadAddins);
  if (FAILED(hr)) Log().error("the host did not start: {:#010x}", static_cast<unsigned>(hr));
  return host;
}

}  // namespace winsim::office::testing
