// The add-in object as a COM object: construction, the faces QueryInterface
// answers, error info, the never-firing event point, and the creation entry
// the module's class factory calls.
#include <ctime>
#include <new>

#include "AddinGuard.h"
#include "CommandBarSinks.h"
#include "foundation/logging/Log.h"
#include "foundation/settings/SealConfig.h"
#include "host/addin/SealAddin.h"
#include "host/module/SealAddinIds.h"
#include "ui/resources/ResourceManager.h"

WL_LOG_SOURCE("CSealAddin")

using host::module::DIID__ISealAddinEvents;
using host::module::IID_ISealAddin;

namespace {

// One add-in object per host process, touched on the UI thread only.
CSealAddin* g_liveAddin = nullptr;

}  // namespace

CSealAddin* GetLiveSealAddin() { return g_liveAddin; }

CSealAddin::CSealAddin(winsim::com::ModuleLock* lock)
    : DispatchObject(u"PAVO18.SealAddin", lock),
      points_(static_cast<ISealAddin*>(this), static_cast<IConnectionPointContainer*>(this), u"PAVO18.SealAddin"),
      toolbarSinks_(std::make_unique<CommandBarSinks>(*this)) {
  points_.AddPoint(DIID__ISealAddinEvents);
  BuildDispatchTable();
  g_liveAddin = this;
  // The log first, so that the settings' own lines have a file; a blocked
  // log folder leaves the add-in without a log and nothing else changes.
  InitLog();
  CSealConfig& settings = GetSealSettings();
  settings.EnsureSealConfigFile(GetResourceModule());
  settings.LoadSealConfig();
}

CSealAddin::~CSealAddin() {
  DropToolbarSinks();
  if (g_liveAddin == this) g_liveAddin = nullptr;
}

void* CSealAddin::FindInterface(REFIID riid) {
  if (riid == IID_ISealAddin || riid == IID_IDispatch || riid == IID_IUnknown) return static_cast<ISealAddin*>(this);
  if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  if (riid == IID__IDTExtensibility2) return static_cast<_IDTExtensibility2*>(this);
  if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  // The outgoing interface has no members: its face is the dispatch face.
  if (riid == DIID__ISealAddinEvents) return static_cast<ISealAddin*>(this);
  if (riid == IID_IRibbonExtensibility) return static_cast<IRibbonExtensibility*>(this);
  return nullptr;
}

HRESULT CSealAddin::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_ISealAddin ? S_OK : S_FALSE; }

HRESULT CSealAddin::EnumConnectionPoints(IEnumConnectionPoints** points) { return points_.EnumConnectionPoints(points); }

HRESULT CSealAddin::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  return points_.FindConnectionPoint(riid, point);
}

HRESULT CreateSealAddinInstance(IUnknown* outer, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // No host aggregates an add-in; the object has no inner unknown to offer.
  if (outer != nullptr) {
    WL_LOG(Warning, "CreateSealAddinInstance: aggregation refused");
    return CLASS_E_NOAGGREGATION;
  }
  return GuardEntry("CreateSealAddinInstance", E_FAIL, [&] {
    auto* made = new (std::nothrow) CSealAddin(&host::module::SealAddinModuleLock());
    if (made == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = made->QueryInterface(iid, out);
    made->Release();
    return hr;
  });
}
