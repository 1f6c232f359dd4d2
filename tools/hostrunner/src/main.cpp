// hostrunner: plays Word, WPS Writer, Excel or ET, as the executable's name
// says (built as WINWORD.EXE, WPS.EXE, EXCEL.EXE and ET.EXE), in the
// simulated machine of WINSIM_ROOT.
//
//   WINWORD.EXE [--version 16.0] [--file-version 16,0,4266,1001] [--no-addins]
//               [--report <file>] <command file>
//
// The host starts as Office does (add-ins from the registry), plays the
// command file (see Commands.h) and writes the report as JSON lines. Exit
// status: 0 when the commands ran to the end, the host quit, or an add-in
// ended the process with ExitProcess(0); 2 when a command failed (the
// report names the line); 3 when the command file is unreadable.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "Report.h"
#include "VersionResource.h"
#include "office/testing/host_testing.h"
#include "winsim/machine.h"
#include "winsim/process_exit.h"
#include "winsim/testing.h"

namespace {

using winsim::office::HostKind;

struct Options {
  std::u16string version = u"16.0";
  std::string fileVersion;
  bool loadAddins = true;
  std::filesystem::path report;
  std::filesystem::path commands;
  bool writeVersionOnly = false;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "hostrunner: %s\nusage: WINWORD.EXE|EXCEL.EXE|WPS.EXE|ET.EXE [--version 16.0] "
               "[--file-version 16,0,4266,1001] [--no-addins] [--report <file>] <command file>\n",
               problem.c_str());
  return 3;
}

std::filesystem::path Self(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : self;
}

std::filesystem::path Artifacts(const std::filesystem::path& self) {
  if (const char* set = std::getenv("WINSIM_ARTIFACTS"); set != nullptr && *set != '\0') return set;
  return self.parent_path().parent_path() / "artifacts";
}

Json::Value ParseDump(const std::string& text) {
  Json::Value dump;
  if (!Json::Reader().parse(text, dump)) dump = text;
  return dump;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path self = Self(argv[0]);
  const std::optional<HostKind> kind = winsim::office::KindFromExecutable(winsim::Utf8ToUtf16(self.filename().string()));
  if (!kind) return Usage("the executable's name tells no host: " + self.filename().string());

  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (arg == "--version") options.version = winsim::Utf8ToUtf16(value());
    else if (arg == "--file-version") options.fileVersion = value();
    else if (arg == "--no-addins") options.loadAddins = false;
    else if (arg == "--report") options.report = value();
    else if (arg == "--write-version-resource") options.writeVersionOnly = true;
    else if (options.commands.empty()) options.commands = arg;
    else return Usage("one command file only");
  }
  if (options.writeVersionOnly || !options.fileVersion.empty()) {
    const std::string fileVersion = options.fileVersion.empty() ? hostrunner::kDefaultFileVersion : options.fileVersion;
    if (!hostrunner::WriteVersionResource(self, *kind, fileVersion)) return Usage("bad --file-version " + fileVersion);
    if (options.writeVersionOnly) return 0;
  }
  if (options.commands.empty()) return Usage("no command file");

  std::ifstream in(options.commands);
  hostrunner::Report report(options.report);
  if (!in) {
    Json::Value line;
    line["type"] = "end";
    line["status"] = 3;
    line["error"] = "the command file cannot be read: " + options.commands.string();
    report.Write(line);
    return 3;
  }
  std::vector<std::string> lines;
  for (std::string text; std::getline(in, text);) lines.push_back(text);

  // The clock stands still except in "wait", so a run is the same every time.
  winsim::testing::SetTickCount(1'000'000);
  winsim::testing::SetPerformanceCounter(1'000'000 * (winsim::testing::kPerformanceFrequency / 1000));

  Json::Value start;
  start["type"] = "start";
  start["host"] = winsim::Utf16ToUtf8(winsim::office::HostName(*kind));
  start["version"] = winsim::Utf16ToUtf8(options.version);
  start["machine"] = winsim::MachineRoot().string();
  report.Write(start);

  std::unique_ptr<winsim::office::Host> host = winsim::office::testing::CreateHost(*kind, options.version, options.loadAddins);
  for (const winsim::office::AddinStep& step : host->AddinSteps()) {
    Json::Value line;
    line["type"] = "addin";
    line["progId"] = winsim::Utf16ToUtf8(step.progId);
    line["step"] = step.step;
    line["result"] = hostrunner::HresultText(step.result);
    report.Write(line);
  }
  report.WriteWhatHappened();

  // An add-in may end the process itself: the report still gets its end.
  winsim::office::Host* running = host.get();
  const int exitHook = winsim::AtProcessExit([&report, running](UINT code) {
    report.WriteWhatHappened();
    Json::Value line;
    line["type"] = "end";
    line["status"] = static_cast<int>(code);
    line["exitProcess"] = true;
    line["dump"] = ParseDump(running->Dump());
    report.Write(line);
  });

  hostrunner::Commands commands(*host, Artifacts(self));
  int status = 0;
  for (std::size_t n = 0; n < lines.size() && !host->HasQuit(); ++n) {
    const hostrunner::CommandResult result = commands.Run(lines[n]);
    winsim::testing::PumpMessages();
    Json::Value line;
    line["type"] = "command";
    line["line"] = static_cast<int>(n + 1);
    line["text"] = lines[n];
    line["ok"] = result.ok;
    line["result"] = hostrunner::HresultText(result.hr);
    if (!result.message.empty()) line["message"] = result.message;
    report.Write(line);
    report.WriteWhatHappened();
    if (!result.ok) {
      status = 2;
      break;
    }
  }
  winsim::RemoveAtProcessExit(exitHook);
  Json::Value end;
  end["type"] = "end";
  end["status"] = status;
  end["quit"] = host->HasQuit();
  const std::filesystem::path faces = Artifacts(self) / "host-faces";
  std::filesystem::create_directories(faces);
  end["dump"] = ParseDump(host->Dump(&faces));
  report.Write(end);
  return status;
}
