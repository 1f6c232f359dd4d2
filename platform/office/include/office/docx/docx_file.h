// .docx files in and out of the Word-like model. What the model does not
// hold stays in the package and the parsed XML (kept in the document's
// source), so saving writes back only what changed: untouched parts byte for
// byte, edited parts node by node.
#pragma once

#include <filesystem>
#include <string>

#include "office/model/word_document.h"
#include "office/package/read_budget.h"
#include "office/package/package.h"

namespace winsim::office::docx {

// Throws FileError: not a zip, no main document part, XML that does not
// parse, a picture part that is not a picture, a document costing more than
// the reading budget.
model::WordDocument Open(const std::filesystem::path& path, package::ReadBudget budget = package::ReadBudget());
// The same from a package already in memory; name stands for the file in
// errors and logs.
model::WordDocument Open(package::Package package, const std::string& name);

// An empty document (one paragraph, A4) with a package of its own.
model::WordDocument New();

// Writes the document to path through a temporary file; on failure the file
// on disk stays as it was. Throws FileError.
void Save(model::WordDocument& document, const std::filesystem::path& path);

// The bytes of a shape's picture (a new one's, or its part's).
std::string PictureBytes(const model::WordDocument& document, const model::PictureData& picture);

}  // namespace winsim::office::docx
