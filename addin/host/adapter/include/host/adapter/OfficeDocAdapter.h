// COfficeDocAdapter: the one place that reads and changes documents, hiding
// the differences between Word, WPS Writer (Word-like), Excel and ET
// (spreadsheets). One per UI thread (GetThreadDocContext), living until the
// module unloads. Each operation is written for one family and answers its
// neutral value in the other.
//
// Host errors arrive as _com_error. Each operation either catches them and
// answers its neutral value or lets them reach its caller; the comment of
// each group says which.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <winsim/com/object.h>

#include "host/adapter/DocState.h"
#include "host/adapter/HostIdentity.h"
#include "host/adapter/ProtectionState.h"
#include "host/adapter/ShapeInfo.h"
#include "office/excel/excel.h"
#include "office/word/word.h"

class SES_ESealInfo;
class SES_ESealInfo1;

// What protects and unprotects documents and sheets: a setting whose
// shipped value protected the documents already sealed.
inline constexpr char16_t kDefaultProtectionPassword[] = u"QMRL7358_pkav62hn47";

class CMD5Checksum;

namespace host_adapter {
class FullDigest;
struct FullCellTexts;
}  // namespace host_adapter

class COfficeDocAdapter {
 public:
  template <class T>
  using Ptr = winsim::com::Ptr<T>;

  COfficeDocAdapter();
  ~COfficeDocAdapter();
  COfficeDocAdapter(const COfficeDocAdapter&) = delete;
  COfficeDocAdapter& operator=(const COfficeDocAdapter&) = delete;

  // ---- attachment and windows (catch: neutral values) ----
  bool AttachHost(IDispatch* application);
  void DetectHostKind();
  void QueryHostApplication();
  Ptr<IDispatch> GetApplication() const { return application_; }
  bool UpdateOfficeHWNDs(HWND hostWindow);
  HWND FindDocumentWindow(HWND parent) const;
  void SetWindows(HWND hostWindow, HWND documentWindow);
  HWND GetForegroundDocumentWindow() const;
  HWND GetHostWindow() const { return hostWindow_; }
  HWND GetDocumentWindow() const { return documentWindow_; }

  // ---- kinds and application (no host call) ----
  std::int32_t GetHostKind() const { return hostKind_; }
  bool IsWord() const { return hostKind_ == kHostWord; }
  bool IsWPS() const { return hostKind_ == kHostWPS; }
  bool IsExcel() const { return hostKind_ == kHostExcel; }
  bool IsET() const { return hostKind_ == kHostET; }
  bool IsWordLike() const { return IsWord() || IsWPS(); }
  bool IsSpreadsheetHost() const { return IsExcel() || IsET(); }
  Ptr<Word::_Application> GetWordApplication() const { return wordApplication_; }
  Ptr<Excel::_Application> GetExcelApplication() const { return excelApplication_; }

  // ---- documents (host errors reach the caller) ----
  std::int32_t GetOpenDocumentCount();
  // The active document's key; the adapter keeps the document referenced
  // from then on, so no later document can come to the same key.
  void* GetActiveDocumentPtr();
  void* GetWorksheetPtr(const std::string& sheetName);
  void SetDocStateValue(const std::string& key, std::int32_t value);
  std::int32_t GetDocStateValue(const std::string& key);
  void EraseDocStateValue(const std::string& key);
  // The active document's record, made on first use; null when none is active.
  COfficeDocState* GetActiveDocState();

  // ---- saving and closing (catch) ----
  bool SaveActiveDocument();
  bool SaveDocument(IDispatch* document);
  bool CloseActiveDocument();
  // False when the host refuses.
  bool CloseDocumentWithoutSaving(IDispatch* document);
  // In spreadsheet hosts the process ends (exit code 0) right after Quit,
  // without the add-in's disconnection.
  void QuitHost();

  // ---- shapes by name (catch: the lists stay as filled so far) ----
  void CollectShapesByName(const std::string& namePart, std::vector<Ptr<Word::Shape>>& shapes, bool clear);
  void CollectSheetShapesByName(const std::string& namePart, std::vector<Ptr<Excel::Shape>>& shapes,
                                std::vector<Ptr<Excel::_Worksheet>>& worksheets, bool clear);
  Ptr<Word::Shape> FindSealPictureShape(const SES_ESealInfo& record);
  Ptr<Excel::Shape> FindSealPictureShapeInSheets(const SES_ESealInfo& record,
                                                 Ptr<Excel::_Worksheet>* worksheet = nullptr);
  Ptr<Word::Shape> GetLastShape();
  bool IsPictureSelected();

