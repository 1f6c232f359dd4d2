// The main job on a fresh machine of its own: every step must do what it
// should, and what a person looks at afterwards must be there. A person's own
// file is stamped as a copy and never written; a seal the add-in refuses on
// it by design is told in the add-in's words and the job goes on. A stamped
// document verified on another machine gets each seal's verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainjob/MainJob.h"
#include "test_environment.h"

namespace {

std::vector<mainjob::StepResult> g_steps;
void Keep(const mainjob::StepResult& step) { g_steps.push_back(step); }

std::string Failures() {
  std::string text;
  for (const mainjob::StepResult& step : g_steps)
    if (!step.ok) text += step.name + ": " + step.failure + "\n";
  return text;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename().string());
  return names;
}

bool HasLine(const mainjob::StepResult& step, const std::vector<std::string>& parts) {
  return std::any_of(step.summary.begin(), step.summary.end(), [&](const std::string& line) {
    return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) { return line.find(part) != std::string::npos; });
  });
}

std::string Lines(const mainjob::StepResult& step) {
  std::string text = step.name + (step.ok ? "" : " FAILED: " + step.failure) + "\n";
  for (const std::string& line : step.summary) text += "  " + line + "\n";
  return text;
}

mainjob::JobOptions Options(const std::string& name) {
  mainjob::JobOptions options;
  options.bin = MAINJOB_BIN;
  options.samples = MAINJOB_SAMPLES_DIR;
  options.work = winsim::testing::Sandbox() / (name + "-work");
  options.out = winsim::testing::Sandbox() / (name + "-out");
  return options;
}

TEST(MainJob, EveryStepDoesWhatItShouldAndLeavesWhatAPersonLooksAt) {
  g_steps.clear();
  const mainjob::JobOptions options = Options("job");
  mainjob::MainJob job(options);
  ASSERT_TRUE(job.RunAll(&Keep)) << Failures();
  std::vector<std::string> names;
  for (const mainjob::StepResult& step : g_steps) names.push_back(step.name);
  EXPECT_EQ((std::vector<std::string>{"pack", "install", "seal server", "usb key", "word", "excel", "logs", "uninstall"}),
            names);

  const std::filesystem::path& out = options.out;
  for (const char* file : {"word/contract-stamped.docx", "word/contract-tampered.docx", "excel/pricelist-stamped.xlsx",
                           "excel/pricelist-tampered.xlsx", "dialoglib-calls.jsonl"})
    EXPECT_GT(std::filesystem::file_size(out / file), 0u) << file;
  // Every page with a seal, pictured before and after the change.
  for (const char* host : {"word", "excel"}) {
    const std::vector<std::string> before = FilesIn(out / host, "before-");
    EXPECT_FALSE(before.empty()) << host;
    EXPECT_EQ(before.size(), FilesIn(out / host, "after-").size()) << host;
    for (const std::string& name : before) EXPECT_EQ(Bytes(out / host / name).substr(1, 3), "PNG") << name;
  }
  EXPECT_FALSE(FilesIn(out / "addin-logs", "").empty());

  // The stamped documents received on another machine: the untouched one's
  // seals are valid, the changed ones' invalid, each named with its code.
  mainjob::MainJob receiver(Options("receiver"));
  for (const auto step : {&mainjob::MainJob::Pack, &mainjob::MainJob::Install, &mainjob::MainJob::StartSealServer})
    ASSERT_TRUE((receiver.*step)().ok);
  const struct {
    const char* file;
    bool invalid;
    std::vector<std::string> line;  // one seal's line
  } kReceived[] = {
      {"word/contract-stamped.docx", false, {"示例科技有限公司公章", "code S1101080000001", ": valid"}},
      {"word/contract-tampered.docx", true, {"示例科技有限公司公章", "code S1101080000001", ": INVALID"}},
      {"excel/pricelist-tampered.xlsx", true, {"示例科技有限公司公章", "code S1101080000001", ": INVALID"}},
  };
  for (const auto& received : kReceived) {
    const mainjob::StepResult verified = receiver.VerifyFileFlow(out / received.file);
    EXPECT_TRUE(verified.ok) << Lines(verified);
    EXPECT_EQ(received.invalid, receiver.FoundInvalidSeal()) << Lines(verified);
    EXPECT_TRUE(HasLine(verified, received.line)) << Lines(verified);
  }
  EXPECT_TRUE(receiver.Uninstall().ok);
}

TEST(MainJob, APersonsOwnFileIsStampedAsACopyOnly) {
  g_steps.clear();
  mainjob::JobOptions options = Options("own");
  const std::filesystem::path own = winsim::testing::Sandbox() / "mine" / "报价单.xlsx";
  std::filesystem::create_directories(own.parent_path());
  std::filesystem::copy_file(std::filesystem::path(MAINJOB_SAMPLES_DIR) / "sample.xlsx", own);
  const std::string bytes = Bytes(own);
  options.userFile = own;
  mainjob::MainJob job(options);
  ASSERT_TRUE(job.RunUserFile(&Keep)) << Failures();
  EXPECT_EQ(bytes, Bytes(own));
  EXPECT_EQ((std::vector<std::string>{"报价单.xlsx"}), FilesIn(own.parent_path(), ""));
  EXPECT_GT(std::filesystem::file_size(options.out / "yourfile" / "报价单-stamped.xlsx"), 0u);
  EXPECT_FALSE(FilesIn(options.out / "yourfile", "before-").empty());
}

