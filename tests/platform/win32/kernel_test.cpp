/*
 * Checks kernel objects and process services: handles, events, waits, threads, critical sections,
 * interlocked operations, clocks and environment variables. Waits with a zero timeout serve as
 * probes of an object's state, and on an auto-reset event a successful probe also consumes the
 * signal, so the order of the checks matters. Tests that need a second thread use an event or a
 * join to fix the order of events. The held performance counter, named events and environment
 * variables belong to the whole process, so the tests that use them put them back at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "windows.h"
#include "winsim/testing.h"

namespace {

TEST(Handles, ClosingAnUnknownOrClosedHandleFails) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A closed handle is refused by the calls that would use the object too, not just by a second
  // CloseHandle.
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777), 0), WAIT_FAILED);
}

// Both handles refer to one event, which lives until the last of them is closed. Setting and
// waiting through the copy therefore still works after the original has gone.
TEST(Handles, DuplicateKeepsTheObjectAliveAfterTheOriginalCloses) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(copy, event);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_TRUE(SetEvent(copy));
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(copy));
}

TEST(Events, ManualResetStaysSignalledAutoResetReleasesOneWait) {
  // The second argument selects manual reset and the third the initial state, so both events start
  // signalled and differ only in what a wait does to them.
  const HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  const HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 20), WAIT_TIMEOUT);
  CloseHandle(manual);
  CloseHandle(automatic);
}

TEST(Events, NamedEventsAreSharedInTheProcess) {
  const HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"WinsimSharedEvent");
  // The last error is not reset beforehand, so this also requires a successful creation to clear
  // it. That is how a caller tells a new event from an existing one of the same name.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  const HANDLE second = CreateEventW(nullptr, TRUE, FALSE, u"WinsimSharedEvent");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  const HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"WinsimSharedEvent");
  ASSERT_NE(opened, nullptr);
  // The event is manual-reset, so the wait through `first` leaves it signalled for the wait
  // through `opened`.
  EXPECT_TRUE(SetEvent(second));
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
  for (const HANDLE h : {first, second, opened}) CloseHandle(h);
  // Once every handle is closed the name is free again.
  SetLastError(0);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"WinsimSharedEvent"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Waits, WaitForMultipleObjectsAnyAndAll) {
  const HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE b = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const HANDLE both[] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(b);
  // The result carries the index of the object that ended the wait, here 1 for `b`. The wait also
  // consumes the auto-reset `b`, which is why it is set again before the next step.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);  // a still unset
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // a failed wait-all consumed nothing
  SetEvent(a);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);  // the auto-reset event was consumed
  SetLastError(0);
  // A count of zero is refused even though the array itself is valid.
  EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(a);
  CloseHandle(b);
}

// It does not matter which side comes first: if SetEvent runs before the wait begins, the event
// stays signalled until the wait takes it.
TEST(Waits, AnotherThreadWakesAnInfiniteWait) {
  const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([event] {
    Sleep(20);
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  // Joined before the handle is closed, so the thread cannot still be using it.
  setter.join();
  CloseHandle(event);
}

TEST(Waits, TimeOutReturnsAfterAtLeastTheTimeGiven) {
  const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
  // Only the lower bound is checked, since a busy machine may wake the thread much later.
  EXPECT_GE(GetTickCount64() - before, 50u);
  CloseHandle(event);
}

// Returns the pointer value as the exit code, so a test can follow one number through CreateThread
// and back.
DWORD ReturnParameter(LPVOID parameter) {
  Sleep(10);
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

TEST(Threads, HandleSignalsOnExitAndKeepsTheExitCode) {
  DWORD id = 0;
  const HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(std::uintptr_t{7}), 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // Bounded at five seconds so that a thread handle that never signals fails the test instead of
  // hanging it.
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(thread));
}

DWORD WaitForRelease(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  return 3;
}

// The thread stays blocked on `release` until the test sets it, so STILL_ACTIVE and the timeout do
// not depend on how fast the thread runs.
TEST(Threads, RunningThreadIsStillActiveAndWaitTimesOut) {
  const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE thread = CreateThread(nullptr, 0, WaitForRelease, release, 0, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
  SetEvent(release);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(thread);
  CloseHandle(release);
}

TEST(Threads, ThreadIdIsStablePerThreadAndDistinctAcrossThreads) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(mine, GetCurrentThreadId());
  DWORD other = 0;
  std::thread([&other] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
  // The process id is the host's own, not a simulated number.
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner may enter again
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  BOOL otherGotIt = TRUE;
  // The attempt must come from another thread, because the owner would be let in again.
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(otherGotIt);
  // Three leaves match the two enters and the successful try. With one fewer the section would
  // still be owned and the attempt below would fail.
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&section);
    // Leaving is up to the thread that entered, so it happens in here, before the section is
    // deleted.
    if (otherGotIt) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&section);
}

// Increment and decrement answer the new value; exchange, exchange-add and compare-exchange answer
// the old one. So adding 3 to 9 answers 9 and leaves 12.
TEST(Interlocked, OperationsAnswerTheDocumentedValues) {
  volatile LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 99), 12);  // no match: unchanged
  EXPECT_EQ(value, 12);
  // The new value comes before the comparand: 12 matches, so 1 is stored and the old 12 is
  // answered.
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
  EXPECT_EQ(value, 1);
}

TEST(Interlocked, IncrementsFromManyThreadsAreNotLost) {
  volatile LONG counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&counter] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
    });
  for (auto& thread : threads) thread.join();
  // 8 threads of 10,000 increments each; a separate read and write would let some overwrite others
  // and give less.
  EXPECT_EQ(counter, 80000);
}

TEST(PerformanceCounter, RunsAt10MHzAndTestsCanHoldAndAdvanceIt) {
  LARGE_INTEGER frequency{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 10'000'000);

  LARGE_INTEGER a{}, b{};
  QueryPerformanceCounter(&a);
  Sleep(2);
  QueryPerformanceCounter(&b);
  EXPECT_GT(b.QuadPart, a.QuadPart);  // real: follows the monotonic clock

  winsim::testing::SetPerformanceCounter(1'000);
  Sleep(2);
  QueryPerformanceCounter(&a);
  EXPECT_EQ(a.QuadPart, 1'000);  // held still
  // One frame at 60 Hz: integer division gives 166,666 ticks, so the counter goes from 1,000 to
  // exactly 167,666.
  winsim::testing::AdvancePerformanceCounter(10'000'000 / 60);
  QueryPerformanceCounter(&a);
  EXPECT_EQ(a.QuadPart, 1'000 + 166'666);

  // Lets the counter run again for the tests that follow. The bound below lies above the held
  // 167,666, so a counter that was still held would fail.
  winsim::testing::UseRealPerformanceCounter();
  QueryPerformanceCounter(&a);
  EXPECT_GT(a.QuadPart, 1'000'000);
}

TEST(Clocks, FileTimeAndSystemTimeAgree) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME fromFileTime{}, system{};
  ASSERT_TRUE(FileTimeToSystemTime(&now, &fromFileTime));
  GetSystemTime(&system);
  EXPECT_EQ(fromFileTime.wYear, system.wYear);
  EXPECT_GE(system.wYear, 2024);

  // 1970-01-01 is 116444736000000000 intervals after 1601-01-01.
  const FILETIME epoch{static_cast<DWORD>(116444736000000000ULL & 0xFFFFFFFF),
                       static_cast<DWORD>(116444736000000000ULL >> 32)};
  SYSTEMTIME parts{};
  ASSERT_TRUE(FileTimeToSystemTime(&epoch, &parts));
  EXPECT_EQ(parts.wYear, 1970);
  EXPECT_EQ(parts.wMonth, 1);
  EXPECT_EQ(parts.wDay, 1);
  // Days of the week count from Sunday as 0.
  EXPECT_EQ(parts.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(CompareFileTime(&epoch, &now), -1);
  EXPECT_EQ(CompareFileTime(&now, &epoch), 1);
  EXPECT_EQ(CompareFileTime(&now, &now), 0);
}

TEST(Environment, VariablesRoundTripWithTheSystemSizeContract) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"WINSIM_TEST_VAR", u"值value"));
  char16_t small[3];
  // The text has 6 units and the buffer holds 3. When it does not fit, the answer is the size
  // needed with the terminator, 7; when it fits, it is the length without it, 6.
  EXPECT_EQ(GetEnvironmentVariableW(u"WINSIM_TEST_VAR", small, 3), 7u);  // needed, with terminator
  char16_t buffer[16];
  EXPECT_EQ(GetEnvironmentVariableW(u"WINSIM_TEST_VAR", buffer, 16), 6u);
  EXPECT_EQ(std::u16string(buffer), u"值value");
  // A null value deletes the variable. Reading it then answers 0, and the last error tells that it
  // is missing rather than empty.
  ASSERT_TRUE(SetEnvironmentVariableW(u"WINSIM_TEST_VAR", nullptr));
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"WINSIM_TEST_VAR", buffer, 16), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

}  // namespace