  // ---- worksheets (host errors reach the caller) ----
  // Walks Worksheets 1..Worksheets.Count: chart sheets are never answered.
  Ptr<Excel::_Worksheet> FindWorksheetByName(const std::u16string& name);
  Ptr<Excel::_Worksheet> FindWorksheetByName(const std::string& ansiName);
  std::int32_t GetWorksheetIndex(const std::u16string& name);
  // The active sheet as a worksheet; null for a chart sheet.
  Ptr<Excel::_Worksheet> GetActiveWorksheet();

  // ---- identity texts ----
  std::string GetHostDisplayName();
  std::string GetDocumentName();
  std::string NewGuidText();
  std::string GetHostVersionText();
  std::string GetComputerIpText();
  std::string GetMacAddress();
  std::string GetApplicationVersion();
  bool IsVersion12();
  bool IsVersion15();
  bool IsVersion16();

  // ---- shape records and hashes ----
  std::string GetInlineShapesInfo();
  std::string GetShapesInfo();
  static void ParseShapesInfo(const std::string& text, std::vector<ShapeInfoEntry>& entries);
  static void ParseInlineShapesInfo(const std::string& text, std::vector<InlineShapeInfoEntry>& entries);
  static std::u16string HashText(const std::u16string& text);
  static std::u16string HashSealRecordFields(const SES_ESealInfo1& record);

