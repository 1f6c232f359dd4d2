// Attaching to the host, its windows, and the per-document records.
#include <foundation/ThreadInstanceRegistry.h>
#include <foundation/codec/WindowFinder.h>
#include <foundation/prompts/PromptMessenger.h>

#include "host/adapter/OfficeDocAdapter.h"
#include <windows.h>

COfficeDocAdapter::COfficeDocAdapter() = default;

COfficeDocAdapter::~COfficeDocAdapter() {
  // The seal cursor is an icon made from the seal picture.
  if (sealCursor_ != nullptr) DestroyIcon(sealCursor_);
}

bool COfficeDocAdapter::AttachHost(IDispatch* application) {
  application_ = application;
  hostWindow_ = GetForegroundWindow();
  DetectHostKind();
  QueryHostApplication();
  return hostKind_ != kHostNone;
}

void COfficeDocAdapter::DetectHostKind() {
  hostKind_ = host_adapter::HostKindOfExecutablePath(host_adapter::ExecutablePath());
  if (hostKind_ != kHostNone) return;
  BringWindowToTop(hostWindow_);
  ShowPromptText(u"无法辩认的应用程序类型，电子签章加载失败");
}

void COfficeDocAdapter::QueryHostApplication() {
  if (hostKind_ == kHostNone || !application_) return;
  if (IsWordLike()) {
    application_->QueryInterface(Word::IID__Application, wordApplication_.OutVoid());
  } else {
    application_->QueryInterface(Excel::IID__Application, excelApplication_.OutVoid());
  }
}

HWND COfficeDocAdapter::FindDocumentWindow(HWND parent) const {
  HWND found = nullptr;
  GetWindowFinder().FindChildWindowByClass(parent, IsWordLike() ? u"_WwG" : u"EXCEL7", found);
  return found;
}

bool COfficeDocAdapter::UpdateOfficeHWNDs(HWND hostWindow) {
  hostWindow_ = hostWindow;
  documentWindow_ = FindDocumentWindow(hostWindow);
  return documentWindow_ != nullptr;
}

void COfficeDocAdapter::SetWindows(HWND hostWindow, HWND documentWindow) {
  hostWindow_ = hostWindow;
  documentWindow_ = documentWindow;
}

HWND COfficeDocAdapter::GetForegroundDocumentWindow() const {
  return GetWindowFinder().GetTopLevelParent(GetForegroundWindow());
}

COfficeDocState* COfficeDocAdapter::StateOf(IUnknown* document) {
  if (document == nullptr) return nullptr;
  DocumentEntry& entry = documents_[document];
  if (!entry.state) {
    entry.document = document;
    entry.state = std::make_unique<COfficeDocState>();
  }
  return entry.state.get();
}

COfficeDocAdapter& GetThreadDocContext() { return GetThreadInstanceOf<COfficeDocAdapter>(); }
