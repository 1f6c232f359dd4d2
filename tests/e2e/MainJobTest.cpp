// The main job on a fresh machine of its own: every step must do what it
// should, and what a person looks at afterwards must be there. A person's own
// file is stamped as a copy and never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

}  // namespace
