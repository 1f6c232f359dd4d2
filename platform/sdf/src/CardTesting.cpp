#include <algorithm>

#include "CardState.h"
#include "sdf/swsds_testing.h"

#define SWSDS_EXPORT __attribute__((visibility("default")))

extern "C" {

SWSDS_EXPORT void SwsdsTest_Reset() { swsds::CardState::Instance().Reset(); }

SWSDS_EXPORT void SwsdsTest_InjectFailure(const char* functionName, int code, int times) {
  if (functionName != nullptr) swsds::CardState::Instance().InjectFailure(functionName, code, times);
}

SWSDS_EXPORT int SwsdsTest_OpenSessions() { return swsds::CardState::Instance().OpenSessions(); }
SWSDS_EXPORT int SwsdsTest_SessionsOpened() { return swsds::CardState::Instance().SessionsOpened(); }
SWSDS_EXPORT int SwsdsTest_DevicesOpened() { return swsds::CardState::Instance().DevicesOpened(); }

SWSDS_EXPORT std::size_t SwsdsTest_RecordedAlgorithms(unsigned int* ids, std::size_t capacity) {
  const auto recorded = swsds::CardState::Instance().RecordedAlgorithms();
  if (ids != nullptr) std::copy_n(recorded.begin(), std::min(capacity, recorded.size()), ids);
  return recorded.size();
}

SWSDS_EXPORT void SwsdsTest_SetNextSignNonce(const std::uint8_t k[32]) {
  if (k != nullptr) swsds::CardState::Instance().SetNextNonce(k);
}

}  // extern "C"
