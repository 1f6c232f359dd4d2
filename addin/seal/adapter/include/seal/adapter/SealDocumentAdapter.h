// What the seal operations need of the document adapter (COfficeDocAdapter),
// which lives above them and implements this interface: the host kind, the
// keys of the active document and of a worksheet, the identity texts a new
// seal record stores, and the protection state. The seal floor never
// includes the adapter; the add-in binds its thread's adapter here
// (BindThreadSealDocumentAdapter) when it connects to the host.
#pragma once

#include <cstdint>
#include <string>

#include "seal/adapter/ProtectionState.h"

class ISealDocumentAdapter {
 public:
  virtual ~ISealDocumentAdapter() = default;

  // Host kinds (OfficeHostKind 1 Word, 2 Excel, 3 WPS Writer, 4 ET).
  virtual bool IsWord() const = 0;
  virtual bool IsExcel() const = 0;
  virtual bool IsWPS() const = 0;
  virtual bool IsET() const = 0;
  bool IsWordLike() const { return IsWord() || IsWPS(); }
  bool IsSpreadsheetHost() const { return IsExcel() || IsET(); }

  // The identity of the active document (Word-like) or workbook
  // (spreadsheet), used only as a map key; null when none is active.
  virtual void* GetActiveDocumentPtr() = 0;
  // The worksheet of that name (ANSI text) in the active workbook; null when
  // there is none and in Word-like hosts.
  virtual void* GetWorksheetPtr(const std::string& sheetName) = 0;

  // Identity texts, ANSI.
  virtual std::string GetHostDisplayName() = 0;
  virtual std::string GetDocumentName() = 0;
  virtual std::string NewGuidText() = 0;
  virtual std::string GetHostVersionText() = 0;
  virtual std::string GetComputerIpText() = 0;
  virtual std::string GetMacAddress() = 0;

  // Flags every target of the selector (-1 every worksheet, 0 the active
  // sheet; ignored in Word-like hosts) that is protected now, changing
  // nothing; answers the last target's flag, false when there is none.
  virtual bool GetProtectionState(std::int32_t sheetSelector, ProtectionState& state) = 0;
};

// The calling thread's adapter, or null before one is bound. The seal
// operations answer as if no document were open while there is none.
ISealDocumentAdapter* GetThreadSealDocumentAdapter();
// Binds (or, with null, unbinds) the calling thread's adapter. The adapter
// stays the caller's; it must outlive the binding.
void BindThreadSealDocumentAdapter(ISealDocumentAdapter* adapter);
