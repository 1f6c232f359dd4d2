/*
 * Exercises CWLNode trees through RecordingNode, which reports drawing, updating and deletion to a
 * NodeJournal that each test then compares. Trees share one pattern: the root lives on the stack,
 * while children come from new and belong to their parent once AddChild succeeds, so no test
 * deletes a child by hand. The journal is declared before the root because locals are destroyed in
 * reverse order, and nodes that go down with the root still hold a pointer to it. The cases move
 * from reference counts through refused adds, draw order, visibility and tags to trees that change
 * while being walked, and end with what a node gets from its root.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TreeTestNodes.h"

namespace {

TEST(WLReferenceItem, FreshNodeReleasedOnceDeletesItself) {
  NodeJournal journal;
  // A new node starts at count 0, not 1, so a node that never joined a tree is given up with a
  // single Release and no Retain before it.
  auto* node = new RecordingNode("lonely", &journal);
  EXPECT_EQ(node->GetRetainCount(), 0);
  node->Release();
  EXPECT_EQ(journal.deleted, std::vector<std::string>{"lonely"});
}

TEST(WLReferenceItem, RetainKeepsNodeAliveAfterRemoval) {
  NodeJournal journal;
  RecordingNode parent("parent", &journal);
  auto* child = new RecordingNode("child", &journal);
  ASSERT_TRUE(parent.AddChild(child));
  EXPECT_EQ(child->GetRetainCount(), 1);
  // The parent's reference makes 1 and this one makes 2. RemoveChild drops the parent's, leaving
  // 1, so the child survives with no parent until the Release below takes it to 0.
  child->Retain();
  ASSERT_TRUE(parent.RemoveChild(child));
  EXPECT_TRUE(journal.deleted.empty());
  EXPECT_EQ(child->GetParent(), nullptr);
  child->Release();
  EXPECT_EQ(journal.deleted, std::vector<std::string>{"child"});
}

TEST(WLNode, RemovingOnlyReferenceDeletesWholeSubtree) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  auto* child = new RecordingNode("child", &journal);
  auto* grandchild = new RecordingNode("grandchild", &journal);
  ASSERT_TRUE(root.AddChild(child));
  ASSERT_TRUE(child->AddChild(grandchild));
  ASSERT_TRUE(root.RemoveChild(child));
  // The grandchild was held only by the child, so it goes as the child goes. The child's entry
  // must come first, so the order is part of what is checked.
  EXPECT_EQ(journal.deleted, (std::vector<std::string>{"child", "grandchild"}));
  EXPECT_TRUE(root.GetChildren().empty());
}

// Each case builds root -> a -> b, plus a free node c already under other.
enum class Candidate { Null, Self, Parent, Grandparent, ExistingChild, ChildOfOther };

struct AddRefusalCase {
  const char* label;
  Candidate candidate;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the struct. It makes failures show the label.
void PrintTo(const AddRefusalCase& c, std::ostream* os) { *os << c.label; }

class AddChildRefusal : public ::testing::TestWithParam<AddRefusalCase> {};

TEST_P(AddChildRefusal, LeavesBothTreesUnchanged) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  RecordingNode other("other", &journal);
  auto* a = new RecordingNode("a", &journal);
  auto* b = new RecordingNode("b", &journal);
  auto* c = new RecordingNode("c", &journal);
  ASSERT_TRUE(root.AddChild(a));
  ASSERT_TRUE(a->AddChild(b));
  ASSERT_TRUE(other.AddChild(c));

  CWLNode* candidate = nullptr;
  switch (GetParam().candidate) {
    case Candidate::Null: candidate = nullptr; break;
    // Self and ExistingChild both offer b; the target chosen after the switch tells them apart.
    // Self calls b->AddChild(b), ExistingChild calls a->AddChild(b).
    case Candidate::Self: candidate = b; break;
    case Candidate::Parent: candidate = a; break;
    // Accepting the root under b would close the loop root -> a -> b -> root, so the check has to
    // look further up than the direct parent.
    case Candidate::Grandparent: candidate = &root; break;
    case Candidate::ExistingChild: candidate = b; break;
    case Candidate::ChildOfOther: candidate = c; break;
  }
  CWLNode* target = GetParam().candidate == Candidate::ExistingChild ? static_cast<CWLNode*>(a) : b;
  EXPECT_FALSE(target->AddChild(candidate));

  EXPECT_EQ(root.GetParent(), nullptr);
  EXPECT_EQ(a->GetParent(), &root);
  EXPECT_EQ(b->GetParent(), a);
  EXPECT_EQ(c->GetParent(), &other);
  EXPECT_EQ(a->GetChildren().size(), 1u);
  EXPECT_TRUE(b->GetChildren().empty());
  // Counts still at 1 show that a refused add takes no reference, not even for a moment that is
  // never undone. An extra one would keep the node alive after its parent let go.
  EXPECT_EQ(a->GetRetainCount(), 1);
  EXPECT_EQ(b->GetRetainCount(), 1);
  EXPECT_EQ(c->GetRetainCount(), 1);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AddChildRefusal,
                         ::testing::Values(AddRefusalCase{"Null", Candidate::Null},
                                           AddRefusalCase{"Self", Candidate::Self},
                                           AddRefusalCase{"Parent", Candidate::Parent},
                                           AddRefusalCase{"Grandparent", Candidate::Grandparent},
                                           AddRefusalCase{"ExistingChild", Candidate::ExistingChild},
                                           AddRefusalCase{"ChildOfOther", Candidate::ChildOfOther}),
                         [](const auto& info) { return std::string(info.param.label); });

// The expected list names children only, since the test puts "root" in front itself. An index in
// laterZOrder is used unchecked and must be below the size of zOrders.
struct DrawOrderCase {
  const char* label;
  std::vector<int> zOrders;                      // children "n0", "n1", ... added with these z
  std::vector<std::pair<int, int>> laterZOrder;  // (child index, z) after adding
  std::vector<std::string> expected;
};

void PrintTo(const DrawOrderCase& c, std::ostream* os) { *os << c.label; }

class DrawOrder : public ::testing::TestWithParam<DrawOrderCase> {};

TEST_P(DrawOrder, FollowsZThenFilingOrder) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  std::vector<RecordingNode*> nodes;
  for (std::size_t i = 0; i < GetParam().zOrders.size(); ++i) {
    auto* node = new RecordingNode("n" + std::to_string(i), &journal);
    node->SetZOrder(GetParam().zOrders[i]);
    ASSERT_TRUE(root.AddChild(node));
    nodes.push_back(node);
  }
  // These calls run once all the nodes are in the tree, so each must re-file its node among its
  // siblings. With z 0, 1, 0 the order is n0, n2, n1; giving n0 its old value 0 again puts it
  // behind n2 within that z, for n2, n0, n1.
  for (const auto& [index, z] : GetParam().laterZOrder) nodes[index]->SetZOrder(z);
  root.Visit(nullptr);
  // The root is drawn ahead of its children even when a child's z is negative: NegativeDrawsFirst
  // expects root, n2, n0, n1.
  std::vector<std::string> expected{"root"};
  expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
  EXPECT_EQ(journal.drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(DrawOrderCase{"MixedZ", {0, 1, 0}, {}, {"n0", "n2", "n1"}},
                      DrawOrderCase{"SameZAgainMovesOnTop", {0, 1, 0}, {{0, 0}}, {"n2", "n0", "n1"}},
                      DrawOrderCase{"RaiseAboveAll", {0, 0, 0}, {{1, 5}}, {"n0", "n2", "n1"}},
                      DrawOrderCase{"NegativeDrawsFirst", {0, 0, -1}, {}, {"n2", "n0", "n1"}},
                      DrawOrderCase{"ZBeforeAddIsFiled", {3, 2, 1}, {}, {"n2", "n1", "n0"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WLNode, HiddenParentHidesSubtreeButKeepsAdvancing) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  auto* parent = new RecordingNode("parent", &journal);
  auto* child = new RecordingNode("child", &journal);
  ASSERT_TRUE(root.AddChild(parent));
  ASSERT_TRUE(parent->AddChild(child));
  parent->SetVisible(false);
  EXPECT_FALSE(child->IsVisibleInTree());
  root.Visit(nullptr);
  root.Update(0.25f);
  root.Update(0.25f);
  EXPECT_EQ(journal.drawn, std::vector<std::string>{"root"});
  // Three nodes times two updates makes 6: hiding stops drawing but not time, and the hidden child
  // still collects 0.25 + 0.25 = 0.5 seconds.
  EXPECT_EQ(journal.updated.size(), 6u);
  EXPECT_FLOAT_EQ(child->GetElapsed(), 0.5f);
}

TEST(WLNode, TagsFindAndRemoveInListOrder) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  for (const char* entry : {"a:x", "b:y", "c:x"}) {
    auto* node = new RecordingNode(std::string(1, entry[0]), &journal);
    // Each entry packs a one-letter name, a colon and the tag, so skipping two characters leaves
    // the tag: "a:x" gives name "a" and tag "x".
    node->SetTag(entry + 2);
    ASSERT_TRUE(root.AddChild(node));
  }
  ASSERT_NE(root.FindChildByTag("x"), nullptr);
  EXPECT_EQ(root.FindChildByTag("x")->GetName(), "a");
  EXPECT_EQ(root.FindChildByTag("z"), nullptr);
  root.RemoveChildrenByTag("x");
  EXPECT_EQ(journal.deleted, (std::vector<std::string>{"a", "c"}));
  root.Visit(nullptr);
  EXPECT_EQ(journal.drawn, (std::vector<std::string>{"root", "b"}));
}

TEST(WLNode, RemovalDuringDrawingWalkIsSurvived) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  auto* first = new RecordingNode("first", &journal);
  auto* second = new RecordingNode("second", &journal);
  auto* third = new RecordingNode("third", &journal);
  for (auto* node : {first, second, third}) ASSERT_TRUE(root.AddChild(node));
  // The first child takes itself and the next sibling out while being drawn.
  first->onDraw = [&] {
    root.RemoveChild(second);
    root.RemoveChild(first);
  };
  root.Visit(nullptr);
  EXPECT_EQ(journal.drawn, (std::vector<std::string>{"root", "first", "third"}));
  EXPECT_EQ(journal.deleted, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(root.GetChildren().size(), 1u);
}

TEST(WLNode, RemovalDuringUpdateWalkIsSurvived) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  auto* first = new RecordingNode("first", &journal);
  auto* second = new RecordingNode("second", &journal);
  auto* grandchild = new RecordingNode("grandchild", &journal);
  ASSERT_TRUE(root.AddChild(first));
  ASSERT_TRUE(root.AddChild(second));
  ASSERT_TRUE(first->AddChild(grandchild));
  // A grandchild clears the whole tree from below while its parent walks.
  grandchild->onUpdate = [&] { root.RemoveAllChildren(); };
  root.Update(0.1f);
  EXPECT_EQ(journal.updated, (std::vector<std::string>{"root", "first", "grandchild"}));
  EXPECT_EQ(journal.deleted.size(), 3u);
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST(WLNode, PlainRootAnswersScaleOneAndIgnoresInvalidate) {
  NodeJournal journal;
  RecordingNode root("root", &journal);
  auto* child = new RecordingNode("child", &journal);
  ASSERT_TRUE(root.AddChild(child));
  // With no page at the top there is nobody to ask, so the scale falls back to 1, the window is
  // null, and repaint requests simply end at the root.
  EXPECT_FLOAT_EQ(child->GetScale(0), 1.0f);
  child->Invalidate(nullptr);
  child->SetVisible(false);
  EXPECT_EQ(child->GetWindowHandle(), nullptr);
}

TEST(WLNode, PageRootReceivesInvalidateScaleAndHandsDownWindow) {
  NodeJournal journal;
  // An invented handle value that the test only compares, never passes to a window call.
  auto* window = reinterpret_cast<HWND>(0x1234);
  FakePageRoot page(window, 0.8f);
  // A subtree built first and attached later takes the page's window.
  auto* parent = new RecordingNode("parent", &journal);
  auto* child = new RecordingNode("child", &journal);
  ASSERT_TRUE(parent->AddChild(child));
  EXPECT_EQ(child->GetWindowHandle(), nullptr);
  // Attaching has to carry the window down through the whole subtree, since the child was added
  // while its parent had none.
  ASSERT_TRUE(page.AddChild(parent));
  EXPECT_EQ(parent->GetWindowHandle(), window);
  EXPECT_EQ(child->GetWindowHandle(), window);
  EXPECT_FLOAT_EQ(child->GetScale(1), 0.8f);
  child->SetVisible(false);
  child->SetVisible(false);  // unchanged: no second repaint
  EXPECT_EQ(page.invalidations, 1);
  EXPECT_TRUE(page.lastWholeArea);
}

}  // namespace
