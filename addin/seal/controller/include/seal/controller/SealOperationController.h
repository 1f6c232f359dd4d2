// The state of the one seal operation that can be pending on a thread: the
// kind of seal being placed, the pieces of a cross-page seal, the document
// window subclassed while the user places the seal, the protection to put
// back, the seal context menu about to open and the periodic refresh. The
// commands, host events, mouse hook, placement window procedures and frame
// timer reach the seal operations through it. One per thread
// (GetThreadSealController), never destroyed.
//
// Here: the state, its small operations, the ownership of the pieces and
// the rendering of a seal's picture. The flows (start, placement, stamping,
// cross-page stamping, verification, menus) work on this state through the
// accessors below. The record being stamped is the record store's current
// record, not a member.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <host/adapter/ProtectionState.h>
#include <ui/geometry/RectF.h>
#include <windows.h>

#include "seal/controller/SealShapeRef.h"

class CImage;
class SES_ESealInfo;
namespace Word {
struct Shape;
}
namespace Excel {
struct Shape;
}
class SES_ESealInfo1;
class SES_ESealInfo2;
class COfficeDocAdapter;
struct SealDocumentDigests;

// The kinds of seal operation (the controller's mode).
inline constexpr std::int32_t SealMode_None = 0;
inline constexpr std::int32_t SealMode_SingleSeal = 1;
inline constexpr std::int32_t SealMode_PagingSeal = 2;
inline constexpr std::int32_t SealMode_QRCodeSeal = 3;

class CSealOperationController {
 public:
  CSealOperationController();
  ~CSealOperationController();
  CSealOperationController(const CSealOperationController&) = delete;
  CSealOperationController& operator=(const CSealOperationController&) = delete;

  void SetHookSuspended(bool suspended) { hookSuspended = suspended; }
  bool IsHookSuspended() const { return hookSuspended; }

  // Set the mode and reset the placement; in Word-like hosts the shapes of
  // an earlier stamp are forgotten (not touched).
  void BeginSingleSeal();
  void BeginPagingSeal();
  void BeginQRCodeSeal();
  bool IsOperationArmed() const { return mode >= SealMode_SingleSeal && mode <= SealMode_QRCodeSeal; }
  bool IsSingleSealMode() const { return mode == SealMode_SingleSeal; }
  bool IsPagingSealMode() const { return mode == SealMode_PagingSeal; }
  bool IsQRCodeSealMode() const { return mode == SealMode_QRCodeSeal; }
  std::int32_t GetMode() const { return mode; }
  // Back to no operation; a cross-page operation also forgets its cut.
  void ResetOperation();

  void SetPagingSealType(std::int32_t type) { pagingSealType = type; }
  std::int32_t GetPagingSealType() const { return pagingSealType; }

  // Pieces: the controller owns the pictures. SetPagingSealParts deletes the
  // pieces held and takes the given ones; ClearPieceImages deletes them.
  void SetPagingSealParts(std::vector<RectF> rects, std::vector<std::unique_ptr<CImage>> images);
  void ClearPieceImages();
  // Makes piece `index` the picture being placed; false (none selected) for
  // an index past the pieces.
  bool SelectPieceImage(std::int32_t index);
  CImage* GetCurrentPieceImage() const { return currentPieceImage; }
  const std::vector<RectF>& GetPieceRects() const { return pieceRects; }
  const std::vector<std::unique_ptr<CImage>>& GetPieceImages() const { return pieceImages; }
  // Replaces every piece by its rendering for the record.
  void PreparePagingSealPieces(const SES_ESealInfo& record);
  // The record's piece count and width fractions from the pieces.
  void StorePagingSealRatios(SES_ESealInfo& record) const;

  // Records which targets (every worksheet) of the active document are
  // protected now, and which document that is.
  void SaveProtectionState();
  ProtectionState& GetProtectionStateRecord() { return protectionState; }
  // The key (COfficeDocAdapter::GetActiveDocumentPtr) of the document
  // whose protection is recorded; null before the first record.
  void* GetProtectedDocument() const { return protectedDocument; }

