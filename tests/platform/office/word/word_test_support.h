// What the Word-like object model's tests share: a small shell of our own
// (main window, document area, the host's own questions from queues, Quit
// deferred inside events), a recording event sink, and documents with
// figures that can be worked out by hand.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "office/host/object_model.h"
#include "office/word/word.h"
#include "winsim/com/object.h"

namespace winsim::office::word::test {

class FakeShell final : public ShellServices {
 public:
  FakeShell();
  ~FakeShell() override;

  HostKind Kind() const override { return HostKind::Word; }
  std::u16string Version() const override { return u"16.0"; }
  HRESULT GetCommandBars(IDispatch** result) override;
  HWND MainWindow() const override { return main_; }
  RECT DocumentArea() const override { return area; }
  void Quit() override;
  SaveAnswer AskSaveChanges(std::u16string_view documentName) override;
  std::optional<std::filesystem::path> AskSaveAs(std::u16string_view documentName) override;

  // The document area in the main window's client (the main window sits at
  // the screen's corner without a frame, so these are screen pixels too).
  RECT area{0, 160, 1000, 460};
  ObjectModel* model = nullptr;  // closed by Quit
  std::deque<SaveAnswer> saveAnswers;
  std::deque<std::optional<std::filesystem::path>> saveAsAnswers;
  std::vector<std::string> questions;  // "save Document1", "saveas Document1", "unanswered save ..."
  int quits = 0;                       // quits that ran
  int eventDepth = 0;

 protected:
  void EnterEvent() override { ++eventDepth; }
  void LeaveEvent() override;

 private:
  void RunQuit();
  HWND main_ = nullptr;
  bool quitPending_ = false;
};

// An event sink: records each event's DISPID and runs the test's reaction.
class EventSink final : public com::Object<IDispatch> {
 public:
  using Reaction = std::function<void(DISPID id, DISPPARAMS& params)>;
  explicit EventSink(std::string name, std::vector<std::string>* journal, Reaction reaction = nullptr)
      : name_(std::move(name)), journal_(journal), reaction_(std::move(reaction)) {}

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

 private:
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
  }
  std::string name_;
  std::vector<std::string>* journal_;
  Reaction reaction_;
};

// Sets the cancel flag (the last argument) of a cancellable event.
void Cancel(DISPPARAMS& params);
// The Doc argument (the first) of an event.
Word::_Document* EventDocument(DISPPARAMS& params);

class WordTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Word::_Application& App() { return *app_.Get(); }
  Word::Ptr<Word::_Document> Active() { return app_->GetActiveDocument(); }
  // Advises a sink on one of the two event interfaces; answers the cookie.
  DWORD Advise(const IID& iid, IDispatch* sink);

  std::unique_ptr<FakeShell> shell_;
  std::unique_ptr<ObjectModel> model_;
  Word::Ptr<Word::_Application> app_;
};

// A .docx whose layout is worked out by hand: pages of 200 x 200 pt with
// 20 pt margins, and paragraphs "x" with exact 20 pt lines (eight a page);
// paragraph i starts at story position 2i.
std::filesystem::path HandWorkedDocx(const std::string& name, int paragraphs);

// A Word HRESULT expectation on a call that raises _com_error.
HRESULT ErrorOf(const std::function<void()>& call);

}  // namespace winsim::office::word::test
