#include "word_test_support.h"

#include "office/testing/host_testing.h"
#include "ocidl.h"
#include "office_test_support.h"
#include "win32/window.h"
#include "winsim/machine.h"

namespace winsim::office::word::test {

FakeShell::FakeShell() {
  main_ = CreateWindowExW(0, u"OpusApp", u"Word", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 600, nullptr, nullptr, nullptr,
                          nullptr);
}

FakeShell::~FakeShell() {
  if (main_ != nullptr) DestroyWindow(main_);
}

HRESULT FakeShell::GetCommandBars(IDispatch** result) {
  *result = nullptr;
  return E_NOTIMPL;
}

void FakeShell::Quit() {
  // Closing documents under a running handler would pull them from beneath it, so only a flag is
  // kept. Several calls within one event still give one quit.
  if (eventDepth > 0) {
    quitPending_ = true;
    return;
  }
  RunQuit();
}

void FakeShell::LeaveEvent() {
  if (--eventDepth == 0 && quitPending_) {
    // Cleared before the quit runs, because events raised while closing come back through here at
    // depth zero and would otherwise start it again.
    quitPending_ = false;
    RunQuit();
  }
}

void FakeShell::RunQuit() {
  // Anything but S_OK from CloseAll leaves the count as it was.
  if (model != nullptr && model->CloseAll() == S_OK) ++quits;
}

SaveAnswer FakeShell::AskSaveChanges(std::u16string_view name) {
  const std::string text = Utf16ToUtf8(name);
  // An empty queue answers Cancel and marks the question "unanswered", so a test that forgot an
  // answer sees it in the journal.
  if (saveAnswers.empty()) {
    questions.push_back("unanswered save " + text);
    return SaveAnswer::Cancel;
  }
  questions.push_back("save " + text);
  const SaveAnswer answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

std::optional<std::filesystem::path> FakeShell::AskSaveAs(std::u16string_view name) {
  const std::string text = Utf16ToUtf8(name);
  if (saveAsAnswers.empty()) {
    questions.push_back("unanswered saveas " + text);
    return std::nullopt;
  }
  questions.push_back("saveas " + text);
  auto answer = saveAsAnswers.front();
  saveAsAnswers.pop_front();
  return answer;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (journal_ != nullptr) journal_->push_back(name_ + ":" + std::to_string(id));
  if (reaction_) reaction_(id, *params);
  return S_OK;
}

void Cancel(DISPPARAMS& params) {
  // Arguments come last first: the cancel flag is rgvarg[0].
  ASSERT_EQ(params.rgvarg[0].vt, VT_BYREF | VT_BOOL);
  *params.rgvarg[0].pboolVal = VARIANT_TRUE;
}

Word::_Document* EventDocument(DISPPARAMS& params) {
  // The first of three arguments is rgvarg[2].
  VARIANT& doc = params.rgvarg[params.cArgs - 1];
  EXPECT_EQ(doc.vt, VT_DISPATCH);
  Word::_Document* document = nullptr;
  doc.pdispVal->QueryInterface(Word::IID__Document, reinterpret_cast<void**>(&document));
  if (document != nullptr) document->Release();  // the event's own reference keeps it alive
  return document;
}

void WordTest::SetUp() {
  testing::ClearCalls();
  testing::ClearFaults();
  shell_ = std::make_unique<FakeShell>();
  model_ = CreateObjectModel(*shell_);
  // Set afterwards because the model needs the shell to be created.
  shell_->model = model_.get();
  IDispatch* app = model_->Application();
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(app->QueryInterface(Word::IID__Application, reinterpret_cast<void**>(app_.Out())), S_OK);
}

void WordTest::TearDown() {
  testing::ClearFaults();
  // The application reference goes before its model, and the shell goes last because the model was
  // built on it.
  app_.Reset();
  shell_->model = nullptr;
  model_.reset();
  shell_.reset();
}

DWORD WordTest::Advise(const IID& iid, IDispatch* sink) {
  Word::Ptr<IConnectionPointContainer> container;
  EXPECT_EQ(app_->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()), S_OK);
  Word::Ptr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(iid, point.Out()), S_OK);
  DWORD cookie = 0;
  EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
  return cookie;
}

// Lengths are twentieths of a point: (4000 - 2 * 400) / 400 gives eight lines.
std::filesystem::path HandWorkedDocx(const std::string& name, int paragraphs) {
  std::string body;
  for (int i = 0; i < paragraphs; ++i)
    body += R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="400" w:lineRule="exact"/></w:pPr>)"
            R"(<w:r><w:t>x</w:t></w:r></w:p>)";
  body += R"(<w:sectPr><w:pgSz w:w="4000" w:h="4000"/>)"
          R"(<w:pgMar w:top="400" w:right="400" w:bottom="400" w:left="400" w:header="0" w:footer="0" w:gutter="0"/>)"
          R"(</w:sectPr>)";
  return office::test::WriteDocx(name, body);
}

HRESULT ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const _com_error& error) {
    return error.Error();
  }
  return S_OK;
}

}  // namespace winsim::office::word::test
