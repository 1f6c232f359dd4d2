#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packer/PackageWriter.h"
#include "packer/ZipWriter.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  const fs::path dir = winsim::testing::Sandbox() / "scratch";
  fs::create_directories(dir);
  return dir / name;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::int32_t Word(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

TEST(PackageWriter, LayoutOfTableAndOverlay) {
  const fs::path a = Scratch("a.zip");
  const fs::path b = Scratch("b.zip");
  std::ofstream(a, std::ios::binary) << "PK-first";
  std::ofstream(b, std::ios::binary) << "PK-second-part";
  packer::PackageInput input{"licence", "<Param/>", {a.string(), b.string()}};
  std::string error;
  ASSERT_TRUE(packer::WritePackage(Scratch("p.pkg").string(), input, error)) << error;
  const std::string bytes = Read(Scratch("p.pkg"));
  EXPECT_EQ(bytes.substr(0, 2), "MZ");
  EXPECT_EQ(Word(bytes, 60), 128);
  const std::int32_t expected[] = {100, 128, 101, 7, 102, 8, 103, 2, 8, 14};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Word(bytes, 64 + 4 * i), expected[i]) << i;
  EXPECT_EQ(bytes.substr(128), std::string("licence<Param/>PK-firstPK-second-part") + std::string(5, '\0'));
}

TEST(PackageWriter, AtMostEightParts) {
  const fs::path part = Scratch("x.zip");
  std::ofstream(part) << "x";
  packer::PackageInput input;
  input.partFiles.assign(9, part.string());
  std::string error;
  EXPECT_FALSE(packer::WritePackage(Scratch("nine.pkg").string(), input, error));
  input.partFiles.resize(8);
  EXPECT_TRUE(packer::WritePackage(Scratch("eight.pkg").string(), input, error)) << error;
}

TEST(PackageWriter, LicenceFromUtf8IsGbkWithCrLf) {
  EXPECT_EQ(packer::LicenceFromUtf8("许可\n第二行\r\n"), std::string("\xD0\xED\xBF\xC9\r\n\xB5\xDA\xB6\xFE\xD0\xD0\r\n"));
}

TEST(ZipFolder, FoldersComeFirstWithAttribute16AndRandomDataIsStored) {
  const fs::path root = Scratch("product");
  fs::create_directories(root / "Resources/img");
  std::ofstream(root / "Resources/img/a.txt") << std::string(20000, 'a');
  std::string noise(200000, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
  std::ofstream(root / "noise.bin", std::ios::binary) << noise;
  std::string error;
  ASSERT_TRUE(packer::ZipFolder(root.string(), Scratch("product.zip").string(), error)) << error;

  unzFile zip = unzOpen64(Scratch("product.zip").c_str());
  ASSERT_NE(zip, nullptr);
  std::vector<std::pair<std::string, unz_file_info64>> entries;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[260];
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    entries.emplace_back(name, info);
  }
  unzClose(zip);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, "Resources/");
  EXPECT_EQ(entries[0].second.external_fa, 16u);
  EXPECT_EQ(entries[1].first, "Resources/img/");
  EXPECT_EQ(entries[2].first, "Resources/img/a.txt");
  EXPECT_EQ(entries[2].second.compression_method, 8u);
  EXPECT_NE(entries[2].second.flag & (1u << 11), 0u);
  EXPECT_EQ(entries[3].first, "noise.bin");
  EXPECT_EQ(entries[3].second.compression_method, 0u);
}

}  // namespace

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "setup/EntryName.h"

extern char** environ;

