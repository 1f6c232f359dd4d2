/*
 * Builds small ZIP archives in the sandbox's scratch folder, makes setup packages out of them, and
 * hands both back as pairs of file name and bytes. Each archive builder writes a file and returns
 * its path; the public functions read that file into memory, so a later build under the same name
 * may overwrite it. The sandbox and its scratch folder must exist before either public function
 * runs.
 */
#include "SetupSeeds.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "SetupTestSupport.h"
#include "packer/ZipWriter.h"

namespace setupfuzz {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ZipPath(const char* name) { return (winsim::fuzz::Sandbox() / "scratch" / name).string(); }

std::string Product() {
  const std::string path = ZipPath("product.zip");
  packer::ZipWriter zip;
  zip.open(path);
  zip.addFolder("Resources/");
  zip.addFolder("Resources/img/");
  zip.addFile("Resources/img/a.png", std::string(300, 'p'));
  zip.addFile("DLV.xml", "<?xml version=\"1.0\"?><DLV/>", 0);
  zip.addFile("config.ini", "[Config]\r\nServer=127.0.0.1\r\n");
  // Two three-byte UTF-8 characters before the extension, so the seeds include an entry name
  // outside ASCII.
  zip.addFile("\xE7\xAD\xBE\xE7\xAB\xA0.txt", "seal");
  zip.close();
  return path;
}

std::string Escaping() {
  const std::string path = ZipPath("escaping.zip");
  packer::ZipWriter zip;
  zip.open(path);
  zip.addFolder("bin/", 0x10);
  zip.addFolder("odd/", 0x30);
  // The leading ../ points one level above the folder the archive is unpacked into, the case
  // ZipFuzz's check of the parent folder watches for.
  zip.addFile("../outside.txt", "x");
  zip.close();
  return path;
}

std::string Empty() {
  const std::string path = ZipPath("empty.zip");
  packer::ZipWriter zip;
  zip.open(path);
  zip.close();
  return path;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SampleZips() {
  return {{"product.zip", ReadAll(Product())}, {"escaping.zip", ReadAll(Escaping())}, {"empty.zip", ReadAll(Empty())}};
}

std::vector<std::pair<std::string, std::string>> SamplePackages() {
  std::vector<std::pair<std::string, std::string>> packages;
  const auto build = [&](const char* name, const QStringList& parts) {
    const QString path = setuptest::BuildPackageFromParts(setuptest::Scratch(QString::fromUtf8(name)), parts,
                                                          setuptest::ShippedConfig());
    packages.emplace_back(name, ReadAll(path.toStdString()));
  };
  build("one-part.pkg", {QString::fromStdString(Product())});
  // Product() runs again here and rewrites product.zip; the first package has already been built
  // and read by then.
  build("two-parts.pkg", {QString::fromStdString(Product()), QString::fromStdString(Empty())});
  build("no-parts.pkg", {});
  return packages;
}

}  // namespace setupfuzz
