/*
 * Checks the page registry of the thread through the log that pages write as they are stepped.
 * Constructing a page registers it as pending, Update commits pending pages before it steps the
 * active ones, and destroying a page marks it until an Update purges it. The tests share one
 * registry through GetThreadPageRegistry, so a page or cursor request left over by one test would
 * be seen by the next. Logs are declared before the pages that write to them, because a page holds
 * only a reference to its log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingPage.h"
#include "ui/pages/UIPageManager.h"

namespace {

using namespace async_item_state;

// Keeps the order and the repeats of the log, so the result can be compared with an expected step
// order or simply counted. Page messages in the log are dropped.
std::vector<const CWLBaseUIPage*> UpdatedPages(const std::vector<PageEvent>& log) {
  std::vector<const CWLBaseUIPage*> pages;
  for (const PageEvent& event : log) {
    if (event.what == "update") pages.push_back(event.page);
  }
  return pages;
}

TEST(UIPageManager, PageLifecycleStatesFollowAddUpdateAndRemove) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  std::vector<PageEvent> log;
  auto page = std::make_unique<RecordingPage>(log);
  EXPECT_EQ(registry->GetState(page.get()), kPendingAdd);

  registry->Update(0.1f);  // committed first, so updated in the same step
  EXPECT_EQ(registry->GetState(page.get()), kActive);
  EXPECT_EQ(UpdatedPages(log).size(), 1u);

  // After the reset this address serves only as a lookup key for GetState; the object behind it is
  // gone and must not be dereferenced.
  RecordingPage* raw = page.get();
  page.reset();
  EXPECT_EQ(registry->GetState(raw), kPendingRemoval);
  registry->Update(0.1f);
  EXPECT_EQ(registry->GetState(raw), kAbsent);
  EXPECT_EQ(UpdatedPages(log).size(), 1u);
}

TEST(UIPageManager, PageMadeAndDestroyedBetweenUpdatesIsNeverUpdated) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  std::vector<PageEvent> log;
  CWLBaseUIPage* raw = nullptr;
  {
    RecordingPage page(log);
    raw = &page;
  }
  // The registration and the removal are both still outstanding here. This one step has to settle
  // them without calling into the dead page.
  registry->Update(0.1f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(registry->GetState(raw), kAbsent);
}

TEST(UIPageManager, ActivePagesAreUpdatedInAddressOrder) {
  std::vector<PageEvent> log;
  // Both in one allocation so that the later-registered page has the lower
  // address.
  struct Pair {
    explicit Pair(std::vector<PageEvent>& log) : low(log), high(log) {}
    RecordingPage low;
    RecordingPage high;
  };
  // Members are constructed in declaration order, so low registers first and also has the lower
  // address. Without the re-registration both orders would agree and the test could not tell them
  // apart.
  auto storage = std::make_unique<Pair>(log);
  // Re-register low after high: registration order high, low.
  GetThreadPageRegistry()->RemovePage(&storage->low);
  GetThreadPageRegistry()->AddPage(&storage->low);
  GetThreadPageRegistry()->Update(0.1f);
  const std::vector<const CWLBaseUIPage*> expected{&storage->low, &storage->high};
  EXPECT_EQ(UpdatedPages(log), expected);
  // The top page goes by registration, not by address: low was added last, although it is stepped
  // first.
  EXPECT_EQ(GetThreadPageRegistry()->GetTopPage(), &storage->low);
}

TEST(UIPageManager, PageDeletedDuringUpdateIsSkippedAndPurged) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  std::vector<PageEvent> log;
  auto first = std::make_unique<RecordingPage>(log);
  auto second = std::make_unique<RecordingPage>(log);
  // The allocator may place either page first. Since the walk goes by address, the page that
  // deletes the other must be picked by address too, or its victim might already have been
  // stepped.
  RecordingPage* earlier = first.get() < second.get() ? first.get() : second.get();
  RecordingPage* later = earlier == first.get() ? second.get() : first.get();
  CWLBaseUIPage* deleted = later;
  // Resets whichever owner holds the later page. The choice is made when the action runs, in the
  // middle of the walk.
  earlier->duringUpdate = [&] { (later == first.get() ? first : second).reset(); };

  registry->Update(0.1f);
  const std::vector<const CWLBaseUIPage*> expected{earlier};
  EXPECT_EQ(UpdatedPages(log), expected);
  // The removal is already purged when this same Update returns, while a page destroyed between
  // two steps stays pending until the next one.
  EXPECT_EQ(registry->GetState(deleted), kAbsent);
  EXPECT_EQ(registry->GetState(earlier), kActive);
}

TEST(UIPageManager, PageAddedDuringUpdateWaitsForTheNextUpdate) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  std::vector<PageEvent> log;
  RecordingPage host(log);
  std::unique_ptr<RecordingPage> added;
  host.duringUpdate = [&] { added = std::make_unique<RecordingPage>(log); };

  registry->Update(0.1f);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(registry->GetState(added.get()), kPendingAdd);
  EXPECT_EQ(UpdatedPages(log).size(), 1u);

  registry->Update(0.1f);
  EXPECT_EQ(registry->GetState(added.get()), kActive);
  // One entry from the first step plus host and added from the second make three. The host's
  // action ran only once because it is cleared before it is called.
  EXPECT_EQ(UpdatedPages(log).size(), 3u);
}

TEST(UIPageManager, TopPageIsTheLatestStillRegistered) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  std::vector<PageEvent> log;
  // Holds only if pages of earlier tests no longer count as registered.
  EXPECT_EQ(registry->GetTopPage(), nullptr);
  RecordingPage a(log);
  {
    RecordingPage b(log);
    EXPECT_EQ(registry->GetTopPage(), &b);
  }
  // No Update ran since b was destroyed, so a page waiting for removal is already passed over.
  EXPECT_EQ(registry->GetTopPage(), &a);
}

TEST(UIPageManager, HandCursorRequestsAreCounted) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  EXPECT_FALSE(registry->IsHandCursorRequested());
  registry->RequestHandCursor();
  EXPECT_TRUE(registry->IsHandCursorRequested());
  registry->ReleaseHandCursor();
  EXPECT_FALSE(registry->IsHandCursorRequested());
  // The count goes 0, 1, 0, -1 over this test, and any value other than zero counts as a request.
  registry->ReleaseHandCursor();  // unbalanced: the hand shows until balanced again
  EXPECT_TRUE(registry->IsHandCursorRequested());
  // Brings the count from -1 back to 0, so the shared registry is balanced for later tests.
  registry->RequestHandCursor();
  EXPECT_NE(registry->GetNormalCursor(), nullptr);
  EXPECT_NE(registry->GetHandCursor(), nullptr);
  EXPECT_NE(registry->GetNormalCursor(), registry->GetHandCursor());
}

TEST(UIPageManager, PageMessagesReachOnlyActiveMatchingPages) {
  CUIPageManagerImpl* registry = GetThreadPageRegistry();
  std::vector<PageEvent> log;
  RecordingPage a(log, 257);
  RecordingPage b(log, 300);
  registry->Update(0.1f);
  // Has the same dialog id as a but is made after the step, so it is still uncommitted when the
  // messages are sent.
  RecordingPage pending(log, 257);
  log.clear();

  registry->SendPageMessage(999, "none", 1);
  EXPECT_TRUE(log.empty());

  registry->SendPageMessage(257, "hello", 7);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].page, &a);
  EXPECT_EQ(log[0].what, "hello:7");

  log.clear();
  registry->BroadcastPageMessage("all", 2);
  // The two active pages, a and b, receive the broadcast whatever their dialog id; the pending one
  // does not, and sending does not commit it.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(registry->GetState(&a), kActive);
  EXPECT_EQ(registry->GetState(&pending), kPendingAdd);
}

}  // namespace
