// The live BSTRs, SAFEARRAYs and objects of the process, for the test
// controls that check nothing leaks.
#pragma once

#include <atomic>

namespace winsim::com::detail {

extern std::atomic<long> g_liveBstrs;
extern std::atomic<long> g_liveArrays;
extern std::atomic<long> g_liveObjects;

}  // namespace winsim::com::detail
