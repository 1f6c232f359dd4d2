/*
 * Lets the stamping flows work on the document adapter through the ISealStampDocument interface.
 * Binding wraps the adapter in a forwarding object, keeps that object in a slot of the calling
 * thread and hands its plain pointer to BindThreadStampDocument. From then on a call on the
 * interface goes straight to the adapter, except for the document digest and the set-up of a sheet
 * picture, which go to the verification code and to the thread's seal controller. The adapter
 * belongs to the caller and has to stay alive until the thread is bound to another one or to null.
 */
#include <memory>

#include <foundation/ThreadInstanceRegistry.h>
#include <seal/stamp/StampDocument.h>

#include "host/adapter/OfficeDocAdapter.h"
#include "host/sealbinding/StampDocumentBinding.h"
#include "seal/verifyflow/SealDocumentDigest.h"
#include "seal/controller/SealOperationController.h"

namespace {

// Keeps no state besides the reference: each answer is fetched from the adapter at the time of the
// call, so nothing here can go stale when the active document changes.
class CStampDocumentBinding final : public ISealStampDocument {
 public:
  explicit CStampDocumentBinding(COfficeDocAdapter& adapter) : a_(adapter) {}

  bool IsWord() const override { return a_.IsWord(); }
  bool IsExcel() const override { return a_.IsExcel(); }
  bool IsWPS() const override { return a_.IsWPS(); }
  bool IsET() const override { return a_.IsET(); }
  void* GetActiveDocumentPtr() override { return a_.GetActiveDocumentPtr(); }
  void* GetWorksheetPtr(const std::string& sheetName) override { return a_.GetWorksheetPtr(sheetName); }
  std::string GetHostDisplayName() override { return a_.GetHostDisplayName(); }
  std::string GetDocumentName() override { return a_.GetDocumentName(); }
  std::string NewGuidText() override { return a_.NewGuidText(); }
  std::string GetHostVersionText() override { return a_.GetHostVersionText(); }
  std::string GetComputerIpText() override { return a_.GetComputerIpText(); }
  std::string GetMacAddress() override { return a_.GetMacAddress(); }
  // The adapter writes into the caller's own state object; nothing of it is kept here.
  bool GetProtectionState(std::int32_t selector, ProtectionState& state) override {
    return a_.GetProtectionState(selector, state);
  }

  Ptr<Word::_Application> GetWordApplication() const override { return a_.GetWordApplication(); }
  Ptr<Excel::_Application> GetExcelApplication() const override { return a_.GetExcelApplication(); }
  bool UpdateOfficeHWNDs(HWND hostWindow) override { return a_.UpdateOfficeHWNDs(hostWindow); }
  void SetWindows(HWND hostWindow, HWND documentWindow) override { a_.SetWindows(hostWindow, documentWindow); }
  HWND GetHostWindow() const override { return a_.GetHostWindow(); }
  HWND GetDocumentWindow() const override { return a_.GetDocumentWindow(); }
  // Turns the adapter's count into a yes or no: 0 open documents answer false, 1 or more true.
  bool HasOpeningDoc() override { return a_.GetOpenDocumentCount() > 0; }
  bool DocAcceptRevisions() override { return a_.DocAcceptRevisions(); }

  std::int32_t RefreshPageCount() override { return a_.RefreshPageCount(); }
  std::int32_t GetPageCount() override { return a_.GetPageCount(); }
  std::int32_t GetPageIndexAtScroll(float x, float y) override { return a_.GetPageIndexAtScroll(x, y); }
  bool GetObjectScreenRect(Word::Window* window, IDispatch* object, std::int32_t& left, std::int32_t& top,
                           std::int32_t& width, std::int32_t& height) override {
    return a_.GetObjectScreenRect(window, object, left, top, width, height);
  }
  Ptr<Word::Shape> GetLastShape() override { return a_.GetLastShape(); }
  void SetDocStateValue(const std::string& key, std::int32_t value) override { a_.SetDocStateValue(key, value); }

