// A document adapter for the seal floor's tests: settable host kind, active
// document, worksheets, identity texts and protection, with a call log.
// Bind it for the test's life with ScopedAdapterBinding, or derive the test
// from WithFakeAdapter.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <seal/adapter/SealDocumentAdapter.h>

class FakeDocumentAdapter : public ISealDocumentAdapter {
 public:
  enum Kind { kNone = 0, kWord = 1, kExcel = 2, kWps = 3, kEt = 4 };

  Kind kind = kWord;
  void* activeDocument = nullptr;
  // Sheet names of the active workbook; each gets a key of its own.
  std::vector<std::string> sheets;
  std::string hostDisplayName = "Microsoft Word";
  std::string documentName = "contract.docx";
  std::string guidText = "{0A1B2C3D-0000-4000-8000-00163E000001}";
  std::string hostVersionText = "16.0 16.0.4266";
  std::string ipText = "192.168.1.20";
  std::string macText = "00-16-3E-00-00-01";
  ProtectionState protection;
  std::vector<std::string> calls;

  bool IsWord() const override { return kind == kWord; }
  bool IsExcel() const override { return kind == kExcel; }
  bool IsWPS() const override { return kind == kWps; }
  bool IsET() const override { return kind == kEt; }

  void* GetActiveDocumentPtr() override {
    calls.push_back("GetActiveDocumentPtr");
    return activeDocument;
  }
  void* GetWorksheetPtr(const std::string& name) override {
    calls.push_back("GetWorksheetPtr " + name);
    if (!IsSpreadsheetHost()) return nullptr;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (sheets[i] == name) return &sheetKeys_[i % kSheetKeys];
    }
    return nullptr;
  }
  std::string GetHostDisplayName() override { return Logged("GetHostDisplayName", hostDisplayName); }
  std::string GetDocumentName() override { return Logged("GetDocumentName", documentName); }
  std::string NewGuidText() override { return Logged("NewGuidText", guidText); }
  std::string GetHostVersionText() override { return Logged("GetHostVersionText", hostVersionText); }
  std::string GetComputerIpText() override { return Logged("GetComputerIpText", ipText); }
  std::string GetMacAddress() override { return Logged("GetMacAddress", macText); }
  bool GetProtectionState(std::int32_t selector, ProtectionState& state) override {
    calls.push_back("GetProtectionState " + std::to_string(selector));
    state = protection;
    return !state.flags.empty() && state.flags.back();
  }

 private:
  static constexpr std::size_t kSheetKeys = 16;
  std::string Logged(const char* call, const std::string& value) {
    calls.push_back(call);
    return value;
  }
  int sheetKeys_[kSheetKeys] = {};
};

// Two distinct document keys for tests that switch documents.
inline void* DocumentKey(int which) {
  static int keys[4];
  return &keys[which];
}

class ScopedAdapterBinding {
 public:
  explicit ScopedAdapterBinding(ISealDocumentAdapter& adapter) { BindThreadSealDocumentAdapter(&adapter); }
  ~ScopedAdapterBinding() { BindThreadSealDocumentAdapter(nullptr); }
  ScopedAdapterBinding(const ScopedAdapterBinding&) = delete;
  ScopedAdapterBinding& operator=(const ScopedAdapterBinding&) = delete;
};

// A test whose thread has the fake adapter bound, Word with a document open.
class WithFakeAdapter : public ::testing::Test {
 protected:
  WithFakeAdapter() : binding_(adapter_) { adapter_.activeDocument = DocumentKey(0); }

  FakeDocumentAdapter adapter_;

 private:
  ScopedAdapterBinding binding_;
};
