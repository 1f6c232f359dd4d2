// The add-in's own words when it refuses a seal by design, before anything
// is placed: the document's state says no (paper orientations that differ,
// frozen panes, one page for a cross-page seal, another view, a lock it
// cannot lift, a cell being edited). The product then did what it should;
// any other message after a seal that did not go on is a fault.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mainjob {

// The first of the texts the add-in showed that is one of its refusals.
std::optional<std::string> FindRefusal(const std::vector<std::string>& told);

}  // namespace mainjob
