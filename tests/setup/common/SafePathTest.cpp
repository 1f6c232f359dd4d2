/*
 * Runs the three path checks over tables of accepted and refused names. They differ in strictness:
 * the first only asks that a relative path cannot leave its folder, the second also wants it in
 * plain form with forward slashes, and the third allows a single name.
 */
#include <gtest/gtest.h>

#include "setup/SafePath.h"

namespace {

TEST(SafePath, RelativePathsStayInside) {
  // Both slash forms count as separators, so a\..\..\x is refused like a/../../x: one step down,
  // two up. C:x is refused although no slash follows the drive, while the dots in a..b belong to a
  // name.
  const std::pair<const char*, bool> cases[] = {
      {"PAVO18.ocx", true},        {"Resources/img/a.png", true}, {"bin\\tool.exe", true},
      {"..", false},               {"../x", false},              {"a/../../x", false},
      {"a\\..\\..\\x", false},     {"/etc/passwd", false},       {"\\x", false},
      {"C:\\Windows\\x", false},   {"C:x", false},               {"", false},
      {"a..b/c", true},            {"./a", true}};
  for (const auto& [path, safe] : cases) EXPECT_EQ(setup::isSafeRelativePath(QString::fromUtf8(path)), safe) << path;
}

TEST(SafePath, InsidePathsNameSomethingBelowTheFolder) {
  // ./a and bin\tool.exe pass the check above but fail here, as do empty parts such as in a//b or
  // a/.
  const std::pair<const char*, bool> cases[] = {
      {"PAVO18.ocx", true}, {"Resources/img/a.png", true}, {"名字.txt", true},  {".", false},
      {"./a", false},       {"a//b", false},               {"a/", false},       {"bin\\tool.exe", false},
      {"../x", false},      {"/etc", false},               {"C:/x", false},     {"", false}};
  for (const auto& [path, inside] : cases) EXPECT_EQ(setup::isInsidePath(QString::fromUtf8(path)), inside) << path;
}

TEST(SafePath, ComponentsAreSingleNames) {
  // Spaces and Chinese characters are fine; separators, a drive, the dot names and the empty
  // string are not.
  const std::pair<const char*, bool> cases[] = {{"Sorvik签章Office插件", true}, {"a b", true}, {"..", false},
                                                {".", false},                   {"a/b", false}, {"a\\b", false},
                                                {"C:", false},                  {"", false}};
  for (const auto& [name, safe] : cases) EXPECT_EQ(setup::isSafeComponent(QString::fromUtf8(name)), safe) << name;
}

}  // namespace
