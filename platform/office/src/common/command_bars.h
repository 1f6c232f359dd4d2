// The hosts' command bars: the _CommandBars object an application hands
// out, and what the shell reads back to draw, dump and click them. Bars are
// kept by every host; only a version-11 host draws them.
#pragma once

#include <string>
#include <vector>

#include "office/common/office.h"
#include "win32/types.h"

namespace winsim::office::common {

struct CommandBarButtonState {
  std::u16string caption;
  std::u16string tooltipText;
  std::u16string tag;
  bool visible = true;
  bool enabled = true;
  int style = msoButtonAutomatic;
  HBITMAP face = nullptr;  // owned by the button; null until PasteFace
};

struct CommandBarState {
  std::u16string name;
  int position = msoBarTop;
  bool visible = false;  // a new bar is hidden until Visible = True
  std::vector<CommandBarButtonState> buttons;
};

// A new, empty _CommandBars (one reference, the caller's).
_CommandBars* CreateCommandBars();

// The bars as they stand, in the order they were added.
std::vector<CommandBarState> DescribeCommandBars(_CommandBars* bars);

// Fires Click on the first visible, enabled button of a visible bar whose
// caption matches (accelerator "&" ignored). DISP_E_MEMBERNOTFOUND when
// there is none (logged).
HRESULT ClickCommandBarButton(_CommandBars* bars, std::u16string_view caption);

// A caption as drawn: without the "&" accelerator marks ("&&" is one "&").
std::u16string PlainCaption(std::u16string_view caption);

}  // namespace winsim::office::common
