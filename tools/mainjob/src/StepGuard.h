// A step's body runs here: a StepFailure (or anything thrown) becomes the
// step's failure text instead of ending the job's process.
#pragma once

#include <exception>
#include <functional>

#include "JobState.h"

namespace mainjob {

inline StepResult GuardStep(const char* name, const std::function<void(StepResult&)>& body) {
  StepResult result;
  result.name = name;
  try {
    body(result);
    result.ok = true;
  } catch (const std::exception& error) {
    result.failure = error.what();
  } catch (...) {
    result.failure = "an unknown error";
  }
  return result;
}

}  // namespace mainjob
