// Stamping a plan's seals, one kind to a host run (open, button, click,
// save), so that what the add-in said belongs to the kind it was said for.
// A kind either puts its pictures on the document, each with the data shape
// that holds its record, or is refused in the add-in's own words; anything
// else fails the step.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "SealFlow.h"

namespace mainjob {

struct StampOutcome {
  std::vector<SealToStamp> stamped;                           // in the order stamped
  std::vector<std::pair<SealToStamp, std::string>> refused;   // with the add-in's message
  Json::Value dump;                                           // the host's state after the last run
  std::size_t buttons = 0;                                    // the add-in's ribbon buttons shown
  std::size_t signatures = 0;                                 // signed by the seal server
};

StampOutcome StampSeals(MainJob::State& s, const FlowPlan& plan);

// The shapes of a dump's document or sheets whose names start with the tag
// ("WLSI" pictures, "WLSD" records); a worksheet's carry their sheet's name.
std::vector<Json::Value> SealShapes(const Json::Value& dump, const std::string& tag);

// A seal picture's order: "WLSI&<seal code>_<order>[_<piece>]"; -1 when none.
int SealOrder(const std::string& name);

}  // namespace mainjob
