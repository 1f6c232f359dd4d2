// Controls tests and the host runner use on a spreadsheet host's model,
// beyond the call log and faults: the per-sheet switches no file holds.
// Production code never includes this header.
#pragma once

#include <string_view>

#include "office/host/object_model.h"

namespace winsim::office::testing {

// EnableCalculation (true unless set) and EnablePivotTable (false unless
// set) of a sheet of the active workbook. False when the model is not a
// spreadsheet host's or has no such sheet.
bool SetSheetSwitches(ObjectModel& model, std::u16string_view sheet, bool enableCalculation, bool enablePivotTable);

}  // namespace winsim::office::testing