namespace {

// The packer's exit status; its standard error goes to `errors` when given.
int RunPacker(std::vector<std::string> args, const fs::path& errors = {}) {
  args.insert(args.begin(), VANTREL_PACK_PROGRAM);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errors.empty()) posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The packer run on one folder with a small configuration and licence.
int PackFolder(const fs::path& out, const fs::path& root, const fs::path& errors = {}) {
  std::ofstream(Scratch("cfg.xml"), std::ios::binary) << "\xEF\xBB\xBF<Param/>";
  std::ofstream(Scratch("licence.txt")) << "许可\n";
  return RunPacker({out.string(), "--config", Scratch("cfg.xml").string(), "--licence-text",
                    Scratch("licence.txt").string(), "--part", root.string()},
                   errors);
}

TEST(VantrelPack, BuildsAPackageFromAFolderAndAConfiguration) {
  const fs::path root = Scratch("cli-product");
  fs::create_directories(root / "Resources");
  std::ofstream(root / "Resources/a.txt") << "a";
  std::ofstream(root / "PAVO18.ocx") << "ocx";
  std::ofstream(Scratch("cfg.xml"), std::ios::binary) << "\xEF\xBB\xBF<Param/>";
  std::ofstream(Scratch("licence.txt")) << "许可\n";
  const fs::path out = Scratch("VantrelInstall.pkg");
  ASSERT_EQ(RunPacker({out.string(), "--config", Scratch("cfg.xml").string(), "--licence-text",
                       Scratch("licence.txt").string(), "--part", root.string()}),
            0);
  const std::string bytes = Read(out);
  EXPECT_EQ(Word(bytes, 76), 6);   // "许可\r\n" in GBK
  EXPECT_EQ(Word(bytes, 84), 11);  // the configuration with its byte order mark
  EXPECT_EQ(Word(bytes, 92), 1);
  EXPECT_EQ(bytes.substr(128 + 6 + 11, 2), "PK");
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), 128 + 6 + 11 + Word(bytes, 96) + 5);
  EXPECT_FALSE(fs::exists(out.string() + ".part0.zip"));
  EXPECT_NE(RunPacker({out.string(), "--bogus", "x"}), 0);
  EXPECT_NE(RunPacker({out.string(), "--config", Scratch("absent.xml").string()}), 0);
}

// A link in the folder would be packed as whatever it points at, under a
// name that climbs out of the install folder ("../../etc/hostname"): the
// packer refuses it, says which, and writes no package.
TEST(VantrelPack, RefusesALinkInTheFolder) {
  const fs::path outside = Scratch("outside");
  fs::create_directories(outside / "folder");
  std::ofstream(outside / "secret.txt") << "not the product's";
  std::ofstream(outside / "folder/inner.txt") << "nor this";
  const struct {
    const char* what;
    const char* link;  // below the product folder
    fs::path target;
  } cases[] = {
      {"a file outside", "Resources/hostname", outside / "secret.txt"},
      {"a folder outside", "Resources/more", outside / "folder"},
      {"a file inside", "again.ocx", "PAVO18.ocx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = Scratch(std::string("linked-product-") + c.link[0]);
    fs::remove_all(root);
    fs::create_directories(root / "Resources");
    std::ofstream(root / "PAVO18.ocx") << "ocx";
    if (fs::is_directory(c.target))
      fs::create_directory_symlink(c.target, root / c.link);
    else
      fs::create_symlink(c.target, root / c.link);
    const fs::path out = Scratch("linked.pkg");
    fs::remove(out);
    const fs::path errors = Scratch("linked-errors.txt");
    EXPECT_NE(PackFolder(out, root, errors), 0);
    EXPECT_NE(Read(errors).find((root / c.link).string() + " is a link"), std::string::npos) << Read(errors);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".part0.zip"));

    std::string error;
    EXPECT_FALSE(packer::ZipFolder(root.string(), Scratch("linked.zip").string(), error));
    EXPECT_NE(error.find(" is a link"), std::string::npos) << error;
  }
}

