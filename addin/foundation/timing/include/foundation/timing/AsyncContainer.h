// A container whose items carry a state, so that code walking a snapshot can
// add and remove items (also the item in hand) without invalidating the walk:
// additions wait for CommitPending, removals for Purge.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace async_item_state {
constexpr std::int32_t kAbsent = 0;          // not in the container (answer of GetState only)
constexpr std::int32_t kActive = 1;          // committed; may be used
constexpr std::int32_t kInUse = 2;           // taken by BeginUse, not yet given back
constexpr std::int32_t kDone = 3;            // given back by EndUse as finished
constexpr std::int32_t kPendingAdd = 4;      // becomes active at the next CommitPending
constexpr std::int32_t kPendingRemoval = 5;  // erased by the next Purge
}  // namespace async_item_state

// OwnsItems 1: the container deletes the items it erases and, when it is
// destroyed, every item it still holds. OwnsItems 0: it never deletes them.
// Only CommitPending and Purge take the mutex; everything else belongs to the
// thread that uses the container.
template <typename T, int OwnsItems>
class CAsyncContainer {
 public:
  using StateMap = std::map<T*, std::int32_t>;

  CAsyncContainer() = default;
  CAsyncContainer(const CAsyncContainer&) = delete;
  CAsyncContainer& operator=(const CAsyncContainer&) = delete;

  virtual ~CAsyncContainer() {
    if constexpr (OwnsItems != 0) {
      for (auto& entry : items_) delete entry.first;
    }
  }

  // The item waits in "pending add" for the next CommitPending, whatever
  // state it had.
  void Add(T* item) { items_[item] = async_item_state::kPendingAdd; }

  void CommitPending() {
    std::lock_guard lock(mutex_);
    for (auto& entry : items_) {
      if (entry.second == async_item_state::kPendingAdd) entry.second = async_item_state::kActive;
    }
  }

  std::int32_t GetState(T* item) const {
    auto it = items_.find(item);
    return it == items_.end() ? async_item_state::kAbsent : it->second;
  }

  bool IsLive(T* item) const {
    const std::int32_t state = GetState(item);
    return state == async_item_state::kActive || state == async_item_state::kInUse ||
           state == async_item_state::kDone;
  }

  bool BeginUse(T* item) {
    auto it = items_.find(item);
    if (it == items_.end() || it->second != async_item_state::kActive) return false;
    it->second = async_item_state::kInUse;
    return true;
  }

  bool EndUse(T* item, bool keepActive) {
    auto it = items_.find(item);
    if (it == items_.end() || it->second != async_item_state::kInUse) return false;
    it->second = keepActive ? async_item_state::kActive : async_item_state::kDone;
    return true;
  }

  // An item not yet in the container is entered for removal as well.
  void MarkRemoved(T* item) { items_[item] = async_item_state::kPendingRemoval; }

  // A copy to walk while the container changes.
  StateMap Snapshot() const { return items_; }

  void Purge() {
    std::vector<T*> erased;
    {
      std::lock_guard lock(mutex_);
      for (auto it = items_.begin(); it != items_.end();) {
        if (it->second == async_item_state::kPendingRemoval) {
          erased.push_back(it->first);
          it = items_.erase(it);
        } else {
          ++it;
        }
      }
    }
    // Deleted outside the lock: an item's destructor may use the container.
    if constexpr (OwnsItems != 0) {
      for (T* item : erased) delete item;
    }
  }

  // The UI toolkit's names for MarkRemoved and Purge.
  void Remove(T* item) { MarkRemoved(item); }
  void PurgeRemoved() { Purge(); }

 private:
  StateMap items_;
  std::mutex mutex_;
};