  void SetStampInProgress(bool inProgress) { stampInProgress = inProgress; }
  bool IsStampInProgress() const { return stampInProgress; }

  // The picture that goes into the document for a record: a 32-bit copy,
  // faded by the record's strength times the settings' factor (single
  // precision, rounded up, modulo 256), with the invalid-seal mark when the
  // record is not valid, pure white made transparent. True for any image
  // that holds a picture.
  bool RenderSealPicture(const CImage& source, const SES_ESealInfo& record, std::unique_ptr<CImage>& out);
  // The same from the record's own picture bytes; false when they do not
  // load.
  bool RenderRecordPicture(const SES_ESealInfo& record, std::unique_ptr<CImage>& out);
  // The fading power RenderSealPicture applies for a record.
  static std::uint8_t AtomizationPowerFor(const SES_ESealInfo& record);

  // Seal shape names (the name functions of the seal floor).
  static std::string FormatSealObjectName(std::string_view tag, std::string_view code, std::int32_t order,
                                          std::int32_t part);
  static std::u16string FormatSealObjectNameWide(std::string_view tag, std::string_view code, std::int32_t order,
                                                 std::int32_t part);
  static std::string FormatDataShapeName(std::string_view code, std::int32_t order);
  static bool ParseSealObjectName(std::u16string_view name, std::string* tag, std::string* code,
                                  std::int32_t* order, std::int32_t* part);
  static bool IsSealObjectName(std::u16string_view name, std::int32_t kind);
  // The active document's record of a seal shape name without part: the
  // name with every WLSI replaced by WLSD; none for a name without WLSI.
  SES_ESealInfo* FindSealEntryForShape(const std::string& shapeName) const;

  // Verification comparisons; the flows compute the digests and pass them.
  bool VerifySealInfo1(SES_ESealInfo1& record, std::string_view legacyDigest, std::int32_t& changed);
  bool VerifySealInfo2(SES_ESealInfo2& record, const SealDocumentDigests& recomputed, std::int32_t& changed);
  bool DrawInvalidSealMark(CImage* image);

  // ---- verification, undo and redrawing a seal after verification ----
  // Bodies in seal/verifyflow and seal/redraw.
  // Verifies every seal of the active document and shows the batch
  // dialog; false only when the document holds no seal.
  bool VerifyAllSeals(HWND parent);
  // The context menu's two commands. A null record (its seal is no longer
  // in the record store) does nothing and answers false.
  bool VerifySealAtCursor(SES_ESealInfo* record);
  bool UndoSeal(SES_ESealInfo* record);
  // Removes a seal's shapes and record; what was protected stays protected
  // unless no seal is left to protect.
  void RemoveSeal(const SES_ESealInfo& record);
  void DeleteWordSealObjects(const std::string& dataId);
  void DeleteSheetSealObjects(const std::string& dataId);
  // The digest a legacy record compares with its SealValue.
  std::string ComputeLegacyDigest(const SES_ESealInfo1& record);
  // Draws the seal's pictures again from the record (with the invalid mark
  // when the record is not valid), each keeping its place, size and name.
  bool RedrawSealPicture(const SES_ESealInfo& record);
  bool RedrawWordSealPicture(const SES_ESealInfo& record);
  bool RedrawSheetSealPicture(const SES_ESealInfo& record);
  bool ReplaceWordPictureShape(Word::Shape* old, const SES_ESealInfo& record, const std::u16string& pictureFile);
  void SetUpWordPictureShape(Word::Shape* shape, const std::u16string& name, float width, float height);
  void SetUpSheetPictureShape(Excel::Shape* shape, const std::u16string& name, float width, float height);

