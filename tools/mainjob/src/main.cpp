// mainjob: the product's main job on a fresh simulated machine.
//
//   mainjob [--out DIR] [--work DIR] [--samples DIR] [--file PATH.docx|PATH.xlsx | --verify PATH.docx|PATH.xlsx]
//
// Without --file: pack, install, seal server, USB key, the Word and the Excel
// flows (stamp, verify, tamper, verify, undo), the logs, uninstall. With
// --file: the first steps and stamping on a copy of that file; the file itself
// is never written. With --verify: install, verify every seal of a copy of a
// stamped document in its host (each seal's name, code and verdict), uninstall.
// Prints what happened at each step in plain words; the exit status is 0 when
// every step did what it should (and, with --verify, every seal is valid), 4
// when a verified seal is invalid, 5 when the document to verify holds no
// seal, 1 when a step did not do what it should (its name and what was wrong
// are printed), 2 for a bad command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "mainjob/MainJob.h"

namespace {

std::filesystem::path Self() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

void Print(const mainjob::StepResult& step) {
  std::printf("%s %s\n", step.ok ? "[ok]    " : "[FAILED]", step.name.c_str());
  for (const std::string& line : step.summary) std::printf("         %s\n", line.c_str());
  if (!step.ok) std::printf("         what was wrong: %s\n", step.failure.c_str());
  std::fflush(stdout);
}

int Usage() {
  std::fputs("usage: mainjob [--out DIR] [--work DIR] [--samples DIR] "
             "[--file PATH.docx|PATH.xlsx | --verify PATH.docx|PATH.xlsx]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  mainjob::JobOptions options;
  options.bin = Self().parent_path();
  options.samples = MAINJOB_SAMPLES_DIR;
  options.out = options.bin.parent_path() / "demo-output";
  options.work = options.bin.parent_path() / "demo-work";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--out") options.out = value;
    else if (arg == "--work") options.work = value;
    else if (arg == "--samples") options.samples = value;
    else if (arg == "--file" || arg == "--verify") {
      if (!options.userFile.empty()) return Usage();
      options.userFile = std::filesystem::absolute(value);
      options.verify = arg == "--verify";
    } else return Usage();
  }
  if (!options.userFile.empty()) {
    const std::string extension = options.userFile.extension().string();
    if (extension != ".docx" && extension != ".xlsx") return Usage();
    if (!std::filesystem::is_regular_file(options.userFile)) {
      std::fprintf(stderr, "mainjob: no file %s\n", options.userFile.c_str());
      return 2;
    }
  }
  mainjob::MainJob job(options);
  const bool done = options.userFile.empty() ? job.RunAll(&Print)
                    : options.verify         ? job.RunVerifyFile(&Print)
                                             : job.RunUserFile(&Print);
  std::printf("\n%s\n", done ? "The main job did what it should at every step."
                             : "The main job stopped at the step marked FAILED above.");
  const bool invalid = done && options.verify && job.FoundInvalidSeal();
  const bool noSeal = done && options.verify && job.FoundNoSeal();
  if (invalid) std::printf("A seal of %s is invalid.\n", options.userFile.c_str());
  if (noSeal) std::printf("No seal was found on %s: nothing on it could be verified.\n", options.userFile.c_str());
  std::printf("What it left for you to look at is in %s\n", std::filesystem::absolute(options.out).c_str());
  return !done ? 1 : invalid ? 4 : noSeal ? 5 : 0;
}
