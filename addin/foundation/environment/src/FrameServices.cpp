#include "foundation/environment/FrameServices.h"

#include <algorithm>
#include <mutex>

namespace {

// Function-local, so a registration made while the module's statics are
// being set up finds the chain ready whatever the order of initialisation.
struct FrameServiceChain {
  std::mutex lock;
  std::vector<FrameService> services;
};

FrameServiceChain& Chain() {
  static FrameServiceChain chain;
  return chain;
}

}  // namespace

void RegisterFrameService(FrameService service) {
  if (service == nullptr) return;
  FrameServiceChain& chain = Chain();
  const std::lock_guard<std::mutex> hold(chain.lock);
  if (std::find(chain.services.begin(), chain.services.end(), service) == chain.services.end())
    chain.services.push_back(service);
}

std::vector<FrameService> GetFrameServices() {
  FrameServiceChain& chain = Chain();
  // A copy: a service may register another while the chain runs.
  const std::lock_guard<std::mutex> hold(chain.lock);
  return chain.services;
}
