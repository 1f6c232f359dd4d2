// A WH_MOUSE hook an add-in sets sees the clicks meant for the document
// window first: one it swallows never reaches the window, so what the click
// would have selected stays unselected.
#include "host_test_support.h"

namespace hosttest {
namespace {

using winsim::office::HostKind;

TEST_F(HostTest, AClickTheAddinsHookSwallowsNeverReachesTheDocumentWindow) {
  // The fake model's page point (10, 10) is 10 px into the document window,
  // which starts below the 160 px ribbon strip.
  WriteLoadKey(HostKind::Word);
  SetAddinSettings("swallow=0,160,100,260\n");
  winsim::office::Host& host = MakeHost(HostKind::Word);
  ASSERT_HRESULT(host.Start(), S_OK);
  ASSERT_EQ(AddinLog({"hook"}), std::vector<std::string>{"hook set"});
  ASSERT_HRESULT(host.Model().Open("a.docx"), S_OK);
  winsim::testing::PumpMessages();

  const POINT inside = *host.Model().PagePoint(1, 10, 10);
  EXPECT_EQ(inside.y, 170);
  winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, inside);
  winsim::testing::PumpMessages();
  EXPECT_TRUE(state_->clicks.empty()) << "swallowed by the hook";
  EXPECT_EQ(AddinLog({"hook swallowed"}),
            (std::vector<std::string>{"hook swallowed a click at 10,170", "hook swallowed a click at 10,170"}));

  const POINT outside = *host.Model().PagePoint(1, 300, 10);
  winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, outside);
  winsim::testing::PumpMessages();
  ASSERT_EQ(state_->clicks.size(), 1u);
  EXPECT_EQ(state_->clicks[0].x, 300);
  EXPECT_EQ(state_->clicks[0].y, 10);

  // Once the add-in is gone, so is its hook.
  ASSERT_HRESULT(host.DisconnectAddin(kOfficeTestAddinProgId), S_OK);
  winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, inside);
  winsim::testing::PumpMessages();
  EXPECT_EQ(state_->clicks.size(), 2u);
}

}  // namespace
}  // namespace hosttest
