// Reading DLGTEMPLATE and DLGTEMPLATEEX dialog templates from memory.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace winsim::detail {

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string className;  // a predefined class ordinal becomes its name
  ATOM classAtom = 0;        // an ordinal that names no predefined class
  std::u16string title;
  const void* creationData = nullptr;
};

struct DialogTemplate {
  bool extended = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string className;  // empty: the dialog class
  std::u16string title;
  bool hasFont = false;
  WORD pointSize = 0;
  std::u16string face;
  std::vector<DialogItemTemplate> items;
};

// The template is trusted as Windows trusts it: it carries no length.
DialogTemplate ParseDialogTemplate(const void* dialogTemplate);

}  // namespace winsim::detail
