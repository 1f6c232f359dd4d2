// mainjob --verify as a receiver's script runs it: one run of the program
// per document received, the verdict read from its exit status alone. A
// document whose seals were all dropped on the way, or that never had one,
// must not pass for one whose seals hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "mainjob/MainJob.h"
#include "test_environment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output
};

// `mainjob --verify file` on a machine of its own.
ProgramRun VerifyWithTheProgram(const fs::path& file, const std::string& name) {
  const fs::path sandbox = winsim::testing::Sandbox();
  const fs::path output = sandbox / (name + "-stdout.txt");
  std::vector<std::string> args = {MAINJOB_PROGRAM,
                                   "--out",
                                   (sandbox / (name + "-out")).string(),
                                   "--work",
                                   (sandbox / (name + "-work")).string(),
                                   "--samples",
                                   MAINJOB_SAMPLES_DIR,
                                   "--verify",
                                   file.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProgramRun run;
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = Bytes(output);
  return run;
}

void Keep(const mainjob::StepResult&) {}

TEST(VerifyStatus, ValidInvalidNoSealAndFailureEachHaveTheirOwn) {
  // The price list stamped on the sender's machine.
  const fs::path sandbox = winsim::testing::Sandbox();
  mainjob::JobOptions options;
  options.bin = MAINJOB_BIN;
  options.samples = MAINJOB_SAMPLES_DIR;
  options.work = sandbox / "sender-work";
  options.out = sandbox / "sender-out";
  options.userFile = fs::path(MAINJOB_SAMPLES_DIR) / "sample.xlsx";
  mainjob::MainJob sender(options);
  ASSERT_TRUE(sender.RunUserFile(&Keep));
  const fs::path received = sandbox / "received";
  fs::create_directories(received);
  const fs::path stamped = received / "pricelist.xlsx";
  fs::copy_file(options.out / "yourfile" / "sample-stamped.xlsx", stamped);

  // Changed on the way: the total, in the saved sheet.
  const fs::path changed = received / "pricelist-changed.xlsx";
  const std::string command = "/usr/bin/python3 " + Quoted(MAINJOB_REPLACE_SCRIPT) + " " + Quoted(stamped.string()) +
                              " " + Quoted(changed.string()) + " xl/worksheets/sheet1.xml '<v>23800</v>' '<v>23801</v>'";
  ASSERT_EQ(0, std::system(command.c_str()));
  // Re-saved by a program that drops the seal records, or empties their
  // text: the seal pictures stay on the sheet, and nobody can verify them.
  const fs::path strip = fs::path(MAINJOB_FIXTURES) / "strip_seal_records.py";
  const fs::path dropped = received / "pricelist-records-dropped.xlsx";
  const fs::path emptied = received / "pricelist-records-emptied.xlsx";
  for (const auto& [copy, mode] : {std::pair{dropped, "drop"}, std::pair{emptied, "empty"}}) {
    const std::string strip_command = "/usr/bin/python3 " + Quoted(strip.string()) + " " + Quoted(stamped.string()) +
                                      " " + Quoted(copy.string()) + " " + mode;
    ASSERT_EQ(0, std::system(strip_command.c_str())) << mode;
  }
  // Cut short on the way: no workbook any more.
  const fs::path damaged = received / "pricelist-damaged.xlsx";
  const std::string bytes = Bytes(stamped);
  std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // Protected with a password on the way: Office keeps it in an OLE
  // compound file, which the host refuses with that reason.
  const fs::path encrypted = received / "pricelist-encrypted.xlsx";
  std::ofstream(encrypted, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)
                                             << std::string(4088, '\0');

  const struct {
    const char* what;
    fs::path file;
    int status;
    const char* says;
  } rows[] = {
      {"stamped", stamped, 0, "every seal of the document is valid"},
      {"changed", changed, 4, "is invalid."},
      {"unsealed", fs::path(MAINJOB_SAMPLES_DIR) / "sample.xlsx", 5, "No seal was found on"},
      {"records dropped", dropped, 4, "a seal picture without its record"},
      {"records emptied", emptied, 4, "the record of seal 1 cannot be read"},
      {"damaged", damaged, 1, "The main job stopped at the step marked FAILED above."},
      {"encrypted", encrypted, 1, "an encrypted package (protected with a password)"},
  };
  for (const auto& row : rows) {
    const ProgramRun run = VerifyWithTheProgram(row.file, row.what);
    EXPECT_EQ(row.status, run.status) << row.what << "\n" << run.output;
    EXPECT_NE(std::string::npos, run.output.find(row.says)) << row.what << "\n" << run.output;
  }
}

}  // namespace
