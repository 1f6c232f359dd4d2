/*
 * Forwards the ui namespace's picture calls to the global functions and the thread's resource
 * manager.
 */
#include "ui/resources/PngImageLoader.h"

#include "ui/resources/ResourceManager.h"

namespace ui {

// Without the leading :: this would call itself.
bool IsPlainImageFileName(const std::u16string& name) { return ::IsPlainImageFileName(name); }

std::u16string ResolveImageFilePath(const std::u16string& name) { return ::ResolveImageFilePath(name); }

HRESULT LoadImageByName(CImage* image, const std::u16string& name) {
  return GetThreadResourceManager().GetCore().LoadImageByName(image, name);
}

}  // namespace ui
