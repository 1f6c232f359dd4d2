// What a .docx keeps open beside its model: the package, the parsed main
// document and settings, and where each model element came from (its node
// and its value as read), so Save edits only what changed.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <unordered_map>

#include "office/model/source_file.h"
#include "office/model/word_document.h"
#include "office/package/package.h"
#include "office/package/xml_part.h"

namespace winsim::office::docx::detail {

// What the writer compares a run with to tell whether it changed: only
// what the hosts edit, so a document of a million runs keeps no second
// copy of each.
struct RunAsRead {
  RunAsRead() = default;
  RunAsRead(const model::Run& run) : text(run.text), revision(run.revision) {}  // NOLINT: as read from a run
  std::u16string text;
  model::Revision revision = model::Revision::None;
};

class DocxSource : public model::SourceFile {
 public:
  package::Package package;
  std::string documentPart;  // "word/document.xml"
  pugi::xml_document document;
  package::QNames q;  // of the main document
  std::string settingsPart;  // empty when the document has none
  pugi::xml_document settings;
  package::QNames sq;

  std::unordered_map<model::ElementId, pugi::xml_node> nodes;  // paragraphs, runs, tables, shapes
  std::unordered_map<model::ElementId, RunAsRead> runsAsRead;
  std::unordered_map<model::ElementId, std::vector<model::ElementId>> runsOfParagraph;
  std::unordered_map<model::ElementId, model::FloatingShape> shapesAsRead;

  unsigned nextDrawingId = 1;  // wp:docPr ids must be unique in the document
  bool drawingIdsSeen = false;  // every story's ids are looked at once, when first needed

  // Settings as read, to tell whether settings.xml needs writing.
  std::vector<model::Variable> variablesAsRead;
  model::DocumentProtection protectionAsRead;
  bool trackRevisionsAsRead = false;
  int formattingRevisionsAsRead = 0;
};


}  // namespace winsim::office::docx::detail
