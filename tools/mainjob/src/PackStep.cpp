// The product's package, built by VantrelPack from the modules as
// built, the way a release is made: the add-in and its type library, the
// dialog library with the server client and HTTP client it links, both soft
// USB-key libraries, the device file, the settings file, the pictures and
// the uninstaller, with the setup configuration that registers the add-in.
#include <filesystem>

#include "JobState.h"
#include "Process.h"
#include "StepGuard.h"

namespace mainjob {

namespace {

constexpr const char* kModules[] = {"PAVO18.ocx",      "PAVO18.tlb",          "MVOfficeUILayer.dll",
                                    "Tellwire.dll",    "MovraHttpClient.dll", "mtoken_gm3000_x86.dll",
                                    "SKFAPI30718_x86.dll", "DLV.xml"};

// The settings as shipped: the add-in's own defaults, written out so that a
// deployment can change them in one place.
constexpr char kSealConfig[] =
    "[SealConfig]\r\nAtomizePower=0\r\nIsAcceptRevisions=0\r\nIsLockDocumentAfterSealing=1\r\nIsShowTimeMarker=1\r\n"
    "IsSplitHalf=0\r\nIsSingleSide=1\r\nIsOnePageChildFirst=0\r\nFirstValue=0\r\nOnlineMode=0\r\nInFrontOfText=0\r\n"
    "[EPS]\r\nDataServerIp=\r\nSignServerIp=\r\n";

constexpr char kSetupConfig[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Param>\r\n"
    "  <CompanyName>沃特签章科技</CompanyName>\r\n"
    "  <CompanyUrl>https://www.vantrel.example/</CompanyUrl>\r\n"
    "  <ProductName>Sorvik签章Office插件</ProductName>\r\n"
    "  <Version>1.0.0.2</Version>\r\n"
    "  <RegisterDLL>\r\n    <Item name=\"DLL1\">PAVO18.ocx</Item>\r\n  </RegisterDLL>\r\n"
    "  <ShowMenu>\r\n    <Item name=\"卸载\">VantrelUnInstall.exe</Item>\r\n  </ShowMenu>\r\n"
    "</Param>\r\n";

constexpr char kLicence[] =
    "最终用户许可协议\n\n请您在安装本软件之前仔细阅读本协议。\n"
    "一旦安装、复制或使用本软件，即表示您同意接受本协议各项条款的约束。\n";

}  // namespace

StepResult MainJob::Pack() {
  return GuardStep("pack", [&](StepResult& result) {
    State& s = *state_;
    const std::filesystem::path product = s.options.work / "product";
    std::filesystem::remove_all(product);
    std::filesystem::create_directories(product / "Resources");
    for (const char* module : kModules) {
      Expect(std::filesystem::is_regular_file(s.options.bin / module),
             std::string("the build has no ") + module + " in " + s.options.bin.string());
      std::filesystem::copy_file(s.options.bin / module, product / module);
    }
    std::filesystem::copy(s.options.bin / "Resources", product / "Resources", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(s.options.bin / "VantrelUnInstall", product / "VantrelUnInstall.exe");
    WriteText(product / "seal_config.ini", kSealConfig);
    WriteText(s.options.work / "SetupCfg-source.xml", kSetupConfig);
    WriteText(s.options.work / "licence.txt", kLicence);

    std::filesystem::copy_file(s.options.bin / "VantrelInstall", s.dist / "VantrelInstall",
                               std::filesystem::copy_options::overwrite_existing);
    const ProcessRun pack =
        RunProcess(s.options.bin / "VantrelPack",
                   {(s.dist / "VantrelInstall.pkg").string(), "--config", (s.options.work / "SetupCfg-source.xml").string(),
                    "--licence-text", (s.options.work / "licence.txt").string(), "--part", product.string()},
                   s.options.work, s.runs / "pack-stderr.txt");
    Expect(pack.code == 0, "VantrelPack ended with " + std::to_string(pack.code) + ": " + pack.errors);
    const auto size = std::filesystem::file_size(s.dist / "VantrelInstall.pkg");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(product)) files += entry.is_regular_file();
    result.summary.push_back("VantrelPack built the package: " + std::to_string(files) + " files, " +
                             std::to_string(size / 1024) + " KiB, beside the installer in " + s.dist.string());
  });
}

}  // namespace mainjob
