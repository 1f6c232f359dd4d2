// The progress page both setup programs show while their engines work.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QVariant>

#include "SetupTestSupport.h"
#include "setup/ProgressPage.h"
#include "setup/SetupScale.h"

namespace {

using setup::ProgressPage;

TEST(ProgressPage, TheLabelTellsEachValueTheBarShows) {
  setuptest::EnsureApp();
  struct Case {
    const char16_t* pattern;
    int value;
    const char16_t* label;
  };
  // %1 is the place of the number and the percent sign after it is plain text, so 37 gives 37%.
  // The value 0 must show as well, not leave the label blank.
  const Case cases[] = {{u"正在安装%1%", 0, u"正在安装0%"},
                        {u"正在安装%1%", 37, u"正在安装37%"},
                        {u"已卸载%1%", 100, u"已卸载100%"}};
  for (const Case& c : cases) {
    ProgressPage page({.chunk = QColor(69, 217, 158), .labelPattern = QString::fromUtf16(c.pattern)});
    page.setValue(c.value);
    EXPECT_EQ(page.bar()->value(), c.value);
    EXPECT_EQ(page.label()->text(), QString::fromUtf16(c.label));
  }
}

TEST(ProgressPage, TheBarIsAThinStripInTheProgramsColourWithoutText) {
  setuptest::EnsureApp();
  ProgressPage page({.chunk = QColor(42, 196, 122), .labelPattern = QStringLiteral("%1")});
  // The expected size goes through the same scaling as the widget, so the check does not depend on
  // the scale in force.
  EXPECT_EQ(page.bar()->size(), QSize(setup::scaled(582), setup::scaled(12)));
  EXPECT_FALSE(page.bar()->isTextVisible());
  // Both gradient stops carry the chunk colour, which makes the bar one flat colour.
  EXPECT_TRUE(page.bar()->styleSheet().contains(QStringLiteral("stop:0 rgba(42,196,122,255),stop:1 rgba(42,196,122,255)")));
  // The style sheets pick their rules by the mode property, so a wrong value would leave the label
  // without its look.
  EXPECT_EQ(page.label()->property("mode").toString(), QStringLiteral("t2black"));
}

}  // namespace