// Documents the add-in refuses some seals on by design: the job tells each
// refused kind with the add-in's own message, stamps and verifies the others.
TEST(MainJob, APersonsFileTheAddinRefusesASealOnIsNoFailure) {
  g_steps.clear();
  mainjob::MainJob job(Options("refused"));
  for (const auto step : {&mainjob::MainJob::Pack, &mainjob::MainJob::Install, &mainjob::MainJob::StartSealServer,
                          &mainjob::MainJob::PlugKey})
    ASSERT_TRUE((job.*step)().ok);
  const struct {
    const char* file;
    std::vector<std::vector<std::string>> lines;
  } kFiles[] = {
      {"mixed-orientation.docx",
       {{"refused a cross-page seal", "\"文档中存在不同的纸张方向！\""}, {"verified all: 2 seals are valid"}}},
      {"one-page.docx", {{"refused a cross-page seal", "\"两页以上的文档才能加盖骑缝章！\""}, {"verified all: 2 seals are valid"}}},
      {"frozen-panes.xlsx",
       {{"refused a single seal", "\"存在冻结行或列！\""}, {"refused a QR seal", "\"存在冻结行或列！\""},
        {"nothing to verify"}}},
  };
  for (const auto& file : kFiles) {
    const mainjob::StepResult step = job.UserFileFlow(std::filesystem::path(MAINJOB_FIXTURES) / file.file);
    EXPECT_TRUE(step.ok) << file.file << "\n" << Lines(step);
    for (const std::vector<std::string>& line : file.lines) EXPECT_TRUE(HasLine(step, line)) << file.file << "\n" << Lines(step);
  }
}

// Documents as people bring them, written at test time: a contract of 300
// pages takes a single and a QR seal and a cross-page seal or its designed
// refusal, and a document of landscape pages takes the clicks on its own
// pages; each stamped copy then verifies valid as its receiver checks it.
// Turns LeakSanitizer off in the programs started while it lives (they take
// ASAN_OPTIONS from this process). Its own thread suspender has crashed
// ("Tracer caught signal 11") at the exit of a host that laid out and stamped
// 300 pages on a loaded two-core machine, failing the run with nothing leaked;
// the same flows keep their leak check in the tests above, on the sample
// contract, and here on the landscape document.
class LeakCheckOff {
 public:
  LeakCheckOff() {
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options != nullptr) saved_ = options;
    setenv("ASAN_OPTIONS", (saved_.value_or("") + ":detect_leaks=0").c_str(), 1);
  }
  ~LeakCheckOff() {
    if (saved_) setenv("ASAN_OPTIONS", saved_->c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
  }
  LeakCheckOff(const LeakCheckOff&) = delete;
  LeakCheckOff& operator=(const LeakCheckOff&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(MainJob, ALongContractAndLandscapePagesTakeTheirSealsAndVerify) {
  g_steps.clear();
  const std::filesystem::path folder = winsim::testing::Sandbox() / "long";
  const std::string make = "/usr/bin/python3 '" + std::string(MAINJOB_FIXTURES) + "/make_long_documents.py' '" +
                           folder.string() + "'";
  ASSERT_EQ(0, std::system(make.c_str()));
  const mainjob::JobOptions options = Options("long");
  mainjob::MainJob job(options);
  for (const auto step : {&mainjob::MainJob::Pack, &mainjob::MainJob::Install, &mainjob::MainJob::StartSealServer,
                          &mainjob::MainJob::PlugKey})
    ASSERT_TRUE((job.*step)().ok);
  for (const char* file : {"contract-300.docx", "landscape.docx"}) {
    SCOPED_TRACE(file);
    std::optional<LeakCheckOff> leakCheckOff;
    if (std::string_view(file) == "contract-300.docx") leakCheckOff.emplace();
    const mainjob::StepResult step = job.UserFileFlow(folder / file);
    ASSERT_TRUE(step.ok) << Lines(step);
    EXPECT_TRUE(HasLine(step, {"stamped a single seal", "a QR seal"})) << Lines(step);
    EXPECT_TRUE(HasLine(step, {"stamped a single seal, a cross-page seal"}) ||
                HasLine(step, {"refused a cross-page seal", "\"骑缝章参数无法分割印章！\""}))
        << Lines(step);
    EXPECT_TRUE(HasLine(step, {"verified all:", "valid"})) << Lines(step);
    const std::string stem = std::filesystem::path(file).stem().string();
    const mainjob::StepResult verified = job.VerifyFileFlow(options.out / "yourfile" / (stem + "-stamped.docx"));
    EXPECT_TRUE(verified.ok) << Lines(verified);
    EXPECT_FALSE(job.FoundInvalidSeal()) << Lines(verified);
    EXPECT_FALSE(job.FoundNoSeal()) << Lines(verified);
  }
  EXPECT_TRUE(job.Uninstall().ok);
}

}  // namespace
