// VantrelPack: builds an installer package file from a configuration, a
// licence and one or more folders (one ZIP part each).
//
//   VantrelPack OUT.pkg --config SetupCfg-source.xml (--licence FILE | --licence-text UTF8FILE)
//               --part FOLDER [--part FOLDER ...] [--level 0-9]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packer/PackageWriter.h"
#include "packer/ZipWriter.h"

namespace {

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: VantrelPack OUT.pkg --config FILE (--licence FILE | --licence-text UTF8FILE) "
               "--part FOLDER [--part FOLDER ...] [--level 0-9]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string output = argv[1];
  packer::PackageInput input;
  std::vector<std::string> folders;
  int level = 6;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (option == "--config") {
      if (!ReadAll(value, input.config)) return std::fprintf(stderr, "cannot read %s\n", value.c_str()), 1;
    } else if (option == "--licence") {
      if (!ReadAll(value, input.licence)) return std::fprintf(stderr, "cannot read %s\n", value.c_str()), 1;
    } else if (option == "--licence-text") {
      std::string text;
      if (!ReadAll(value, text)) return std::fprintf(stderr, "cannot read %s\n", value.c_str()), 1;
      input.licence = packer::LicenceFromUtf8(text);
    } else if (option == "--part") {
      folders.push_back(value);
    } else if (option == "--level") {
      level = std::atoi(value.c_str());
    } else {
      return Usage();
    }
  }
  namespace fs = std::filesystem;
  std::vector<std::string> temporaries;
  int status = 0;
  std::string error;
  for (std::size_t i = 0; i < folders.size() && status == 0; ++i) {
    const std::string zip = output + ".part" + std::to_string(i) + ".zip";
    temporaries.push_back(zip);
    if (!packer::ZipFolder(folders[i], zip, error, level)) {
      std::fprintf(stderr, "VantrelPack: cannot pack %s: %s\n", folders[i].c_str(), error.c_str());
      status = 1;
    }
    input.partFiles.push_back(zip);
  }
  if (status == 0 && !packer::WritePackage(output, input, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    status = 1;
  }
  for (const auto& file : temporaries) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
  return status;
}
