/*
 * Checks the scale factor and the two ways of applying it: style sheet pixels and widget sizes
 * round differently. The factor is a global that the tests assign before they call the scaling
 * functions, and it keeps its last value afterwards. The last test looks for scaled numbers in the
 * finished style sheets.
 */
#include <gtest/gtest.h>

#include "setup/SetupScale.h"
#include "setup/StyleSheets.h"

namespace {

struct ScaleCase {
  int width, height;
  double scale;
};

TEST(SetupScale, ScaleIsTheSmallerRatioOfTheWorkArea) {
  // In all four cases the height decides, measured against 800: 1080 / 800 = 1.35 and 728 / 800 =
  // 0.91.
  const ScaleCase cases[] = {{1920, 1080, 1.35}, {1920, 1040, 1.3}, {1366, 728, 0.91}, {1280, 800, 1.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(setup::computeScaleFactor(QRect(0, 0, c.width, c.height)), c.scale) << c.width << "x" << c.height;
  }
}

TEST(SetupScale, StyleSheetPixelsAreRoundedUpByOne) {
  struct PxCase {
    double scale, n;
    const char* text;
  };
  // The product is cut to a whole number and one is added: 12 * 1.35 = 16.2 gives 17. This is not
  // rounding up, as 12 at scale 1.0 gives 13 and 0 gives 1.
  const PxCase cases[] = {{1.0, 12, "13"}, {1.0, 0, "1"}, {1.35, 12, "17"}, {1.35, 14, "19"},
                          {0.96, 2, "2"},  {1.35, 0, "1"}, {0.91, 0, "1"},  {1.0, 18, "19"}};
  for (const auto& c : cases) {
    ScaleFactor = c.scale;
    EXPECT_EQ(scaledPx(c.n).toStdString(), c.text) << "scale " << c.scale << " n " << c.n;
  }
}

TEST(SetupScale, WidgetSizesAreTruncated) {
  ScaleFactor = 1.35;
  // 717 * 1.35 = 967.95 gives 967; no one is added here, unlike for style sheet pixels.
  EXPECT_EQ(setup::scaled(717), 967);
  ScaleFactor = 0.96;
  EXPECT_EQ(setup::scaled(717), 688);
  ScaleFactor = 1.0;
  EXPECT_EQ(setup::scaled(717), 717);
}

TEST(SetupScale, StyleSheetsCarryScaledPixels) {
  ScaleFactor = 1.35;
  const QString installer = setup::installerStyleSheet();
  EXPECT_TRUE(installer.contains(QStringLiteral("QPushButton[mode='btn1']{background:#31CA84;border-radius:1px;"
                                                "border:none;color:white;font-size:19px;}")));
  EXPECT_TRUE(installer.contains(QStringLiteral("QLabel[mode='t1max']{color:#F74D47;font-size:68px;")));
  EXPECT_TRUE(installer.contains(QStringLiteral("QProgressBar{")));
  // A %1 left over would mean that a size was never filled in.
  EXPECT_FALSE(installer.contains(QStringLiteral("%1")));
  const QString uninstaller = setup::uninstallerStyleSheet();
  EXPECT_TRUE(uninstaller.contains(QStringLiteral("QWidget[mode='dt']{background:#FF834A;border-radius:6px;")));
  // 25px fits a size of 18: 18 * 1.35 = 24.3, cut to 24, plus one.
  EXPECT_TRUE(uninstaller.contains(QStringLiteral("QLabel[mode='t1']{color:white;font-size:25px;")));
  EXPECT_FALSE(uninstaller.contains(QStringLiteral("QProgressBar")));
}

}  // namespace
