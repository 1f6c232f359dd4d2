#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/bridge/MVUILayer.h"

namespace {

// Lives from module load to module unload; its destructor frees the library.
MVUILayer g_uiLayer;

}  // namespace

MVUILayer& GetUILayer() { return g_uiLayer; }

MVUILayer& GetThreadInstance() { return GetThreadInstanceOf<MVUILayer>(); }
