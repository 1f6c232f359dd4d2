// What starting, placing and stamping a seal need of the document adapter
// (COfficeDocAdapter), which lives above the seal operations: its windows,
// the host's application, page positions, views, protection, the seal
// cursor and the shape records. The host floor implements it over its
// thread's adapter and binds it here (BindThreadStampDocument) next to the
// ISealDocumentAdapter binding. The document digest and the set-up of a
// sheet's seal picture are verification's and redrawing's (addin/host), so a
// stamp stores what a check computes and its picture looks like a redrawn
// one: the binding forwards to them.
//
// Each operation keeps the adapter's own error rule: where the adapter lets
// a host error reach its caller, so does this interface.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include <seal/adapter/ProtectionState.h>
#include <seal/adapter/SealDocumentAdapter.h>
#include <winsim/com/object.h>

#include "office/excel/excel.h"
#include "office/word/word.h"

class SES_ESealInfo2;

// A page's rectangle on the screen, pixels; all zero when not found.
struct StampPageRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class ISealStampDocument : public ISealDocumentAdapter {
 public:
  template <class T>
  using Ptr = winsim::com::Ptr<T>;

  // ---- host and windows ----
  virtual Ptr<Word::_Application> GetWordApplication() const = 0;
  virtual Ptr<Excel::_Application> GetExcelApplication() const = 0;
  virtual bool UpdateOfficeHWNDs(HWND hostWindow) = 0;
  virtual void SetWindows(HWND hostWindow, HWND documentWindow) = 0;
  virtual HWND GetHostWindow() const = 0;
  virtual HWND GetDocumentWindow() const = 0;
  virtual bool HasOpeningDoc() = 0;
  virtual bool DocAcceptRevisions() = 0;

  // ---- pages (Word-like) ----
  virtual std::int32_t RefreshPageCount() = 0;
  virtual std::int32_t GetPageCount() = 0;
  virtual void RefreshPageMetrics() = 0;
  virtual std::int32_t GetPageIndexAtScroll(float x, float y) = 0;
  virtual bool GetPageRectAtPosition(std::int32_t x, std::int32_t y) = 0;
  virtual StampPageRect GetPageScreenRect(std::int32_t page) = 0;
  virtual void MoveSelectionToStart() = 0;
  virtual double GetCachedPageWidth() = 0;
  // Points, from the page setup of the text at a screen point; 0 when none.
  virtual float GetLeftMarginAtPoint(std::int32_t x, std::int32_t y) = 0;
  virtual float GetTopMarginAtPoint(std::int32_t x, std::int32_t y) = 0;
  virtual bool GetObjectScreenRect(Word::Window* window, IDispatch* object, std::int32_t& left, std::int32_t& top,
                                   std::int32_t& width, std::int32_t& height) = 0;
  virtual Ptr<Word::Shape> GetLastShape() = 0;
  virtual void SetDocStateValue(const std::string& key, std::int32_t value) = 0;

  // ---- worksheets ----
  // Points from a click's place to where the seal's centre goes on a sheet.
  virtual double GetSheetSealOffsetX() const = 0;
  virtual double GetSheetSealOffsetY() const = 0;

  // ---- views and screen ----
  virtual void SaveViewAnchor(const std::string& key) = 0;
  virtual void RestoreViewAnchor(const std::string& key, bool erase) = 0;
  virtual bool SetScreenUpdating(bool on) = 0;
  virtual void SaveViewSettings() = 0;
  virtual void RestoreViewSettings() = 0;
  virtual std::int32_t SetPaneZoom(std::int32_t pageColumns, std::int32_t percent) = 0;
  virtual void SetZoomPercent(std::int32_t percent) = 0;
  virtual std::int32_t DocumentPreCheck(bool showPrompts, bool pagingSeal) = 0;
  virtual std::int32_t RunModePreCheck(std::int32_t code, ProtectionState& state) = 0;
  virtual void ExitFormsDesignMode() = 0;
  // The adapter keeps the cursor and releases it (DestroyIcon).
  virtual void SetSealCursor(HCURSOR cursor) = 0;
  virtual void ApplySealCursor() const = 0;

  // ---- protection (protecting calls raise; unprotecting ones catch) ----
  virtual bool UnprotectDocument(std::int32_t sheetSelector, ProtectionState& state, bool promptOnFailure) = 0;
  virtual bool ReprotectDocument(std::int32_t sheetSelector, const ProtectionState& state) = 0;
  virtual bool ProtectDocument(std::int32_t sheetSelector) = 0;

  // ---- shape records (host errors reach the caller) ----
  virtual std::string GetInlineShapesInfo() = 0;
  virtual std::string GetShapesInfo() = 0;
  // The current form's digest of the active document for the record; empty
  // in a host of neither family.
  virtual std::string ComputeDocumentDigest(const SES_ESealInfo2& record) = 0;
  // Names, sizes and clears a new seal picture on a sheet as every sheet
  // seal picture is set up.
  virtual void SetUpSheetPictureShape(Excel::Shape* shape, const std::u16string& name, float width, float height) = 0;
};

// The calling thread's stamping view of the adapter, or null before one is
// bound: the flows then answer as if no document were open.
ISealStampDocument* GetThreadStampDocument();
// Binds (or, with null, unbinds) it; the object stays the caller's.
void BindThreadStampDocument(ISealStampDocument* document);
