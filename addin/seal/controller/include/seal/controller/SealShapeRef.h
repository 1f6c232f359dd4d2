// A counted reference to a shape of the host's object model, as the
// controller keeps the pictures a stamp has placed so far.
#pragma once

#include <objidl.h>

#include <utility>

class SealShapeRef {
 public:
  SealShapeRef() = default;
  // Takes a reference of its own.
  explicit SealShapeRef(IUnknown* shape) : shape_(shape) {
    if (shape_ != nullptr) shape_->AddRef();
  }
  SealShapeRef(const SealShapeRef& other) : SealShapeRef(other.shape_) {}
  SealShapeRef(SealShapeRef&& other) noexcept : shape_(std::exchange(other.shape_, nullptr)) {}
  SealShapeRef& operator=(SealShapeRef other) noexcept {
    std::swap(shape_, other.shape_);
    return *this;
  }
  ~SealShapeRef() {
    if (shape_ != nullptr) shape_->Release();
  }

  IUnknown* Get() const { return shape_; }

 private:
  IUnknown* shape_ = nullptr;
};