  bool SetScreenUpdating(bool on) override { return a_.SetScreenUpdating(on); }
  void SaveViewSettings() override { a_.SaveViewSettings(); }
  void RestoreViewSettings() override { a_.RestoreViewSettings(); }
  std::int32_t SetPaneZoom(std::int32_t columns, std::int32_t percent) override {
    return a_.SetPaneZoom(columns, percent);
  }
  void SetZoomPercent(std::int32_t percent) override { a_.SetZoomPercent(percent); }
  std::int32_t DocumentPreCheck(bool showPrompts, bool pagingSeal) override {
    return a_.DocumentPreCheck(showPrompts, pagingSeal);
  }
  std::int32_t RunModePreCheck(std::int32_t code, ProtectionState& state) override {
    return a_.RunModePreCheck(code, state);
  }
  void ExitFormsDesignMode() override { a_.ExitFormsDesignMode(); }
  void SetSealCursor(HCURSOR cursor) override { a_.SetSealCursor(cursor); }
  void ApplySealCursor() const override { a_.ApplySealCursor(); }

  // The state is writable here and const in ReprotectDocument, so a caller can hand the same
  // object to both calls, first to be filled and then to be read.
  bool UnprotectDocument(std::int32_t selector, ProtectionState& state, bool prompt) override {
    return a_.UnprotectDocument(selector, state, prompt);
  }
  bool ReprotectDocument(std::int32_t selector, const ProtectionState& state) override {
    return a_.ReprotectDocument(selector, state);
  }
  bool ProtectDocument(std::int32_t selector) override { return a_.ProtectDocument(selector); }

  double GetSheetSealOffsetX() const override { return a_.GetSheetSealOffsetX(); }
  double GetSheetSealOffsetY() const override { return a_.GetSheetSealOffsetY(); }

  std::string GetInlineShapesInfo() override { return a_.GetInlineShapesInfo(); }
  std::string GetShapesInfo() override { return a_.GetShapesInfo(); }
  // Both over the thread's adapter, which is the one bound here.
  std::string ComputeDocumentDigest(const SES_ESealInfo2& record) override { return ComputeSealDocumentDigest(record); }
  // Goes to the controller of the thread that makes the call, not through a_. A call from another
  // thread would reach that thread's controller.
  void SetUpSheetPictureShape(Excel::Shape* shape, const std::u16string& name, float width, float height) override {
    GetThreadSealController().SetUpSheetPictureShape(shape, name, width, height);
  }

  void RefreshPageMetrics() override { a_.RefreshPageMetrics(); }
  bool GetPageRectAtPosition(std::int32_t x, std::int32_t y) override { return a_.GetPageRectAtPosition(x, y); }
  // The adapter's rectangle type is its own, so the four values are copied over in the order left,
  // top, width, height. The last two are sizes, not a right and a bottom edge.
  StampPageRect GetPageScreenRect(std::int32_t page) override {
    const COfficeDocAdapter::ScreenRect rect = a_.GetPageScreenRect(page);
    return StampPageRect{rect.left, rect.top, rect.width, rect.height};
  }
  void MoveSelectionToStart() override { a_.MoveSelectionToStart(); }
  double GetCachedPageWidth() override { return a_.GetCachedPageWidth(); }
  float GetLeftMarginAtPoint(std::int32_t x, std::int32_t y) override { return a_.GetLeftMarginAtPoint(x, y); }
  float GetTopMarginAtPoint(std::int32_t x, std::int32_t y) override { return a_.GetTopMarginAtPoint(x, y); }
  void SaveViewAnchor(const std::string& key) override { a_.SaveViewAnchor(key); }
  void RestoreViewAnchor(const std::string& key, bool erase) override { a_.RestoreViewAnchor(key, erase); }

 private:
  // A reference, not an owner: destroying the binding leaves the adapter untouched, and a binding
  // cannot exist without one.
  COfficeDocAdapter& a_;
};

// Owns the forwarding object, since BindThreadStampDocument is given only a plain pointer to it.
// The type is local to this file, so no other code can reach the slot.
struct BindingSlot {
  std::unique_ptr<CStampDocumentBinding> binding;
};

}  // namespace

// Can be called again at any time: going from adapter A to B first drops the object over A, then
// makes one over B. Null stops after the dropping, and repeating it changes nothing.
void BindThreadStampDocumentToAdapter(COfficeDocAdapter* adapter) {
  BindingSlot& slot = GetThreadInstanceOf<BindingSlot>();
  // Unbinds before the reset below destroys the object; the other way round the thread's view
  // would for a moment point at freed memory. Should make_unique throw later, the thread is simply
  // left unbound.
  BindThreadStampDocument(nullptr);
  slot.binding.reset();
  if (adapter == nullptr) return;
  slot.binding = std::make_unique<CStampDocumentBinding>(*adapter);
  // The slot already holds the object at this point, so the pointer stays good until the next call
  // on this thread.
  BindThreadStampDocument(slot.binding.get());
}
