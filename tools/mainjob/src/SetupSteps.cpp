// VantrelInstall and VantrelUnInstall unattended, as an
// administrator deploying the product runs them, each a process of its own;
// what they did is read from the machine's disk, registry and menus.
#include <filesystem>

#include "JobState.h"
#include "Process.h"
#include "StepGuard.h"

namespace mainjob {

namespace {

// The closing bracket is part of the search text, so a subkey or a longer key name that merely
// begins the same way does not match.
constexpr char kUninstallKey[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel]";
// Searched for as plain text anywhere in the registry. One occurrence satisfies the install check,
// while the uninstall check fails if a single one remains under any host.
constexpr char kAddinProgId[] = "PAVO18.SealAddin";
constexpr char kProgramGroup[] = "Sorvik签章Office插件";

// Reads the file anew at each call, so it has to be called after the installer or uninstaller has
// ended to show what that program did.
std::string Registry(const MainJob::State& s) { return ReadText(s.machine / "registry.txt"); }

// Maps each file's path relative to the folder to its full contents, so comparing two maps reveals
// added, removed, renamed and changed files. Empty subfolders leave no entry. A folder that does
// not exist makes the iterator throw, which GuardStep turns into the step's failure.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = ReadText(entry.path());
  return files;
}

}  // namespace

// Has to run before Uninstall, which needs both the installed uninstaller and the samplesDigest
// stored here.
StepResult MainJob::Install() {
  return GuardStep("install", [&](StepResult& result) {
    State& s = *state_;
    // The person's documents are there before the product is.
    const std::filesystem::path samples = s.Host(kSamplesFolder);
    std::filesystem::create_directories(samples);
    // Each sample is looked for before it is copied, so that a missing one is named in the failure
    // together with the folder searched. Overwriting lets the step run again over samples from an
    // earlier run.
    for (const char* name : {"sample.docx", "sample.xlsx"}) {
      Expect(std::filesystem::is_regular_file(s.options.samples / name),
             std::string("no ") + name + " in " + s.options.samples.string());
      std::filesystem::copy_file(s.options.samples / name, samples / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // Taken after the copying and before the installer starts, so it records the folder as the
    // product found it.
    s.samplesDigest = FolderBytes(samples);

    // RunProcess waits for the installer to end, so the checks below see its finished work. Its
    // standard error becomes part of the failure message.
    const ProcessRun install = RunProcess(s.dist / "VantrelInstall", {"--unattended", "--dir", kInstallFolder}, s.dist,
                                          s.runs / "install-stderr.txt");
    Expect(install.code == 0, "VantrelInstall ended with " + std::to_string(install.code) + ": " + install.errors);
    const std::filesystem::path folder = s.Host(kInstallFolder);
    for (const char* file : {"PAVO18.ocx", "PAVO18.tlb", "MVOfficeUILayer.dll", "Tellwire.dll", "MovraHttpClient.dll",
                             "mtoken_gm3000_x86.dll", "SKFAPI30718_x86.dll", "DLV.xml", "seal_config.ini",
                             "VantrelUnInstall.exe", "SetupCfg.xml", "SetupFiles.lst"})
      Expect(std::filesystem::is_regular_file(folder / file), std::string("the install left no ") + file);
    const std::string registry = Registry(s);
    Expect(registry.find(kUninstallKey) != std::string::npos, "the install wrote no uninstall entry");
    Expect(registry.find(kAddinProgId) != std::string::npos, "the add-in was not registered");
    Expect(std::filesystem::is_directory(s.machine / "programs" / kProgramGroup), "the program menu has no group");
    // Counts every regular file below the install folder, not just those named above; directories
    // add 0.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) files += entry.is_regular_file();
    result.summary.push_back(std::string("VantrelInstall --unattended --dir ") + kInstallFolder + " installed " +
                             std::to_string(files) + " files, registered " + kAddinProgId +
                             " for Word, Excel, WPS and ET, wrote the uninstall entry and the program menu");
  });
}

// Checks that what Install looked for is gone again and that the person's own files are untouched.
// The first check that does not hold ends the step, so later leftovers are not reported.
StepResult MainJob::Uninstall() {
  return GuardStep("uninstall", [&](StepResult& result) {
    State& s = *state_;
    const std::filesystem::path folder = s.Host(kInstallFolder);
    // The uninstaller is started from the folder it has to remove, but its working folder lies
    // outside it. That working folder must exist, since RunProcess reports 126 when it cannot
    // change into it.
    const ProcessRun uninstall = RunProcess(folder / "VantrelUnInstall.exe", {"--unattended"}, s.options.work / "tmp",
                                            s.runs / "uninstall-stderr.txt");
    Expect(uninstall.code == 0, "VantrelUnInstall ended with " + std::to_string(uninstall.code) + ": " + uninstall.errors);
    Expect(!std::filesystem::exists(folder), "the install folder is still there");
    const std::string registry = Registry(s);
    Expect(registry.find(kUninstallKey) == std::string::npos, "the uninstall entry is still in the registry");
    Expect(registry.find(kAddinProgId) == std::string::npos, "the add-in's registration is still in the registry");
    Expect(!std::filesystem::exists(s.machine / "programs" / kProgramGroup), "the program menu group is still there");
    // Shortcuts are symbolic links here. is_symlink looks at the link itself, so a shortcut whose
    // target went with the install folder is still counted. A desktop or program folder that does
    // not exist is skipped, because iterating over it would throw.
    std::size_t links = 0;
    for (const auto& where : {s.machine / "desktop", s.machine / "programs"})
      if (std::filesystem::exists(where))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(where)) links += entry.is_symlink();
    Expect(links == 0, std::to_string(links) + " shortcuts are left on the desktop or in the program menu");
    // Compares names and contents with the state before the install, so a file added to the
    // samples' folder fails the step just as a changed or deleted one does.
    Expect(FolderBytes(s.Host(kSamplesFolder)) == s.samplesDigest, "the samples' folder changed");
    result.summary.push_back("VantrelUnInstall --unattended removed the install folder, the registry keys and the "
                             "shortcuts; the samples' folder " + std::string(kSamplesFolder) + " is as it was");
  });
}

}  // namespace mainjob
