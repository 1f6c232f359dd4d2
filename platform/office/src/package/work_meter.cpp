#include "office/package/work_meter.h"

#include <fmt/format.h>

#include <algorithm>

#include "office_log.h"

namespace winsim::office::package {

namespace {

thread_local WorkMeter* current = nullptr;
thread_local std::array<std::uint64_t, static_cast<std::size_t>(Work::kCount)> done{};

constexpr std::array<std::string_view, static_cast<std::size_t>(Work::kCount)> kNames = {
    "namespace and attribute look-ups", "characters shaped", "lines broken",
    "pictures decoded",                 "pixels decoded",    "pixels drawn",
    "paragraphs built",        "cells built",       "steps",
};

}  // namespace

WorkMeter::WorkMeter(std::string doing, double scale)
    : doing_(std::move(doing)), scale_(std::clamp(scale, 0.0, 1.0)), outer_(current) {
  current = this;
}

WorkMeter::~WorkMeter() { current = outer_; }

WorkMeter* WorkMeter::Current() { return current; }

void WorkMeter::Take(Work kind, std::uint64_t units) {
  const auto k = static_cast<std::size_t>(kind);
  const auto limit = static_cast<std::uint64_t>(static_cast<double>(kLimits[k]) * scale_);
  if (units > limit - spent_[k]) {
    const std::string what = fmt::format("{}: the document needs more work than a document may (more than {} {})",
                                         doing_, limit, kNames[k]);
    Log().error("{}", what);
    spent_[k] = limit;
    throw WorkExceeded(what);
  }
  spent_[k] += units;
}

void CountWork(Work kind, std::uint64_t units) {
  done[static_cast<std::size_t>(kind)] += units;
  if (current != nullptr) current->Take(kind, units);
}

std::uint64_t WorkDone(Work kind) { return done[static_cast<std::size_t>(kind)]; }

std::string_view WorkName(Work kind) { return kNames[static_cast<std::size_t>(kind)]; }

}  // namespace winsim::office::package
