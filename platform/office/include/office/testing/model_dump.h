// The JSON dump of a document's or workbook's model, for tests and the host
// runner's report: everything the hosts answer from, so two dumps of the
// same file are equal exactly when the hosts would answer alike. Keys are
// sorted and numbers fixed, so dumps compare as text.
#pragma once

#include <string>

#include "office/layout/document_layout.h"
#include "office/model/word_document.h"
#include "office/model/workbook.h"
#include "office/render/render.h"

namespace winsim::office::testing {

// With a layout: pages, and each shape's anchor page. pictures gives the
// bytes for each picture's SHA-256 (may be empty: no hashes).
std::string DumpDocument(const model::WordDocument& document, const layout::DocumentLayout* layout,
                         const render::PictureBytes& pictures);
std::string DumpWorkbook(const model::Workbook& workbook, const render::PictureBytes& pictures);

}  // namespace winsim::office::testing