  // ---- Word-like digest parts (host errors reach the caller, but part 7) ----
  std::u16string BuildDocumentFingerprint();
  std::u16string DigestShapes(const std::string& shapesInfo);
  std::u16string DigestInlineShapes(const std::string& inlineShapesInfo);
  std::u16string DigestSealShapes(const std::string& dataId, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
  std::u16string GetContentText();
  std::u16string DigestFrameTexts();
  // The variable named after the current record's DocId; the empty text
  // without a current record (null: during verification) and on any host
  // error.
  std::u16string GetDocumentVariable(const SES_ESealInfo* currentRecord);
  std::u16string DigestShapeTexts();
  // Parts 1 and 5 fed into a digest as FeedDigestPart feeds
  // BuildDocumentFingerprint() and GetContentText(), the story streamed
  // rather than copied: the digest stamping and verification compute takes
  // them so. `whole`, when given, takes the same chunks in both its forms
  // (the full digest).
  void FeedDocumentFingerprint(CMD5Checksum& md5, host_adapter::FullDigest* whole = nullptr);
  void FeedContentText(CMD5Checksum& md5, host_adapter::FullDigest* whole = nullptr);

  // ---- spreadsheet digest parts (host errors reach the caller) ----
  std::u16string DigestSheetProperties(const std::string& sheetName);
  std::u16string DigestSheetShapes(const std::string& sheetName, const std::string& shapesInfo);
  std::u16string DigestSheetSealShapes(const std::string& sheetName, const std::string& dataId, std::int32_t left,
                                       std::int32_t top, std::int32_t width, std::int32_t height);
  // `full`, when given, receives the part in the full digest's two forms.
  std::u16string DigestSheetCells(const std::string& sheetName, host_adapter::FullCellTexts* full = nullptr);
  std::u16string DigestSheetShapeTexts(const std::string& sheetName);

  // ---- screen updating and saved state ----
  bool GetScreenUpdating();                 // raises
  bool SetScreenUpdating(bool on);          // catches; answers the former value
  bool GetDocumentSaved(bool& saved);       // catches
  bool SetDocumentSaved(IDispatch* document, bool saved);  // catches
  bool RestoreDocumentSaved(bool saved);    // catches

  // ---- protection (protecting calls raise; unprotecting ones catch) ----
  bool UnprotectDocument(std::int32_t sheetSelector, ProtectionState& state, bool promptOnFailure);
  // Restores screen updating on every path, a raised error included.
  bool ReprotectDocument(std::int32_t sheetSelector, const ProtectionState& state);
  bool ProtectDocument(std::int32_t sheetSelector);
  bool GetProtectionState(std::int32_t sheetSelector, ProtectionState& state);
  bool ProtectWorksheet(Excel::_Worksheet* worksheet);
  bool ProtectWordDocument(Word::_Document* document);
  bool UnprotectWordDocument(Word::_Document* document);
  bool UnprotectWorksheet(Excel::_Worksheet* worksheet);
  bool IsDocumentProtected(Word::_Document* document);
  bool IsSheetProtected(Excel::_Worksheet* worksheet);
  void SetProtectionPassword(std::u16string password) { protectionPassword_ = std::move(password); }

  // ---- views, pre-checks and the seal cursor ----
  // 1 stop, 2 go on (Word-like), 3 go on to the editability check. A
  // cross-page seal (pagingSeal) needs two pages or more.
  std::int32_t DocumentPreCheck(bool showPrompts, bool pagingSeal);
  std::int32_t RunModePreCheck(std::int32_t code, ProtectionState& state);
  std::int32_t CheckLockable(ProtectionState& state);
  // 0 go on, 1 stop. A chart sheet is not editable: prompt 8.
  std::int32_t CheckEditable();
  std::int32_t GetWordViewType();
  bool SetWordViewType(std::int32_t viewType);
  void SetZoomPercent(std::int32_t percent);
  std::int32_t GetZoomPageColumns();
  std::int32_t SetPaneZoom(std::int32_t pageColumns, std::int32_t percent);
  void SaveViewSettings();
  void RestoreViewSettings();
  void ExitFormsDesignMode();
  void ClearUndo();
  // The cursor is an icon made from the seal picture: released with
  // DestroyIcon when replaced and when the adapter ends.
  void SetSealCursor(HCURSOR cursor);
  void ApplySealCursor() const;

  // ---- page position (Word-like) ----
  std::int32_t GetPageCount();
  std::int32_t RefreshPageCount();
  std::int32_t ComputePageCount();
  std::int32_t GetScrollBarSize();
  std::int32_t GetVerticalScroll();
  void SetVerticalScroll(std::int32_t percent);
  // The page shown at the point's height; 0 with no pages counted or a
  // document window without height.
  std::int32_t GetPageIndexAtScroll(float x, float y);

  // ---- page geometry (Word-like; host errors reach the caller unless said) ----
  // Measures the first page and the margins in pixels for the cached getters.
  // The document is unlocked meanwhile and locked again on every path; its
  // saved flag stays as it was.
  void RefreshPageMetrics();
  // 0 on spreadsheet hosts, with no active document, or before a refresh.
  double GetCachedPageWidth();
  double GetCachedPageHeight();
  double GetCachedLeftMargin();
  double GetCachedRightMargin();
  double GetCachedTopMargin();
  double GetCachedBottomMargin();
  // The page setup (points) of the text under a screen point; 0 where no
  // text is and on a host error.
  float GetLeftMarginAtPoint(std::int32_t x, std::int32_t y);
  float GetRightMarginAtPoint(std::int32_t x, std::int32_t y);
  float GetTopMarginAtPoint(std::int32_t x, std::int32_t y);
  float GetBottomMarginAtPoint(std::int32_t x, std::int32_t y);
  float GetPageWidthAtPoint(std::int32_t x, std::int32_t y);
  float GetPageHeightAtPoint(std::int32_t x, std::int32_t y);
  // The share of the document one window height shows, in percent of the
  // scroll range; measured by scrolling to the end with screen updating off
  // and putting the view back. Spreadsheet hosts store 0.
  std::int32_t RefreshScrollBarSize();
  // True when the point lies on a page (GetPageAtPoint); otherwise prompt 10
  // and false. Catches host errors (the point is then outside).
  bool GetPageRectAtPosition(std::int32_t x, std::int32_t y);
  // The page whose whole sheet (margins included) holds the point: the
  // scroll estimate first, then its neighbours towards the point, since the
  // estimate works in whole percents of the document and so misses by pages
  // on long documents. 0 when no page holds the point (a gap between pages,
  // beside the page). Host errors reach the caller.
  std::int32_t GetPageAtPoint(std::int32_t x, std::int32_t y);
  // GetPageAtPoint, or the scroll estimate where no page holds the point.
  std::int32_t GetPageIndexAtPoint(std::int32_t x, std::int32_t y);
  struct ScreenRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
  };
  // The screen rectangle of the page's first text rectangle; all zero when
  // the page does not exist or has none.
  ScreenRect GetPageScreenRect(std::int32_t page);
  void SelectionGoToPage(Word::Selection* selection, std::int32_t page);
  // Catches an error of the move; locks again and keeps the saved flag.
  void MoveSelectionToStart();
  // Remembers the range at the screen centre and its screen position. No
  // text at the centre (the point outside the document window) leaves no
  // anchor under the key.
  void SaveViewAnchor(const std::string& key);
  // Scrolls until the remembered range is back at its remembered height.
  void RestoreViewAnchor(const std::string& key, bool erase);

