// One step of work the host called the add-in for (an event, a frame, a
// hook message): a host error or an exception in it is logged and goes no
// further, so that the steps after it still run and nothing reaches the host.
#pragma once

#include <functional>

void RunGuardedStep(const char* what, const std::function<void()>& step);
