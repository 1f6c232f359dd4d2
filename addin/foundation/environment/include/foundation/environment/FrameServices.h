// The add-in's per-frame services, as the floors that own them hand them to
// the application environment. The environment knows no page, input or
// timing code: the plain timer updater runs whatever was registered, in the
// order it was registered, with the frame time. Each service acts on the
// calling thread's own instance of what it steps.
#pragma once

#include <vector>

using FrameService = void (*)(float frameSeconds);

// Appends the service to the process's chain; one already there keeps its
// place, so registering twice never steps a service twice per frame.
void RegisterFrameService(FrameService service);

// The chain as it stands, in registration order.
std::vector<FrameService> GetFrameServices();
