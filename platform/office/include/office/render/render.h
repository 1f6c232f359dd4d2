// Pictures of documents, for people to look at: a page of a Word-like
// document (text, inline and floating pictures with their transparency
// colour, visible text boxes, in z-order, behind-text shapes under the
// text) or an area of a sheet (grid, values, shapes), as PNG files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "office/layout/document_layout.h"
#include "office/model/word_document.h"
#include "office/model/workbook.h"

namespace winsim::office::render {

// The bytes of a picture the document holds (docx::PictureBytes or
// xlsx::PictureBytes, bound to the document): render/ knows no package.
using PictureBytes = std::function<std::string(const model::PictureData&)>;

// pixelsPerPoint 96/72 draws at 96 dpi. Throws FileError when the PNG
// cannot be written or the page does not exist.
void RenderPage(const model::WordDocument& document, const layout::DocumentLayout& layout, std::size_t page,
                const PictureBytes& pictures, double pixelsPerPoint, const std::filesystem::path& png);

void RenderSheetArea(const model::Workbook& workbook, std::size_t sheet, const model::CellArea& area,
                     const PictureBytes& pictures, double pixelsPerPoint, const std::filesystem::path& png);

}  // namespace winsim::office::render
