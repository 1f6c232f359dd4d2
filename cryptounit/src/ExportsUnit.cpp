// Init, Clean, messages and the unit's heap.
#include <cstring>

#include "ErrorMessages.h"
#include "Export.h"
#include "MovraCryptoUnit.h"
#include "ResultCodes.h"
#include "UnitHeap.h"
#include "UnitLogger.h"
#include "UnitState.h"

using namespace cryptounit;

extern "C" {

// The order matters: the configuration names the HTTP library, and that library must be bound
// before its globalInit can be called. Each failing step has its own code and ends the call, so
// without a card the HTTP library is bound but not initialised.
CU_EXPORT int MovraCryptoUnit_Init(const char* configPath) {
  auto& state = State();
  state.config = std::make_unique<CryptoUnitConfig>();
  std::memset(state.config.get(), 0, sizeof(CryptoUnitConfig));
  if (!MovraCryptoUnit_Parse_Cfg(configPath, *state.config)) return code::kConfigNotRead;

  state.httpBound = BindHttpClient(state.config->HTTPCLIENT, state.http);
  if (!state.httpBound) return code::kHttpLibraryMissing;

  void* device = nullptr;
  const int sdf = SDF_OpenDevice(&device);
  if (sdf != SDR_OK) {
    CU_LOG_ERROR("failed to open the pci card, err code:{0:x}\n", static_cast<unsigned>(sdf));
    return code::kCardNotOpen;
  }
  state.device = device;

  return state.http.globalInit() == kHttpReady ? code::kOk : code::kHttpNotReady;
}

// Answers kOk whether or not there is a bound library to clean up.
CU_EXPORT int MovraCryptoUnit_Clean() {
  if (const auto* http = HttpOrNull()) http->globalCleanup();
  return code::kOk;
}

CU_EXPORT char* MovraCryptoUnit_GetErrorMsg(std::uint32_t code, char* message) {
  if (message == nullptr) return nullptr;
  const std::string& text = ErrorMessageAcp(code);
  // Copies the closing NUL too. No length is passed in, so the caller's buffer must hold the
  // longest message: four Chinese characters in GBK take 8 bytes plus 1.
  std::memcpy(message, text.c_str(), text.size() + 1);
  return message;
}

CU_EXPORT void MovraCryptoUnit_free_mem(void* buffer) { HeapRelease(buffer); }

}  // extern "C"
