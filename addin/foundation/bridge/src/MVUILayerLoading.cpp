// Loading the dialog library and binding its entries.
#include <string>

#include "foundation/bridge/MVUILayer.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/PerformanceProfiler.h"
#include "foundation/text/StringUtility.h"

MVUILayer::~MVUILayer() {
  if (module_ == nullptr) return;
  // The entries point into the library: unbind them before it goes.
  SharedDialogLibraryEntries().Clear();
  FreeLibrary(module_);
  module_ = nullptr;
}

std::string MVUILayer::InstallFolderAnsi() const {
  return GetStringUtility().WideToMultiByte(CP_ACP, std::u16string_view(installFolder_));
}

std::int32_t MVUILayer::InitUILayer() {
  installFolder_ = GetAppEnvironment().GetModuleFolder();
  const std::string folder = InstallFolderAnsi();
  PerformanceProfiler& profiler = GetPerformanceProfiler();
  profiler.Start(folder + "MVUILayer InitUILayer begin");

  // Loaded by its full path, so neither the process's search path changes
  // nor a library of the same name elsewhere can be picked up instead.
  HMODULE loaded = nullptr;
  if (!installFolder_.empty()) {
    const std::u16string path = installFolder_ + kDialogLibraryFileName;
    loaded = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  } else {
    SetLastError(ERROR_PATH_NOT_FOUND);
  }
  if (loaded == nullptr) {
    const DWORD error = GetLastError();
    profiler.Start(folder + "MVUILayer InitUILayer  MVOfficeUILayer FAILE :" + std::to_string(error));
    return -1;
  }
  if (module_ != nullptr) FreeLibrary(module_);  // a second start keeps one reference
  module_ = loaded;
  profiler.Start(folder + "MVUILayer InitUILayer MVOfficeUILayer OK");

  DialogLibraryEntries& entries = SharedDialogLibraryEntries();
  entries.Bind(module_);

  if (entries.InitLog != nullptr) {
    std::string folderText = folder;
    char* folderPointer = folderText.data();
    entries.InitLog(&folderPointer);
  }

  profiler.Start(folder + "MVUILayer InitUILayer end");
  return 0;
}
