// Controls of the software crypto card for tests: injected failures, session
// counts, the algorithm identifiers the card was asked for, and a fixed
// signing nonce so that published SM2 examples can be reproduced.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Back to a fresh card: no failures, counters at zero, random nonces.
void SwsdsTest_Reset();

// The next `times` calls of the named SDF function (for example
// "SDF_OpenDevice") answer `code` without doing anything; times < 0 means
// every call until reset.
void SwsdsTest_InjectFailure(const char* functionName, int code, int times);

int SwsdsTest_OpenSessions();         // sessions open right now
int SwsdsTest_SessionsOpened();       // sessions opened since the last reset
int SwsdsTest_DevicesOpened();        // successful SDF_OpenDevice calls since reset

// Copies up to `capacity` of the algorithm identifiers passed to the key,
// sign and verify functions (in call order) and answers how many there are.
std::size_t SwsdsTest_RecordedAlgorithms(unsigned int* ids, std::size_t capacity);

// The next signature uses this 32-byte nonce k instead of a random one.
void SwsdsTest_SetNextSignNonce(const std::uint8_t k[32]);

}  // extern "C"