  // ---- frame tick: periodic refresh, the seal context menu, reloading the seals ----
  // Periodic refresh of the host's window handles: every 2/60 s when fast,
  // every 5/60 s otherwise.
  void SetRefreshTimer(bool enabled, bool fast);
  // One frame step (the add-in's timer updater calls it): the periodic
  // refresh, the armed context menu once due, the scheduled reload.
  void OnTimerTick();
  // Delay 0: RefreshSeals now, answering its result; otherwise the reload
  // runs on the first tick after now + delay, and true.
  bool ScheduleRefresh(float delaySeconds);
  // Reloads the active document's seal records (every target unlocked
  // meanwhile); the loader's answer.
  bool RefreshSeals();
  // Subclasses the window and opens the seal's menu 3/60 s later, from the
  // frame tick.
  void ArmSealContextMenu(HWND window, const SES_ESealInfo& record);
  bool IsContextMenuArmed() const { return menuWindow != nullptr; }
  // The armed window's procedure: the menu loop's end disarms it.
  static LRESULT ContextMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Gives the armed window its own procedure back.
  void DisarmSealContextMenu();
  // Menu 203 at the cursor, and the chosen command for the record (none:
  // nothing is run).
  void ShowSealContextMenu(HWND window, SES_ESealInfo* record);
  // The active document's (workbook's) seal records read again from its
  // data shapes, replacing the ones held.
  bool LoadSealsFromDocument();
  bool LoadSealsFromWorkbook();

  // State the flows drive.
  WNDPROC GetSavedWindowProc() const { return savedWindowProc; }
  void SetSavedWindowProc(WNDPROC procedure) { savedWindowProc = procedure; }
  std::int32_t GetPagingPageIndex() const { return pagingPageIndex; }
  void SetPagingPageIndex(std::int32_t index) { pagingPageIndex = index; }
  const RectF& GetTargetPageRect() const { return targetPageRect; }
  void SetTargetPageRect(const RectF& rect) { targetPageRect = rect; }
  std::int32_t GetCursorPage() const { return cursorPage; }
  void SetCursorPage(std::int32_t page) { cursorPage = page; }
  std::vector<SealShapeRef>& GetPlacedShapes() { return placedShapes; }
  HWND GetMenuWindow() const { return menuWindow; }
  WNDPROC GetMenuOldWindowProc() const { return menuOldWindowProc; }
  void SetMenuWindow(HWND window, WNDPROC oldProcedure) {
    menuWindow = window;
    menuOldWindowProc = oldProcedure;
  }
  bool IsRefreshEnabled() const { return refreshEnabled; }
  float GetRefreshPeriod() const { return refreshPeriod; }
  void SetRefresh(bool enabled, float period) {
    refreshEnabled = enabled;
    refreshPeriod = period;
  }
  float GetLastRefresh() const { return lastRefresh; }
  void SetLastRefresh(float seconds) { lastRefresh = seconds; }
  float GetMenuDue() const { return menuDue; }
  void SetMenuDue(float seconds) { menuDue = seconds; }
  const std::string& GetMenuSealName() const { return menuSealName; }
  void SetMenuSealName(std::string name) { menuSealName = std::move(name); }
  float GetRefreshDue() const { return refreshDue; }
  void SetRefreshDue(float seconds) { refreshDue = seconds; }
  std::vector<SES_ESealInfo*>& GetVerifyList() { return verifyList; }

