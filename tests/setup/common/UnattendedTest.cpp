/*
 * Runs a table of argument lists through setup::parseCommandLine and compares the parsed line with
 * what each row expects. takesDir tells the parser whether the program accepts a folder, so the
 * same arguments can be right for one program and an error for another.
 */
#include <gtest/gtest.h>

#include "setup/Unattended.h"

namespace {

TEST(UnattendedCommandLine, OnlyTheFlagsTurnItOn) {
  struct Case {
    QStringList arguments;
    bool takesDir;
    bool unattended;
    QString dir;
    bool understood;
  };
  const Case cases[] = {
      {{}, true, false, {}, true},
      {{QStringLiteral("whatever")}, true, false, {}, true},  // the interactive program reads nothing
      {{QStringLiteral("--unattended"), QStringLiteral("--dir"), QStringLiteral("C:\\X")}, true, true,
       QStringLiteral("C:\\X"), true},
      {{QStringLiteral("--dir=D:\\Y"), QStringLiteral("--unattended")}, true, true, QStringLiteral("D:\\Y"), true},
      {{QStringLiteral("--unattended")}, true, true, {}, false},
      {{QStringLiteral("--unattended"), QStringLiteral("--dir")}, true, true, {}, false},
      {{QStringLiteral("--unattended"), QStringLiteral("--quiet"), QStringLiteral("--dir"), QStringLiteral("C:\\X")},
       true, true, {}, false},
      {{QStringLiteral("--unattended")}, false, true, {}, true},
      {{QStringLiteral("--unattended"), QStringLiteral("--dir"), QStringLiteral("C:\\X")}, false, true, {}, false},
  };
  // An error leaves unattended set, as with "--unattended" alone where a folder is needed: the
  // flag and the error are checked separately. dir is compared just for understood lines.
  for (const auto& c : cases) {
    const setup::CommandLine line = setup::parseCommandLine(c.arguments, c.takesDir);
    const std::string name = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(line.unattended, c.unattended) << name;
    EXPECT_EQ(line.error.isEmpty(), c.understood) << name;
    if (c.understood) {
      EXPECT_EQ(line.dir, c.dir) << name;
    }
  }
}

}  // namespace
