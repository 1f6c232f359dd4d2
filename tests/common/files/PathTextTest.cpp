/*
 * Checks the path helpers that only rework text, through tables of input and expected output that
 * need no file on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/files/FileHelpers.h"

namespace {

TEST(PathText, SplitPathAtTheLastSeparator) {
  const struct {
    const char* path;
    bool keepSeparator;
    bool split;
    const char* folder;
    const char* name;
  } kCases[] = {
      {"C:\\", false, false, "", ""},  // a drive root is not split
      {"a\\b", false, false, "", ""},  // three characters or fewer
      {"a\\b\\c.txt", false, true, "a\\b", "c.txt"},
      {"a\\b\\c.txt", true, true, "a\\b\\", "c.txt"},
      {"C:/log/RudeZed_01.log", false, true, "C:/log", "RudeZed_01.log"},
      {"name.txt", false, true, "", "name.txt"},
      {"a\\\\\\", false, true, "", "a"},  // only separators after the first character
      {"\\\\\\\\", false, false, "", ""},
      {"C:\\logs\\", false, true, "C:", "logs\\"},  // the name runs to the end of the path
  };
  for (const auto& entry : kCases) {
    // Both outputs start as "old", so a refused split must empty them, not leave them alone: the
    // refusing rows expect two empty strings.
    std::string folder = "old";
    std::string name = "old";
    EXPECT_EQ(SplitPath(entry.path, folder, name, entry.keepSeparator), entry.split) << entry.path;
    EXPECT_EQ(folder, entry.folder) << entry.path;
    EXPECT_EQ(name, entry.name) << entry.path;
  }
}

// Either kind of separator counts as trailing, so "/tmp/" gains nothing. Stripping removes the
// whole run, not just one: "C:\log\/\" becomes "C:\log", and a text of separators alone becomes
// empty.
TEST(PathText, EnsureTrailingSeparatorAddsOrStrips) {
  const struct {
    const char* path;
    bool add;
    const char* expected;
  } kCases[] = {
      {"", true, "\\"},           {"C:\\log", true, "C:\\log\\"}, {"C:\\log\\", true, "C:\\log\\"},
      {"/tmp/", true, "/tmp/"},   {"C:\\log\\/\\", false, "C:\\log"}, {"C:\\log", false, "C:\\log"},
      {"\\\\", false, ""},
  };
  for (const auto& entry : kCases) {
    std::string path = entry.path;
    EnsureTrailingSeparator(path, entry.add);
    EXPECT_EQ(path, entry.expected) << '"' << entry.path << "\" add " << entry.add;
  }
}

// Separators are replaced one for one and never merged, so a backslash followed by a slash comes
// out as two slashes.
TEST(PathText, ToForwardSlashesTurnsEveryBackslash) {
  std::string path = "C:\\WL_ESeal\\Log\\/x";
  ToForwardSlashes(path);
  EXPECT_EQ(path, "C:/WL_ESeal/Log//x");
}

}  // namespace