  // ---- Stamping: placement by click and stamping a seal (seal/placement, seal/stamp) ----
  void BeginPlacement(HWND hostWindow);
  static LRESULT PlacementWndProcWord(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT PlacementWndProcSheet(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void TrackPlacementPoint(float x, float y);
  bool CheckPagingStartPage(float screenX, float screenY);
  bool StampAtPoint(float x, float y);
  bool StampAtPointSheet(float x, float y);
  bool EndOperation(bool completed);
  bool CancelOperation();
  bool CompleteOperation();
  // A click whose stamp failed: ends like a cancel (the document keeps the
  // protection it had and is not locked), and in Word-like hosts clears the
  // undo list once the stamp has reached the document, so that an undo
  // cannot bring back a seal picture that was taken out again.
  bool EndFailedStamp();
  // Cancels a pending operation set up on the closing document (key as
  // GetProtectedDocument); one on another document stays pending.
  void CancelOperationOnClosingDocument(void* documentKey);
  // The stamp of the current click got past its checks and may have
  // inserted shapes (cleared when a placement begins).
  void MarkStampReachedDocument() { stampReachedDocument = true; }
  void RestoreDocumentWindow();
  bool FinishWordOperation(bool completed);
  bool FinishSheetOperation(bool completed);
  bool StampSeal(float x, float y);
  // Optional values are null when not given.
  bool PlaceSealPictures(HDC dc, float screenX, float screenY, std::int32_t piece, std::int32_t page, bool rightEdge,
                         const float* widthRatio, const float* offsetIn, float* offsetOut);
  SealShapeRef WriteSealShape(HWND hostWindow, SES_ESealInfo2& record, std::int32_t piece);
  bool SignSealData(HWND parent, SES_ESealInfo2& record);
  // The form-2 digest of the active document for the record; one home with
  // verification's (seal/verifyflow), so a stamp stores what a check
  // computes.
  std::string ComputeDocumentDigest(const SES_ESealInfo2& record);
  void SetSealTypeEx(SES_ESealInfo2& record) const;
  void PrepareSealPicture();
  void AddPlacedShape(SealShapeRef shape) { placedShapes.push_back(std::move(shape)); }
  void ClearPlacedShapes() { placedShapes.clear(); }
  void RollBackPlacedShapes();
  bool AttachSealText(Word::Shape& shape, SES_ESealInfo& record);
  // A cross-page seal's pieces on every page (seal/stamp/PagingSealStamp.cpp).
  bool StampPagingSeal(HDC dc, float screenX, float screenY, float endFraction);
  float PieceWidthFraction(std::size_t index) const;
  bool PlaceNextPiece(HDC dc, float screenX, float screenY, std::int32_t image, std::int32_t page, bool rightEdge,
                      float ratio, const float* offsetIn, float* offsetOut);
  // Stamping on a worksheet (seal/stamp/SheetStamp.cpp); positions in points.
  bool StampSealSheet(float x, float y);
  bool ComputeSheetTarget(float x, float y, double& left, double& top, double& width, double& height);
  bool PlaceSheetSealPicture(double left, double top, double width, double height);
  bool WriteSealShapeSheet(HWND parent, SES_ESealInfo2& record);
  // The record's chunk `chunk` as a hidden text box named name + "_%.3d";
  // false when the sheet gave none, host errors reach the caller.
  bool AddSheetDataTextbox(const std::u16string& name, const std::u16string& text, std::int32_t chunk);
  bool UnlockActiveSheet();
  void MarkSheetSealType(SES_ESealInfo2& record) const;

 private:
  void BeginMode(std::int32_t newMode, std::int32_t pageIndex);
  // The active document is the one whose protection is recorded.
  bool IsOnProtectedDocument(COfficeDocAdapter& document) const;

  WNDPROC savedWindowProc = nullptr;
  ProtectionState protectionState;
  bool hookSuspended = false;
  std::int32_t mode = SealMode_None;
  std::int32_t pagingSealType = 0;
  std::int32_t pagingPageIndex = -1;
  RectF targetPageRect;
  std::int32_t cursorPage = 1;
  std::vector<RectF> pieceRects;
  std::vector<std::unique_ptr<CImage>> pieceImages;
  CImage* currentPieceImage = nullptr;
  std::vector<SealShapeRef> placedShapes;
  bool stampInProgress = false;
  bool stampReachedDocument = false;
  void* protectedDocument = nullptr;
  HWND menuWindow = nullptr;
  WNDPROC menuOldWindowProc = nullptr;
  bool refreshEnabled = false;
  float refreshPeriod = 0.0f;
  float lastRefresh = 0.0f;
  float menuDue = -1.0f;
  std::string menuSealName;
  // Not yet due until the clock reaches 2^31 s; -1 after a reload.
  float refreshDue = 2147483648.0f;
  std::vector<SES_ESealInfo*> verifyList;
};

// The calling thread's controller, made on first use and never destroyed.
CSealOperationController& GetThreadSealController();
