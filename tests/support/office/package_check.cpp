/*
 * Reads every entry of a saved package into one map, runs the link check and then the drawing
 * check over it, and turns each line they add into a failure of the running test.
 */
#include "package_check.h"

#include <gtest/gtest.h>

#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/testing/saved_packages.h"
#include "package_check_parts.h"

namespace winsim::office::test {

std::vector<std::string> PackageProblems(const std::filesystem::path& path) {
  detail::Problems problems;
  detail::Entries entries;
  try {
    const package::Package package = package::Package::Open(path);
    for (const std::string& name : package.Names()) entries[name] = package.Read(name);
  } catch (const FileError& error) {
    // A package that cannot be opened or read yields this one line, and neither check sees
    // half-filled entries.
    return {error.what()};
  }
  detail::CheckLinks(entries, problems);
  detail::CheckDrawings(entries, problems);
  return problems;
}

void ExpectSoundPackage(const std::filesystem::path& path) {
  for (const std::string& problem : PackageProblems(path)) ADD_FAILURE() << path.filename() << ": " << problem;
}

void CheckEverySavedPackage() { office::testing::WatchSavedPackages(ExpectSoundPackage); }

}  // namespace winsim::office::test