// What the installer would refuse, the packer refuses first: names Windows
// reads as a place outside the install folder, a device or another name.
// It says which file and why, and writes no package.
TEST(VantrelPack, RefusesNamesTheInstallerRefuses) {
  const struct {
    const char* file;  // below the product folder, as Linux spells it
    const char* reason;
  } cases[] = {
      {"..\\evil.txt", "backslash"},
      {"C:\\Windows\\evil.txt", "backslash"},
      {"C:evil.txt", "drive"},
      {"Resources/CON", "device"},
      {"nul.txt", "device"},
      {"COM1.log", "device"},
      {"lpt1", "device"},
      {"trail.", "dot or a space"},
      {"space ", "dot or a space"},
      {"Resources/a?.png", "character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path root = Scratch("windows-names");
    fs::remove_all(root);
    fs::create_directories(root / "Resources");
    std::ofstream(root / "PAVO18.ocx") << "ocx";
    std::ofstream(root / c.file) << "elsewhere";
    const fs::path out = Scratch("windows.pkg");
    fs::remove(out);
    const fs::path errors = Scratch("windows-errors.txt");
    EXPECT_NE(PackFolder(out, root, errors), 0);
    EXPECT_NE(Read(errors).find((root / c.file).string() + ": "), std::string::npos) << Read(errors);
    EXPECT_NE(Read(errors).find(c.reason), std::string::npos) << Read(errors);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".part0.zip"));
  }
  // Names that only look like the refused ones are packed.
  const fs::path root = Scratch("lookalikes");
  fs::create_directories(root);
  for (const char* file : {"CONFIG.ini", "console.txt", "COM10.txt", "lpt.dll", "a.b.c", "名字.txt"})
    std::ofstream(root / file) << file;
  EXPECT_EQ(PackFolder(Scratch("lookalikes.pkg"), root), 0);
}

// One part holds at most what the installer's reader counts (65,534 entries
// without a ZIP64 end record, which the writer cannot make) and files below
// 4 GiB; both are refused before anything is packed.
TEST(VantrelPack, RefusesMoreEntriesOrBiggerFilesThanTheInstallerTakes) {
  const auto pack = [](const fs::path& root, const fs::path& errors) {
    return PackFolder(Scratch("limits.pkg"), root, errors);
  };
  const fs::path many = Scratch("many");
  fs::create_directories(many);
  for (std::uint64_t i = 0; i <= setup::kMaxPartEntries; ++i) {
    const int fd = open((many / std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  EXPECT_NE(pack(many, Scratch("many-errors.txt")), 0);
  EXPECT_NE(Read(Scratch("many-errors.txt")).find("65535 files and folders"), std::string::npos)
      << Read(Scratch("many-errors.txt"));
  EXPECT_FALSE(fs::exists(Scratch("limits.pkg")));

  // Sparse: 4 GiB that costs no disk, refused by its size before it is read.
  const fs::path big = Scratch("big");
  fs::create_directories(big);
  std::ofstream(big / "small.txt") << "small";
  {
    std::ofstream(big / "huge.bin") << "";
  }
  fs::resize_file(big / "huge.bin", std::uintmax_t{1} << 32);
  EXPECT_NE(pack(big, Scratch("big-errors.txt")), 0);
  EXPECT_NE(Read(Scratch("big-errors.txt")).find((big / "huge.bin").string() + " has 4294967296 bytes"),
            std::string::npos)
      << Read(Scratch("big-errors.txt"));
  EXPECT_FALSE(fs::exists(Scratch("limits.pkg")));
}

// The limits are the part's, and the one below them packs.
TEST(ZipFolder, LimitsOfOnePart) {
  const fs::path root = Scratch("limited");
  fs::create_directories(root / "Resources");
  std::ofstream(root / "Resources/a.txt") << "12345";
  std::ofstream(root / "b.txt") << "1234";
  std::string error;
  EXPECT_FALSE(packer::ZipFolder(root.string(), Scratch("limited.zip").string(), error, 6, {2, 100}));
  EXPECT_NE(error.find("3 files and folders"), std::string::npos) << error;
  EXPECT_FALSE(packer::ZipFolder(root.string(), Scratch("limited.zip").string(), error, 6, {3, 4}));
  EXPECT_NE(error.find("a.txt has 5 bytes"), std::string::npos) << error;
  EXPECT_TRUE(packer::ZipFolder(root.string(), Scratch("limited.zip").string(), error, 6, {3, 5})) << error;
}

}  // namespace
