/*
 * Exercises the container's per-item state machine, first one operation at a time and then in
 * whole lifetimes. Items enter as pending, become active on a commit, are taken and released by
 * BeginUse and EndUse, and leave through a removal mark followed by a purge. The second template
 * argument decides whether purging and destruction also delete the items, which the tests observe
 * through a destruction counter shared by pointer. The last test changes the container while
 * walking a snapshot of it, the use that the delayed commit and purge make possible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/timing/AsyncContainer.h"

namespace {

using namespace async_item_state;

// An item that counts its destructions.
struct Tracked {
  // The counter must outlive every item pointing to it, so each test declares it before the
  // container that may delete items.
  explicit Tracked(int* destroyed) : destroyed(destroyed) {}
  ~Tracked() { ++*destroyed; }
  int* destroyed;
};

// Brings an item not yet in the container to the wanted state through public calls only. A pending
// state needs one call; the others go through Add and CommitPending, then BeginUse, then EndUse as
// far as needed. For kDone the states passed are 4, 1, 2 and 3. A failed ASSERT leaves only this
// helper, not the calling test.
template <int Owns>
void PutInState(CAsyncContainer<Tracked, Owns>& container, Tracked* item, std::int32_t state) {
  switch (state) {
    case kAbsent: return;
    case kPendingAdd: container.Add(item); return;
    case kPendingRemoval: container.MarkRemoved(item); return;
    default: break;
  }
  container.Add(item);
  container.CommitPending();
  // The pending states, 4 and 5, have already returned above, so only kInUse and kDone get past
  // this comparison.
  if (state >= kInUse) {
    ASSERT_TRUE(container.BeginUse(item));
  }
  if (state == kDone) {
    ASSERT_TRUE(container.EndUse(item, false));
  }
  ASSERT_EQ(container.GetState(item), state);
}

using Operation = std::function<bool(CAsyncContainer<Tracked, 0>&, Tracked*)>;

struct Transition {
  const char* name;
  Operation operation;
  // Per starting state 0..5: the operation's answer and the state after it.
  bool answers[6];
  std::int32_t after[6];
};

TEST(AsyncContainer, StateTable) {
  // Adapts operations without a result to the bool signature of the table; their answer columns
  // are therefore true throughout and only the state after them tells anything.
  auto always = [](auto f) {
    return [f](CAsyncContainer<Tracked, 0>& c, Tracked* item) {
      f(c, item);
      return true;
    };
  };
  // Read a row by starting state: "EndUse done" from 2 answers true and leaves 3, while from 1 it
  // answers false and leaves 1. Add and the removal calls ignore the starting state, so Add
  // revives an item marked for removal and MarkRemoved records even an absent one.
  const Transition table[] = {
      {"BeginUse", [](auto& c, Tracked* i) { return c.BeginUse(i); },
       {false, true, false, false, false, false}, {0, 2, 2, 3, 4, 5}},
      {"EndUse keep", [](auto& c, Tracked* i) { return c.EndUse(i, true); },
       {false, false, true, false, false, false}, {0, 1, 1, 3, 4, 5}},
      {"EndUse done", [](auto& c, Tracked* i) { return c.EndUse(i, false); },
       {false, false, true, false, false, false}, {0, 1, 3, 3, 4, 5}},
      {"Add", always([](auto& c, Tracked* i) { c.Add(i); }), {true, true, true, true, true, true}, {4, 4, 4, 4, 4, 4}},
      {"MarkRemoved", always([](auto& c, Tracked* i) { c.MarkRemoved(i); }), {true, true, true, true, true, true},
       {5, 5, 5, 5, 5, 5}},
      {"Remove", always([](auto& c, Tracked* i) { c.Remove(i); }), {true, true, true, true, true, true},
       {5, 5, 5, 5, 5, 5}},
      {"CommitPending", always([](auto& c, Tracked*) { c.CommitPending(); }), {true, true, true, true, true, true},
       {0, 1, 2, 3, 1, 5}},
      {"Purge", always([](auto& c, Tracked*) { c.Purge(); }), {true, true, true, true, true, true},
       {0, 1, 2, 3, 4, 0}},
      {"PurgeRemoved", always([](auto& c, Tracked*) { c.PurgeRemoved(); }), {true, true, true, true, true, true},
       {0, 1, 2, 3, 4, 0}},
  };
  for (const Transition& row : table) {
    for (std::int32_t start = kAbsent; start <= kPendingRemoval; ++start) {
      int destroyed = 0;
      Tracked item(&destroyed);
      // Declared after the item so that it is destroyed first, and built anew for each cell so
      // that no state carries over.
      CAsyncContainer<Tracked, 0> container;
      PutInState(container, &item, start);
      EXPECT_EQ(row.operation(container, &item), row.answers[start]) << row.name << " from " << start;
      EXPECT_EQ(container.GetState(&item), row.after[start]) << row.name << " from " << start;
      const std::int32_t state = container.GetState(&item);
      EXPECT_EQ(container.IsLive(&item), state == kActive || state == kInUse || state == kDone);
      EXPECT_EQ(destroyed, 0) << "a non-owning container never deletes";
    }
  }
}

TEST(AsyncContainer, OwningPurgeDeletesOnlyRemovedItems) {
  int destroyed = 0;
  auto* removed = new Tracked(&destroyed);
  auto* kept = new Tracked(&destroyed);
  {
    CAsyncContainer<Tracked, 1> container;
    container.Add(removed);
    container.Add(kept);
    container.CommitPending();
    container.MarkRemoved(removed);
    container.Purge();
    EXPECT_EQ(destroyed, 1);
    // The item is already deleted here; its pointer serves only as a key to look up.
    EXPECT_EQ(container.GetState(removed), kAbsent);
    EXPECT_EQ(container.GetState(kept), kActive);
  }
  EXPECT_EQ(destroyed, 2) << "the owning container deletes what it still holds";
}

TEST(AsyncContainer, OwningDestructorDeletesItemsInEveryState) {
  int destroyed = 0;
  {
    CAsyncContainer<Tracked, 1> container;
    // Covers states 1 to 5. The item for kPendingRemoval was never added, only marked, yet the
    // container owns it and must delete it as well.
    for (std::int32_t state = kActive; state <= kPendingRemoval; ++state) {
      PutInState(container, new Tracked(&destroyed), state);
    }
    EXPECT_EQ(container.Snapshot().size(), 5u);
  }
  EXPECT_EQ(destroyed, 5);
}

TEST(AsyncContainer, NonOwningContainerLeavesItemsAlive) {
  int destroyed = 0;
  // These items live on the stack, so a container that deleted them would corrupt memory; the
  // count is read before they go out of scope.
  Tracked first(&destroyed), second(&destroyed);
  {
    CAsyncContainer<Tracked, 0> container;
    container.Add(&first);
    container.Add(&second);
    container.CommitPending();
    container.Remove(&first);
    container.PurgeRemoved();
    EXPECT_EQ(container.GetState(&first), kAbsent);
  }
  EXPECT_EQ(destroyed, 0);
}

TEST(AsyncContainer, ChangesDuringAWalkWaitForCommitAndPurge) {
  int destroyed = 0;
  std::vector<Tracked*> items;
  CAsyncContainer<Tracked, 1> container;
  for (int i = 0; i < 4; ++i) {
    items.push_back(new Tracked(&destroyed));
    container.Add(items.back());
  }
  container.CommitPending();

  std::vector<Tracked*> added;
  int walked = 0;
  // The snapshot is a copy that lives as long as the loop, so adding and marking inside the body
  // cannot disturb the iteration.
  for (const auto& [item, state] : container.Snapshot()) {
    ++walked;
    // Only the first visit gets past this check. It marks all four items, so BeginUse refuses the
    // other three, which leaves four visits but one added item.
    if (!container.BeginUse(item)) continue;
    // Each visit adds an item and removes every item, the one in hand too.
    added.push_back(new Tracked(&destroyed));
    container.Add(added.back());
    for (Tracked* other : items) container.MarkRemoved(other);
    EXPECT_TRUE(container.GetState(item) == kPendingRemoval);
    EXPECT_FALSE(container.EndUse(item, true)) << "a removed item is no longer in use";
  }
  EXPECT_EQ(walked, 4) << "the walk covers the snapshot, not the items added during it";
  EXPECT_EQ(added.size(), 1u) << "items removed during the walk can no longer be taken";
  EXPECT_EQ(destroyed, 0) << "nothing is deleted before the purge";

  // Purge takes the four marked items and passes over the pending one, which becomes active only
  // with the commit that follows.
  container.Purge();
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(container.GetState(added[0]), kPendingAdd);
  container.CommitPending();
  EXPECT_EQ(container.GetState(added[0]), kActive);
}

}  // namespace
