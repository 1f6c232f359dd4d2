/*
 * Runs the resource compiler as a separate program and judges it by its exit code and by the text
 * it leaves behind. Compile writes a description and its source files into a new folder, runs the
 * program through the shell and returns an Outcome, whose text the tests then search for
 * fragments. One test covers an accepted description; the other two walk tables of refused input,
 * where a row pairs the input with part of the expected message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::string output;  // the generated source, or the error message
};

// Runs rescompile on a description written into the sandbox.
Outcome Compile(const std::string& description, const std::string& menuSource = "") {
  // Gives each call a folder of its own (case1, case2, ...), so an out.cpp from an earlier call is
  // not read as this one's result.
  static int counter = 0;
  const fs::path folder = winsim::testing::Sandbox() / ("case" + std::to_string(++counter));
  fs::create_directories(folder);
  // The streams are temporaries: each closes at the end of its statement, so the files are
  // complete before the program starts.
  std::ofstream(folder / "data.bin", std::ios::binary) << "abc";
  std::ofstream(folder / "Module.resources") << description;
  std::ofstream(folder / "menu.txt") << menuSource;
  const fs::path out = folder / "out.cpp";
  const fs::path errors = folder / "errors.txt";
  const std::string command = std::string("'") + RESCOMPILE_PROGRAM + "' '" + (folder / "Module.resources").string() +
                              "' '" + out.string() + "' 2> '" + errors.string() + "'";
  const int status = std::system(command.c_str());
  // The message is read only when there is no out.cpp, so the refusal tests also depend on the
  // program leaving none behind.
  std::ifstream in(fs::exists(out) ? out : errors);
  std::stringstream text;
  text << in.rdbuf();
  // std::system answers a wait status, not the exit code itself: exit code 1 arrives as 256 and is
  // unpacked here.
  return {WEXITSTATUS(status), text.str()};
}

TEST(Rescompile, WritesTheTable) {
  const Outcome run = Compile("# comment\n5 \"PNG\" 2052 data.bin\n\"NAME\" RCDATA 0 data.bin\n1 STRING 2052 \"a \"\"b\"\"\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("winsim_resource_table = {kWinsimResourceMagic, 3u, kEntries}"), std::string::npos);
  EXPECT_NE(run.output.find(" 97, 98, 99,"), std::string::npos);  // "abc"
  // String block 1: slot 1 holds 5 characters: a "b"
  EXPECT_NE(run.output.find("0, 0, 5, 0, 97, 0, 32, 0, 34, 0, 98, 0, 34, 0,"), std::string::npos);
}

TEST(Rescompile, RefusesBadDescriptionsWithTheLine) {
  struct Case {
    const char* description;
    const char* message;
  };
  const Case cases[] = {
      {"1 \"PNG\" 2052 missing.bin\n", ":1: source file not found"},
      {"\n1 NOSUCHTYPE 2052 data.bin\n", ":2: unknown resource type"},
      {"1 STRING 2052 \"x\"\n1 STRING 2052 \"y\"\n", "string 1 is given twice"},
      {"\"A\" STRING 2052 \"x\"\n", "strings have numbers"},
      {"1 RCDATA 2052 \"inline\"\n", "only strings take a quoted text"},
      {"1 RCDATA data.bin\n", "expected: name type language source"},
      {"70000 RCDATA 0 data.bin\n", "a name is a number or a quoted text"},
      {"1 BITMAP 0 data.bin\n", "is not a BMP file"},
      {"1 STRING 0 \"unterminated\n", "unterminated quoted text"},
  };
  for (const Case& c : cases) {
    const Outcome run = Compile(c.description);
    EXPECT_EQ(run.exitCode, 1) << c.description;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.description << " -> " << run.output;
  }
}

TEST(Rescompile, RefusesBadMenuTextWithItsLine) {
  struct Case {
    const char* menu;
    const char* message;
  };
  const Case cases[] = {
      {"", "a menu level needs at least one item"},
      {"POPUP \"A\" {\n}\n", "menu line 2: a menu level needs at least one item"},
      {"POPUP \"A\" {\n  MENUITEM \"B\" 5\n}\n", "menu line 2: expected ',' before the id"},
      {"POPUP \"A\" {\n  MENUITEM \"B\", 70000\n}\n", "a command id is a number from 0 to 65535"},
      {"POPUP \"A\" {\n  MENUITEM \"B\", 1\n", "expected '}'"},
      {"MENU \"A\"\n", "expected POPUP or MENUITEM, not MENU"},
      {"MENUITEM \"open, 1\n", "menu line 1: unterminated text"},
  };
  for (const Case& c : cases) {
    // The description stays the same, so the menu text alone decides the outcome, and the line
    // numbers expected are those within menu.txt.
    const Outcome run = Compile("1 MENU 0 menu.txt\n", c.menu);
    EXPECT_EQ(run.exitCode, 1) << c.menu;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.menu << " -> " << run.output;
  }
}

}  // namespace
