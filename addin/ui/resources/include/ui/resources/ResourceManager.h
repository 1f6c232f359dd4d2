// The add-in's image resources: a table from the UI pages' image file names
// ("an1_hov.png", "progressbar_bg.png", ...) to resource ids, and the loader
// that takes a named picture from the module's "PNG" resources when the
// module carries it and from the file of that name in the "Resources" folder
// beside the module otherwise.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

class CImage;

class CResourceManagerCore {
 public:
  virtual ~CResourceManagerCore() = default;
  // Fills the table; start-up stops when this answers false.
  virtual bool Initialize() = 0;

  // The resource id of an image name; names compare exactly.
  std::optional<std::int32_t> FindResourceId(const std::u16string& name) const;

  // The bytes of the name's "PNG" resource in the module that holds this
  // code. The bytes belong to the module. False when the table lacks the
  // name or the module lacks the resource; data and size are then untouched.
  bool LoadPngResource(const std::u16string& name, const BYTE** data, std::uint32_t* size) const;

  // The named picture: from the module's resource when there is one (S_OK,
  // or E_FAIL when its bytes do not decode), else CImage::Load of the file
  // ResolveImageFilePath gives and its HRESULT; E_INVALIDARG for a refused
  // name, E_POINTER for a null image.
  HRESULT LoadImageByName(CImage* image, const std::u16string& name) const;

 protected:
  std::map<std::u16string, std::int32_t> imageIds_;
};

class CResourceManagerCorePAVO18 : public CResourceManagerCore {
 public:
  bool Initialize() override;
};

// Owns one core of the given kind for the thread's life.
template <typename Core>
class CResourceManagerImpl {
 public:
  CResourceManagerImpl() : core_(std::make_unique<Core>()) {}
  virtual ~CResourceManagerImpl() = default;
  CResourceManagerImpl(const CResourceManagerImpl&) = delete;
  CResourceManagerImpl& operator=(const CResourceManagerImpl&) = delete;

  Core& GetCore() { return *core_; }
  const Core& GetCore() const { return *core_; }

 private:
  std::unique_ptr<Core> core_;
};

// The calling thread's resource manager, made on first use and kept until
// the module unloads. Its table is filled by the core's Initialize, which
// start-up calls.
CResourceManagerImpl<CResourceManagerCorePAVO18>& GetThreadResourceManager();

// The module whose resources the add-in's pictures come from: the module
// that holds this code (PAVO18.ocx, or the program in a test).
HMODULE GetResourceModule();

// True for a bare file name: not empty, no folder separator ("\" or "/"), no
// drive colon, not "." or "..", no control characters. Only such names are
// looked up on disk, so a name can never reach outside the pictures' folder.
bool IsPlainImageFileName(const std::u16string& name);

// The Windows path of the name in the "Resources" folder beside the
// resource module, or an empty text when the name is refused.
std::u16string ResolveImageFilePath(const std::u16string& name);
