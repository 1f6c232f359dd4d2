// .xlsx files in and out of the workbook model. As with .docx, what the
// model does not hold stays in the package and the parsed XML, and Save
// writes back only what changed.
#pragma once

#include <filesystem>
#include <string>

#include "office/model/workbook.h"
#include "office/package/read_budget.h"
#include "office/package/package.h"

namespace winsim::office::xlsx {

// Throws FileError: not a zip, no workbook part, XML that does not parse, a
// picture part that is not a picture, a workbook costing more than the
// reading budget.
model::Workbook Open(const std::filesystem::path& path, package::ReadBudget budget = package::ReadBudget());
// The same from a package already in memory; name stands for the file in
// errors and logs.
model::Workbook Open(package::Package package, const std::string& name);

// A workbook with one empty sheet "Sheet1".
model::Workbook New();

// Through a temporary file; on failure the file on disk stays as it was.
void Save(model::Workbook& workbook, const std::filesystem::path& path);

std::string PictureBytes(const model::Workbook& workbook, const model::PictureData& picture);

}  // namespace winsim::office::xlsx
