/*
 * Checks how nodes turn their own coordinates into those of the page and back. A node's box
 * follows from its content size and anchor. Each step up the tree then multiplies by that node's
 * scale and adds its position, and the way down undoes this in reverse. The tests cover the
 * anchors alone, a page with a display scale, a chain of three nodes, and a node placed over a
 * control.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TreeTestNodes.h"

namespace {

// An anchor code and the box it must give for a node at the origin.
struct AnchorCase {
  int anchor;
  RectF expected;  // local bounds of a 40x20 box
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << "anchor " << c.anchor; }

class AnchorBounds : public ::testing::TestWithParam<AnchorCase> {};

RectF Box(float left, float top, float right, float bottom) {
  RectF r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}

TEST_P(AnchorBounds, PositionDesignatesTheAnchoredPoint) {
  // The position is left unset, so the bounds show the shift caused by the anchor alone.
  RecordingNode node("box", nullptr, {40.0f, 20.0f});
  node.SetAnchor(GetParam().anchor);
  const RectF local = node.GetLocalBounds();
  EXPECT_FLOAT_EQ(local.left, GetParam().expected.left);
  EXPECT_FLOAT_EQ(local.top, GetParam().expected.top);
  EXPECT_FLOAT_EQ(local.right, GetParam().expected.right);
  EXPECT_FLOAT_EQ(local.bottom, GetParam().expected.bottom);
}

// The anchor moves the box by none, half or all of its size on each axis. Anchor 5 puts the
// position at the middle of the right edge, giving x from -40 to 0 and y from -10 to 10. The codes
// 9 and -1 behave like 0, which centres the box.
INSTANTIATE_TEST_SUITE_P(Cases, AnchorBounds,
                         ::testing::Values(AnchorCase{0, Box(-20, -10, 20, 10)}, AnchorCase{1, Box(0, 0, 40, 20)},
                                           AnchorCase{2, Box(-20, 0, 20, 20)}, AnchorCase{3, Box(-40, 0, 0, 20)},
                                           AnchorCase{4, Box(0, -10, 40, 10)}, AnchorCase{5, Box(-40, -10, 0, 10)},
                                           AnchorCase{6, Box(0, -20, 40, 0)}, AnchorCase{7, Box(-20, -20, 20, 0)},
                                           AnchorCase{8, Box(-40, -20, 0, 0)}, AnchorCase{9, Box(-20, -10, 20, 10)},
                                           AnchorCase{-1, Box(-20, -10, 20, 10)}));

TEST(WLNodeCoordinates, PlainNodeBoxIsItsOrigin) {
  CWLNode node("plain");
  // Anchor 8 shifts by the full size, but a plain node has no size, so the box stays a point.
  node.SetAnchor(8);
  const RectF local = node.GetLocalBounds();
  EXPECT_EQ(local.left, 0.0f);
  EXPECT_EQ(local.right, 0.0f);
  EXPECT_EQ(local.top, 0.0f);
  EXPECT_EQ(local.bottom, 0.0f);
}

TEST(WLNodeCoordinates, PageDisplayScaleScalesChildBounds) {
  FakePageRoot page(nullptr, 0.8f);
  auto* child = new RecordingNode("child", nullptr, {40.0f, 20.0f});
  child->SetPosition(100.0f, 50.0f);
  child->SetAnchor(1);
  ASSERT_TRUE(page.AddChild(child));
  // Position and size are both scaled by 0.8: the left edge is 100 * 0.8 = 80 and the right edge
  // (100 + 40) * 0.8 = 112.
  const RectF world = child->GetWorldBounds();
  EXPECT_FLOAT_EQ(world.left, 80.0f);
  EXPECT_FLOAT_EQ(world.top, 40.0f);
  EXPECT_FLOAT_EQ(world.right, 112.0f);
  EXPECT_FLOAT_EQ(world.bottom, 56.0f);
  const Vector2f scale = child->GetWorldScale({1.0f, 1.0f});
  EXPECT_FLOAT_EQ(scale.x, 0.8f);
}

TEST(WLNodeCoordinates, WorldToLocalUndoesLocalToWorld) {
  CWLNode root("root");
  auto* middle = new CWLNode("middle");
  auto* leaf = new CWLNode("leaf");
  root.SetPosition(10.0f, 20.0f);
  root.SetScale(2.0f);
  middle->SetPosition(-5.0f, 7.0f);
  // Different scales per axis catch a mix-up of x and y. On the way up the x factors 0.5 and 2
  // cancel out, while the y factors 4 and 2 make 8, so a scale left out on the way back changes
  // the result.
  middle->SetScaleX(0.5f);
  middle->SetScaleY(4.0f);
  leaf->SetPosition(3.0f, 3.0f);
  ASSERT_TRUE(root.AddChild(middle));
  ASSERT_TRUE(middle->AddChild(leaf));
  const Vector2f world = leaf->LocalToWorld({1.0f, 2.0f});
  // leaf: (4, 5); middle: (4*0.5-5, 5*4+7) = (-3, 27); root: (-6+10, 54+20)
  EXPECT_FLOAT_EQ(world.x, 4.0f);
  EXPECT_FLOAT_EQ(world.y, 74.0f);
  const Vector2f back = leaf->WorldToLocal(world);
  EXPECT_FLOAT_EQ(back.x, 1.0f);
  EXPECT_FLOAT_EQ(back.y, 2.0f);
  const Vector2f unscaled = leaf->WorldToLocalScale(leaf->GetWorldScale({3.0f, 3.0f}));
  EXPECT_FLOAT_EQ(unscaled.x, 3.0f);
  EXPECT_FLOAT_EQ(unscaled.y, 3.0f);
}

// The two members of a page that placing a node over a control asks for.
class PageWithRecordedControl : public FakePageRoot {
 public:
  PageWithRecordedControl() : FakePageRoot(nullptr, 1.0f) {}
  bool GetControlRect(HWND control, RECT& out) const {
    // For an unknown control, out is left as it was.
    if (control != recordedControl) return false;
    out = RECT{12, 34, 100, 60};
    return true;
  }
  // A made-up handle that is only compared, never used as a window.
  HWND recordedControl = reinterpret_cast<HWND>(0x77);
};

TEST(WLNodeCoordinates, RecordedControlRectPlacesNode) {
  PageWithRecordedControl page;
  CWLNode node("over-control");
  // The node takes the left and top of the recorded rectangle, 12 and 34, as its position.
  node.SetPositionFromControl(&page, page.recordedControl);
  EXPECT_FLOAT_EQ(node.GetPosition().x, 12.0f);
  EXPECT_FLOAT_EQ(node.GetPosition().y, 34.0f);
}

}  // namespace
