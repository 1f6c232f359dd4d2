// Events, optionally named. A name is shared by every caller in this process
// (the product's processes never share an event with each other).
#include <map>
#include <mutex>
#include <string>

#include "kernel_object.h"
#include "log.h"
#include "text.h"
#include "wait_hub.h"
#include "win32/kernel.h"

namespace {

using winsim::detail::Hub;
using winsim::detail::Log;
using winsim::detail::ObjectKind;

// The hub's mutex guards signalled_; the event has none of its own. The methods ending in Locked
// expect the caller to hold that mutex, while Set and Reset take it themselves and must be called
// without it.
class Event final : public winsim::detail::Waitable {
 public:
  Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

  ObjectKind Kind() const override { return ObjectKind::Event; }
  bool IsSignalledLocked() const override { return signalled_; }
  void ConsumeLocked() override {
    // An auto-reset event gives up its signal when it is consumed; a manual-reset one stays
    // signalled until Reset.
    if (!manualReset_) signalled_ = false;
  }

  void Set() {
    {
      std::lock_guard lock(Hub().mutex);
      signalled_ = true;
    }
    // The hub is shared by all events, so everyone waiting on it is woken, not just those
    // interested in this one.
    Hub().changed.notify_all();
  }

  void Reset() {
    std::lock_guard lock(Hub().mutex);
    signalled_ = false;
  }

 private:
  const bool manualReset_;
  bool signalled_;
};

struct NamedEvents {
  std::mutex mutex;
  // Weak pointers, so a name does not keep its event alive. Once the last owner is gone the name
  // counts as free.
  std::map<std::u16string, std::weak_ptr<Event>> byName;
};

NamedEvents& Names() {
  static NamedEvents* const names = new NamedEvents;
  return *names;
}

}  // namespace

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  auto& table = winsim::detail::HandleTable::Instance();
  if (name == nullptr || *name == u'\0') {
    SetLastError(ERROR_SUCCESS);
    return table.Insert(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
  }
  auto& names = Names();
  // Held from the lookup until the slot is filled, so two threads creating the same name end up
  // with one event.
  std::lock_guard lock(names.mutex);
  std::weak_ptr<Event>& slot = names.byName[std::u16string(name)];
  // A live event is shared as it is: manualReset and initialState are ignored for it.
  if (std::shared_ptr<Event> existing = slot.lock()) {
    const HANDLE handle = table.Insert(existing);
    // Set after Insert, so nothing done there can replace the code by which the caller learns that
    // the event is not new.
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  auto created = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
  slot = created;
  const HANDLE handle = table.Insert(created);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

extern "C" HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name) {
  if (name == nullptr || *name == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& names = Names();
  std::lock_guard lock(names.mutex);
  const auto found = names.byName.find(std::u16string(name));
  // An entry can outlive its event; lock then gives null and the name is reported as not found.
  std::shared_ptr<Event> existing = found == names.byName.end() ? nullptr : found->second.lock();
  if (existing == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return winsim::detail::HandleTable::Instance().Insert(existing);
}

extern "C" BOOL SetEvent(HANDLE event) {
  const auto object = winsim::detail::FindObject<Event>(event, ObjectKind::Event, "SetEvent");
  if (object == nullptr) return FALSE;
  object->Set();
  return TRUE;
}

extern "C" BOOL ResetEvent(HANDLE event) {
  const auto object = winsim::detail::FindObject<Event>(event, ObjectKind::Event, "ResetEvent");
  if (object == nullptr) return FALSE;
  object->Reset();
  return TRUE;
}
