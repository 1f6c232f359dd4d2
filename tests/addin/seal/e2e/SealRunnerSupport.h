// What the seal scenarios through the host runner share: the documents they
// start from, reading a host's dump, and the reader's own signature check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include "RunnerRun.h"
#include "StampedRecordChecks.h"

namespace seal_runner_testing {

// Three pages: text, an inline picture and a text box on page 1, written by
// a host of this process (no add-in) and saved as a .docx.
std::filesystem::path WriteThreePageDocument(const std::string& name);
// The seal flows' workbook: Sheet1, the chart sheet Chart1, Sheet2, Sheet3.
std::filesystem::path WriteWorkbook();

// Stamps one seal by the ribbon button on page 1 of the three-page document
// in a WINWORD.EXE process, saves and quits; answers the stamped file. Page
// 1 is rendered to the artifact stamp-<artifact>-page1.png; the stamping
// run's report goes to *run when asked for.
std::filesystem::path StampThreePages(const std::string& button, const std::string& artifact,
                                      runnertest::RunnerRun* run = nullptr);
// The document (or workbook) as a host without the add-in reads the file.
Json::Value ReadBack(const std::string& executable, const std::filesystem::path& file);
// The verdicts of the dialog library's batch verifications so far, one list
// per batch.
std::vector<std::vector<int>> BatchVerdicts();

// The runner's mouse moving to a point of page 1's text area and clicking.
std::string ClickOnPage(int page);
// "page <n> <x> <y>": the centre of a picture the dump shows.
std::string SealCentre(const Json::Value& picture);

Json::Value ReadJson(const std::filesystem::path& file);
// The first document or workbook of a host's dump (the end of a run, or a
// "dump" command's file).
const Json::Value& FirstDocument(const Json::Value& hostDump);
// The shapes of a document's (or a sheet's) dump, by name.
std::vector<std::string> ShapeNames(const Json::Value& document);
std::vector<std::string> SortedShapeNames(const Json::Value& document);
const Json::Value& Shape(const Json::Value& document, const std::string& name);
std::string PictureSha(const Json::Value& document, const std::string& name);

}  // namespace seal_runner_testing
