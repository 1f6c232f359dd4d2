// The seal flow's plans for Word, Excel and a person's own file (stamped as
// a copy): what is stamped where, how the pages are pictured and how the
// text is changed. Places are shares of a page's width and height (Word: the
// same place on a portrait and a landscape page) or points in a cell (Excel).
#include <set>
#include <string>

#include "SealFlow.h"
#include "StepGuard.h"
#include "skf/testing.h"

namespace mainjob {

namespace {

// The lock the add-in puts on a stamped document carries the password of its
// default setting; the person who changes the text here knows it.
constexpr char kLockPassword[] = "QMRL7358_pkav62hn47";

std::filesystem::path CopyIntoDocuments(MainJob::State& s, const std::filesystem::path& from, const std::string& name) {
  const std::filesystem::path to = s.Host(std::string(kDocumentsFolder) + "\\" + name);
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  return to;
}

// Every page: a cross-page seal puts a piece on each of them.
std::function<std::vector<std::string>(const Json::Value&, const std::string&)> PagePictures(const std::filesystem::path& folder) {
  return [folder](const Json::Value& dump, const std::string& prefix) {
    std::vector<std::string> commands;
    const int pages = dump["model"]["documents"][0]["pages"].asInt();
    for (int page = 1; page <= pages; ++page)
      commands.push_back("render page " + std::to_string(page) + " " +
                         (folder / (prefix + "-page-" + std::to_string(page) + ".png")).string());
    return commands;
  };
}

std::function<std::vector<std::string>(const Json::Value&, const std::string&)> SheetPictures(const std::filesystem::path& folder) {
  return [folder](const Json::Value& dump, const std::string& prefix) {
    std::vector<std::string> commands;
    std::set<std::string> sheets;
    for (const Json::Value& seal : SealPictures(dump)) sheets.insert(seal["sheet"].asString());
    for (const std::string& sheet : sheets)
      commands.push_back("render sheet \"" + sheet + "\" A1:J30 \"" +
                         (folder / (prefix + "-" + sheet + ".png")).string() + "\"");
    return commands;
  };
}

FlowPlan WordPlan(MainJob::State& s, const std::string& document) {
  return {"word",
          "WINWORD.EXE",
          document,
          {{"BtEleSeal", "a single seal", "page 1 68.6% 78.3%"},
           {"BtPagPaperSeal", "a cross-page seal", "page 1 91.5% 53%"},
           {"BtQRCode", "a QR seal", "page 3 19.6% 80.8%"}},
          {},
          PagePictures(s.Out("word")),
          {std::string("unprotect ") + kLockPassword, "mouse click page 1 13.1% 13.9%", "type 已篡改 changed "}};
}

// Cells with room around them, so that each seal lies wholly on the sheet
// and away from the edited cell.
FlowPlan ExcelPlan(MainJob::State& s, const std::string& document) {
  return {"excel",
          "EXCEL.EXE",
          document,
          {{"BtEleSeal", "a single seal", "cell F9 10 10"}, {"BtQRCode", "a QR seal", "cell F20 10 10"}},
          {"show-worksheet"},
          SheetPictures(s.Out("excel")),
          {std::string("unprotect ") + kLockPassword, "mouse click cell B3 5 5", "type 1500", "key RETURN"}};
}

}  // namespace

StepResult MainJob::WordFlow() {
  return GuardStep("word", [&](StepResult& result) {
    State& s = *state_;
    CopyIntoDocuments(s, s.Host(std::string(kSamplesFolder) + "\\sample.docx"), "contract.docx");
    result.summary = RunSealFlow(s, WordPlan(s, std::string(kDocumentsFolder) + "\\contract.docx"));
    // The key came blank; the add-in set it up when Word opened the document.
    const auto key = skf::testing::ReadKey(kKeySerial);
    Expect(key && !key->applications.empty() && key->applications.front().name == "HLVNAPP",
           "the add-in did not set the USB key up");
    result.summary.insert(result.summary.begin() + 1, "the add-in set the plugged USB key up (its application HLVNAPP)");
  });
}

StepResult MainJob::ExcelFlow() {
  return GuardStep("excel", [&](StepResult& result) {
    State& s = *state_;
    CopyIntoDocuments(s, s.Host(std::string(kSamplesFolder) + "\\sample.xlsx"), "pricelist.xlsx");
    result.summary = RunSealFlow(s, ExcelPlan(s, std::string(kDocumentsFolder) + "\\pricelist.xlsx"));
  });
}

StepResult MainJob::UserFileFlow() { return UserFileFlow(state_->options.userFile); }

StepResult MainJob::UserFileFlow(const std::filesystem::path& file) {
  return GuardStep("your file", [&](StepResult& result) {
    State& s = *state_;
    const bool word = file.extension() == ".docx";
    const std::string name = file.filename().string();
    CopyIntoDocuments(s, file, name);
    const std::string document = std::string(kDocumentsFolder) + "\\" + name;
    FlowPlan plan = word ? WordPlan(s, document) : ExcelPlan(s, document);
    plan.label = "yourfile";
    plan.full = false;
    plan.pictures = word ? PagePictures(s.Out(plan.label)) : SheetPictures(s.Out(plan.label));
    // Every seal goes on page 1; the add-in itself says when the document
    // cannot take a cross-page seal.
    if (word)
      plan.seals = {{"BtEleSeal", "a single seal", "page 1 68.6% 78.3%"},
                    {"BtPagPaperSeal", "a cross-page seal", "page 1 91.5% 53%"},
                    {"BtQRCode", "a QR seal", "page 1 19.6% 80.8%"}};
    result.summary.push_back("your file " + file.string() + " was copied; the copy is stamped, the file is not touched");
    for (const std::string& line : RunSealFlow(s, plan)) result.summary.push_back(line);
  });
}

}  // namespace mainjob
