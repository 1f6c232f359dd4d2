/*
 * Finds a picture by name, first in the module and then on disk. FindResourceId gives the id,
 * LoadPngResource turns it into bytes, and LoadImageByName decodes them or opens the file. The
 * file is tried only when no resource was found; a resource that does not decode ends in E_FAIL.
 */
#include <atlimage/CImage.h>
#include <win32/resources.h>

#include "ui/image/WLImageUtility.h"
#include "ui/resources/ResourceManager.h"

std::optional<std::int32_t> CResourceManagerCore::FindResourceId(const std::u16string& name) const {
  const auto found = imageIds_.find(name);
  if (found == imageIds_.end()) return std::nullopt;
  return found->second;
}

bool CResourceManagerCore::LoadPngResource(const std::u16string& name, const BYTE** data,
                                           std::uint32_t* size) const {
  const std::optional<std::int32_t> id = FindResourceId(name);
  if (!id) return false;
  HMODULE module = GetResourceModule();
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(*id & 0xFFFF), u"PNG");
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  if (loaded == nullptr) return false;
  if (const void* bytes = LockResource(loaded)) {
    *data = static_cast<const BYTE*>(bytes);
    *size = SizeofResource(module, resource);
  }
  return true;
}

HRESULT CResourceManagerCore::LoadImageByName(CImage* image, const std::u16string& name) const {
  if (image == nullptr) return E_POINTER;
  // Must start as null: LoadPngResource can answer true without setting it when the resource
  // cannot be locked, and the test below relies on that.
  const BYTE* data = nullptr;
  std::uint32_t size = 0;
  if (LoadPngResource(name, &data, &size)) {
    // The upper limit keeps the size from turning negative in the cast to a signed 32-bit value.
    const bool loaded = data != nullptr && size <= 0x7FFFFFFFu &&
                        GetImageUtility().LoadFromBuffer(image, data, static_cast<std::int32_t>(size));
    return loaded ? S_OK : E_FAIL;
  }
  // Names come from page descriptions; only a bare name in the pictures'
  // own folder is ever opened.
  const std::u16string path = ResolveImageFilePath(name);
  if (path.empty()) return E_INVALIDARG;
  return image->Load(path.c_str());
}
