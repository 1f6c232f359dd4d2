// The card's process-wide state: open devices and sessions and the test
// controls' counters. Guarded by one mutex, since callers may use sessions
// from several threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swsds {

class CardState {
 public:
  static CardState& Instance();

  void* OpenDevice();
  bool CloseDevice(void* device);
  bool IsDevice(void* device);
  void* OpenSession(void* device);
  bool CloseSession(void* session);
  bool IsSession(void* session);

  void SetNextNonce(const std::uint8_t k[32]);
  std::optional<std::array<std::uint8_t, 32>> TakeNextNonce();

  int OpenSessions();
  int SessionsOpened();
  int DevicesOpened();
  void Reset();

 private:
  CardState() = default;
  struct Impl;
  Impl& impl();
};

// The test controls' side of each entry (CardTesting.cpp): the code a
// planned fault makes this call answer, if any, and the call log.
std::optional<int> PlannedFault(const char* function);
// Records the call and hands its result back.
int Answered(const char* function, unsigned int algorithm, int result);

}  // namespace swsds
