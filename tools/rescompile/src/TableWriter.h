// Writes the C++ source of a module's resource table.
#pragma once

#include <ostream>

#include "CompiledResources.h"

namespace rescompile {

void WriteTable(std::ostream& out, const std::vector<CompiledResource>& resources, const std::string& origin);

}  // namespace rescompile
