// The toolkit's named pictures: the image controls load "progressbar_bg.png"
// and the like through here, that is through the thread's resource manager.
// A name the module carries as a "PNG" resource comes from the module; any
// other name is a file in the "Resources" folder beside the module.
#pragma once

#include <string>

#include <windows.h>

class CImage;

namespace ui {

// True for a bare file name: not empty, no folder separator ("\" or "/"), no
// drive colon, not "." or "..", no control characters. Only such names are
// looked up on disk, so a name can never reach outside the pictures' folder.
bool IsPlainImageFileName(const std::u16string& name);

// The Windows path of the name in the module's "Resources" folder, or an
// empty text when the name is refused.
std::u16string ResolveImageFilePath(const std::u16string& name);

// Loads the named picture into the image: the module's "PNG" resource when
// the resource table names one (S_OK, or E_FAIL when its bytes do not
// decode), else the file from ResolveImageFilePath (CImage::Load's HRESULT;
// E_INVALIDARG for a refused name). Uses the thread's resource manager.
HRESULT LoadImageByName(CImage* image, const std::u16string& name);

}  // namespace ui
