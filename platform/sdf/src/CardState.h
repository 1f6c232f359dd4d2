// The card's process-wide state: open devices and sessions, the test
// controls' counters and injected failures. Guarded by one mutex, since
// callers may use sessions from several threads.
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

  // A failure injected for this function, consumed by the call.
  std::optional<int> TakeInjectedFailure(const std::string& function);
  void InjectFailure(const std::string& function, int code, int times);

  void* OpenDevice();
  bool CloseDevice(void* device);
  bool IsDevice(void* device);
  void* OpenSession(void* device);
  bool CloseSession(void* session);
  bool IsSession(void* session);

  void RecordAlgorithm(unsigned int id);
  std::vector<unsigned int> RecordedAlgorithms();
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

}  // namespace swsds
