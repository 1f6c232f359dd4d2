// The base of every COM object we write: one reference count, deletion at
// the last Release, QueryInterface over the interfaces the object lists, and
// the counts that tell a server whether it may unload.
//
//   class Widget final : public winsim::com::Object<IWidget, IConnectionPointContainer> {
//     void* FindInterface(REFIID riid) override {
//       if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWidget) return static_cast<IWidget*>(this);
//       if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
//       return nullptr;
//     }
//   };
#pragma once

#include <atomic>

#include "unknwn.h"

namespace winsim::com {

// A server's count of live objects and LockServer locks: DllCanUnloadNow
// answers S_OK only when it is zero. One per server module.
class ModuleLock {
 public:
  void Lock() noexcept { count_.fetch_add(1); }
  void Unlock() noexcept { count_.fetch_sub(1); }
  long Count() const noexcept { return count_.load(); }

 private:
  std::atomic<long> count_{0};
};

namespace detail {
// The process-wide count of live objects built on Object (test control).
void CountObject(int delta) noexcept;
}  // namespace detail

template <class... Interfaces>
class Object : public Interfaces... {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = FindInterface(riid);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(references_.fetch_add(1) + 1); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = references_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  // The server's lock, when the object belongs to a server that must stay
  // loaded while it lives.
  explicit Object(ModuleLock* lock = nullptr) : lock_(lock) {
    detail::CountObject(1);
    if (lock_ != nullptr) lock_->Lock();
  }
  virtual ~Object() {
    if (lock_ != nullptr) lock_->Unlock();
    detail::CountObject(-1);
  }

  // The interface pointer for riid (IID_IUnknown included), or null.
  virtual void* FindInterface(REFIID riid) = 0;

 private:
  std::atomic<long> references_{1};  // the creator's reference
  ModuleLock* lock_;
};

// A counted reference: AddRef on copy, Release on destruction.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(T* p) : p_(p) {  // NOLINT(google-explicit-constructor): adds its own reference
    if (p_ != nullptr) p_->AddRef();
  }
  Ptr(const Ptr& other) : Ptr(other.p_) {}
  Ptr(Ptr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ptr& operator=(Ptr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ptr() { Reset(); }

  // Takes over a reference the caller already holds.
  static Ptr Adopt(T* p) {
    Ptr made;
    made.p_ = p;
    return made;
  }
  void Reset() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
  }
  // For out parameters: releases what is held and gives the slot.
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace winsim::com