  // ---- bookmarks (Word-like) and named ranges (spreadsheets) ----
  // A name that does not exist raises to the caller.
  Ptr<Word::Bookmark> GetBookmarkRange(const std::string& name);
  // Spreadsheets: the active worksheet's range of that name (a defined name
  // or a reference); null for Word-like hosts and a chart sheet. An unknown
  // name raises to the caller.
  Ptr<Excel::Range> GetSheetNamedRange(const std::string& name);
  // Brings the bookmark (Word-like) or the named range (spreadsheets) into
  // view and selects it. A name that does not exist raises to the caller.
  void ScrollToBookmark(const std::string& name);
  // Word-like: the bookmark's screen centre. Spreadsheets: the named range's
  // centre in pixels from the sheet's top-left corner. False when there is
  // no document or no such name, and on a host error.
  bool FindBookmarkRange(const std::string& name, float& x, float& y);

  // ---- seal pictures under the pointer ----
  // Spreadsheets: a point in pixels from the document window's client corner.
  Ptr<Excel::Shape> FindSheetSealShapeAtPoint(float x, float y);
  // Word-like: the seal picture whose screen rectangle holds the screen
  // point; Word also compares the page (kept per picture name).
  Ptr<Word::Shape> FindSealShapeAtPoint(float screenX, float screenY);
  // Word-like: the object's screen rectangle through the window's GetPoint;
  // spreadsheets answer true and leave the outputs.
  bool GetObjectScreenRect(Word::Window* window, IDispatch* object, std::int32_t& left, std::int32_t& top,
                           std::int32_t& width, std::int32_t& height);

  // ---- revisions ----
  bool DocAcceptRevisions();

  // The spreadsheet seal offsets (points): past the row and column headings.
  double GetSheetSealOffsetX() const { return sheetSealOffsetX_; }
  double GetSheetSealOffsetY() const { return sheetSealOffsetY_; }

 private:
  struct DocumentEntry {
    Ptr<IUnknown> document;  // keeps the key's object, and so the key, unique
    std::unique_ptr<COfficeDocState> state;
  };

  Ptr<Word::_Document> ActiveWordDocument();     // null when none is open
  Ptr<Excel::_Workbook> ActiveWorkbook();        // null when none is open
  COfficeDocState* StateOf(IUnknown* document);  // made on first use
  // The host's PointsToPixels with the direction flag passed as given
  // (omitted: the host's default, horizontal).
  float PointsToPixels(float points, VARIANT vertical);
  float PageSetupValueAtPoint(std::int32_t x, std::int32_t y, float (Word::PageSetup::*value)());
  // The screen box of page n's whole sheet, found from its first text
  // rectangle's position on the page.
  struct PageBox {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  PageBox PageSheetBox(Word::_Document* document, std::int32_t page);
  // A cached page value of the active document; 0 when there is none.
  double CachedPageValue(double COfficeDocState::*value);
  // Unprotects around the version-12 reads and protects again on every path.
  class Version12Unlock;

  double sheetSealOffsetX_ = -26.5;
  double sheetSealOffsetY_ = -15.25;
  std::int32_t hostKind_ = kHostNone;
  HWND hostWindow_ = nullptr;
  HWND documentWindow_ = nullptr;
  Ptr<IDispatch> application_;
  Ptr<Word::_Application> wordApplication_;
  Ptr<Excel::_Application> excelApplication_;
  std::int32_t reserved_ = 0;
  std::string hostVersionText_;
  HCURSOR sealCursor_ = nullptr;
  std::map<void*, DocumentEntry> documents_;
  std::u16string protectionPassword_ = kDefaultProtectionPassword;
};

// The calling thread's adapter, made on first use.
COfficeDocAdapter& GetThreadDocContext();
