// Device contexts. The screen DC is all this layer hands out; the GDI
// stand-in adds memory DCs and drawing state to the same object.
#pragma once

#include <memory>
#include <mutex>

#include "win32/types.h"

namespace winsim::detail {

enum class DcKind { Screen, Window, Memory };

struct DcObject {
  HDC handle = nullptr;
  DcKind kind = DcKind::Screen;
  HWND window = nullptr;  // the window GetDC was asked for (null: the screen)
  std::shared_ptr<void> drawingState;  // the GDI stand-in's, opaque here
};

class DcTable {
 public:
  static DcTable& Instance();

  HDC Insert(std::unique_ptr<DcObject> dc);
  // A copy of the DC's record, or null.
  std::unique_ptr<DcObject> Find(HDC dc) const;
  bool Remove(HDC dc);
  // Sets the drawing state when none is set; answers the state in use.
  std::shared_ptr<void> AttachState(HDC dc, std::shared_ptr<void> state);
  std::size_t Count() const;

 private:
  DcTable() = default;
  struct State;
  State& StateLocked() const;
  mutable std::mutex mutex_;
};

struct ScreenState {
  int width;
  int height;
  int dpi;
};

ScreenState Screen();
void SetScreen(ScreenState screen);

}  // namespace winsim::detail
