/*
 * Holds the open Word documents and carries out opening, activating, saving, printing and closing,
 * with their events and questions. Open and New both pass through Adopt, which builds the state,
 * its COM face and its windows and lists it; Activate then shows that document and hides the
 * others. Save and SaveAs let a handler cancel and then meet in WriteFile, which applies the owner
 * file rules. A handler may close the document it is told about, so the closed flag is read again
 * after such an event. Start has to wait until a shared_ptr holds the session, and Shutdown
 * empties it.
 */
#include "word/session.h"

#include "office/docx/docx_file.h"
#include "office/host/member_call.h"
#include "office/package/file_error.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "win32/window.h"
#include "winsim/machine.h"
#include "word/application.h"
#include "word/document_window.h"

namespace winsim::office::word {

std::u16string FileNameOf(const std::filesystem::path& path) { return Utf8ToUtf16(path.filename().string()); }

namespace {

// The target of a save may not exist yet, so equivalent() cannot tell.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // True only when both paths lead to one existing file, so links and different spellings are seen
  // through.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  // Resolves the part of each path that exists and tidies the rest as text, so /docs/./a.docx and
  // /docs/a.docx match before the file is there.
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

// --- DocState ----------------------------------------------------------------------

DocState::DocState(WordSession& owner, model::WordDocument document, std::filesystem::path file, std::u16string title)
    : session(owner), doc(std::move(document)), path(std::move(file)), name(std::move(title)) {}

// Remove and Shutdown have destroyed the windows before the last reference goes, so the call must
// cope with a document whose windows are already gone.
DocState::~DocState() { DestroyDocumentWindows(*this); }

// The reference points into the cache and is good only until the next Changed, so fetch it again
// after an edit.
const layout::DocumentLayout& DocState::Layout() {
  if (!layout_) layout_ = layout::DocumentLayout::Build(doc);
  return *layout_;
}

void DocState::Changed(bool countUndo) {
  if (countUndo) doc.Changed();
  layout_.reset();
  Repaint();
}

void DocState::ShapesChanged(bool countUndo) {
  if (countUndo) doc.Changed();
  Repaint();
}

void DocState::RequireUnprotected() const {
  if (doc.protection.type != model::ProtectionType::None)
    Raise(Word::kErrorProtected, u"This method or property is not available because the document is protected.");
}

std::size_t DocState::StoryLength() { return doc.CharacterCount(); }

void DocState::Repaint() const {
  // InvalidateRect only marks the page for a later paint, so many calls in a row merge into one.
  // While screenUpdating is off nothing is marked at all.
  if (session.screenUpdating && windows.page != nullptr) InvalidateRect(windows.page, nullptr, TRUE);
}

// --- WordSession -----------------------------------------------------------------------

WordSession::WordSession(ShellServices& services) : shell(services) { SetErrorSource(shell.Kind()); }

// Harmless after an explicit Shutdown: the second run finds an empty list, null pointers and no
// status bar.
WordSession::~WordSession() { Shutdown(); }

// weak_from_this is still empty inside the constructor, and an application object made there could
// never reach the session.
void WordSession::Start() { application_ = com::Ptr<ApplicationObject>::Adopt(new ApplicationObject(weak_from_this())); }

// Fires no event and asks no question, so unsaved changes are dropped. Callers who want the
// questions must Close each document first.
void WordSession::Shutdown() {
  for (const auto& doc : documents) {
    // Set before the windows go, so code that still holds the document sees it as closed from here
    // on.
    doc->closed = true;
    doc->owner.Release();
    DestroyDocumentWindows(*doc);
  }
  documents.clear();
  active.reset();
  // Others may still hold the application object after our reference is dropped, so it is
  // disconnected first.
  if (application_) application_->Disconnect();
  application_.Reset();
  if (statusBar_ != nullptr) DestroyWindow(statusBar_);
  statusBar_ = nullptr;
}

DocState& WordSession::ActiveDocument() {
  if (!active) Raise(Word::kErrorNoDocument, u"This command is not available because no document is open.");
  return *active;
}

std::shared_ptr<DocState> WordSession::Find(std::u16string_view name) const {
  for (const auto& doc : documents)
    if (doc->name == name) return doc;
  return nullptr;
}

std::shared_ptr<DocState> WordSession::Adopt(model::WordDocument document, std::filesystem::path path,
                                             std::u16string name) {
  auto doc = std::make_shared<DocState>(*this, std::move(document), std::move(path), std::move(name));
  // Made after the state and not in its constructor, because the COM face needs the shared pointer
  // to it.
  doc->object = com::Ptr<Word::_Document>::Adopt(NewDocumentObject(doc));
  EnsureStatusBar();
  CreateDocumentWindows(*doc);
  // Listed last, so a failure while making the object or the windows leaves no half-built document
  // in the list.
  documents.push_back(doc);
  return doc;
}

std::shared_ptr<DocState> WordSession::Open(const std::filesystem::path& file) {
  for (const auto& doc : documents) {
    std::error_code ignored;
    // A file that is already open is brought forward, even under another spelling of its path, and
    // no second open event fires. Never-saved documents have no path to compare.
    if (!doc->path.empty() && std::filesystem::equivalent(doc->path, file, ignored)) {
      Activate(doc);
      return doc;
    }
  }
  if (file.extension() != ".docx" && file.extension() != ".DOCX") {
    Log().warn("Word: {} is not a .docx file; only .docx files open", file.string());
    Raise(E_FAIL, u"This host opens .docx files only: " + FileNameOf(file));
  }
  package::OwnerFile owner = package::OwnerFile::Claim(file, package::OwnerNaming::Word);
  model::WordDocument document;
  try {
    document = docx::Open(file);
  } catch (const FileError& error) {
    Log().warn("Word: {}", error.what());
    Raise(E_FAIL, detail::Utf16(error.what()));
  }
  auto doc = Adopt(std::move(document), file, FileNameOf(file));
  // A read-only claim does not stop the document from opening. It is kept here, and WriteFile
  // later refuses to save over the file because of it.
  doc->owner = std::move(owner);
  Activate(doc);
  // Fired after Activate, so a handler that asks for the active document gets this one.
  FireDocumentEvent(Word::kDocumentOpen, *doc);
  return doc;
}

std::shared_ptr<DocState> WordSession::New() {
  // The counter only rises, so names are not reused within a session: after Document2 is closed,
  // the next one is Document3.
  auto doc = Adopt(docx::New(), {}, u"Document" + Utf8ToUtf16(std::to_string(++newDocuments_)));
  Activate(doc);
  FireDocumentEvent(Word::kNewDocument, *doc);
  return doc;
}

// Accepts null, which Remove passes when the last document has gone: nothing is active then, and
// ActiveDocument raises.
void WordSession::Activate(const std::shared_ptr<DocState>& doc) {
  for (const auto& other : documents)
    if (other != doc) ShowDocumentWindows(*other, false);
  active = doc;
  if (doc) ShowDocumentWindows(*doc, true);
}

bool WordSession::WriteFile(DocState& doc, const std::filesystem::path& file) {
  // Over its own file a document needs its claim to be ours; another file
  // is claimed first, and refused while someone else has it open.
  const bool sameFile = !doc.path.empty() && SameFile(doc.path, file);
  package::OwnerFile claim;
  if (!sameFile) claim = package::OwnerFile::Claim(file, package::OwnerNaming::Word);
  const package::OwnerFile& holder = sameFile ? doc.owner : claim;
  if (holder.ReadOnly()) {
    Log().warn("Word: {} is open by {}; not saved over it", file.string(), holder.Owner());
    Raise(E_FAIL, FileNameOf(file) + u" is locked for editing by " + Utf8ToUtf16(holder.Owner()) +
                      u": it was opened read-only. Save it under another name.");
  }
  try {
    docx::Save(doc.doc, file);
  } catch (const FileError& error) {
    Log().warn("Word: {}", error.what());
    Raise(E_FAIL, detail::Utf16(error.what()));
  }
  // The new claim replaces the old one only after the write succeeded. A failed save leaves the
  // document with its former claim, path and name.
  if (!sameFile) doc.owner = std::move(claim);
  doc.path = file;
  doc.name = FileNameOf(file);
  if (doc.windows.frame != nullptr) SetWindowTextW(doc.windows.frame, doc.name.c_str());
  return true;
}

bool WordSession::Save(DocState& doc) {
  const bool neverSaved = doc.path.empty();
  // The flag tells handlers whether a Save As question will follow, which is so only for a
  // document without a path.
  if (FireCancellable(Word::kDocumentBeforeSave, doc, neverSaved)) {
    Log().info("Word: saving {} cancelled by an event handler", detail::Utf8(doc.name));
    return false;
  }
  // A handler can close the document without setting Cancel, and then there is nothing left to
  // write.
  if (doc.closed) return false;
  std::filesystem::path target = doc.path;
  if (neverSaved) {
    const std::optional<std::filesystem::path> chosen = shell.AskSaveAs(doc.name);
    // Raises instead of answering false, so a Close waiting on this save ends with the same error
    // and the document stays open.
    if (!chosen) Raise(Word::kErrorCancelled, u"The Save As question was cancelled.");
    target = *chosen;
  }
  return WriteFile(doc, target);
}

bool WordSession::SaveAs(DocState& doc, const std::filesystem::path& file) {
  if (FireCancellable(Word::kDocumentBeforeSave, doc, true)) {
    Log().info("Word: saving {} cancelled by an event handler", detail::Utf8(doc.name));
    return false;
  }
  if (doc.closed) return false;
  return WriteFile(doc, file);
}

bool WordSession::Print(DocState& doc) {
  if (FireCancellable(Word::kDocumentBeforePrint, doc)) {
    Log().info("Word: printing {} cancelled by an event handler", detail::Utf8(doc.name));
    return false;
  }
  // Printing amounts to this log entry. Asking for the page count builds the layout if none is
  // cached.
  Log().info("Word: {} printed ({} pages)", detail::Utf8(doc.name), doc.Layout().PageCount());
  return true;
}

bool WordSession::Close(const std::shared_ptr<DocState>& doc, std::optional<long> saveChanges) {
  if (doc->closed) return true;
  const bool cancelled = FireCancellable(Word::kDocumentBeforeClose, *doc);
  // A handler may have closed it already (a Close inside the event): the
  // outer close finds it gone, whatever the cancel flag says.
  if (doc->closed) return true;
  if (cancelled) {
    Log().info("Word: closing {} cancelled by an event handler", detail::Utf8(doc->name));
    return false;
  }
  if (!doc->doc.saved) {
    long mode = saveChanges.value_or(-2);
    // Every value other than 0 and -1 asks the user, not just -2.
    if (mode != 0 && mode != -1) {
      switch (shell.AskSaveChanges(doc->name)) {
        case SaveAnswer::Yes: mode = -1; break;
        case SaveAnswer::No: mode = 0; break;
        case SaveAnswer::Cancel: Raise(Word::kErrorCancelled, u"The save question was cancelled.");
      }
    }
    // A save cancelled by a handler also stops the close, which keeps the changes.
    if (mode == -1 && !Save(*doc)) return false;
    if (doc->closed) return true;
  }
  Remove(doc);
  return true;
}

void WordSession::Remove(const std::shared_ptr<DocState>& doc) {
  doc->closed = true;
  doc->owner.Release();
  DestroyDocumentWindows(*doc);
  std::erase(documents, doc);
  // Closing the active document moves on to the latest opened one left: of A, B and C with C
  // active, B follows. Closing an inactive document changes nothing here.
  if (active == doc) Activate(documents.empty() ? nullptr : documents.back());
}

void WordSession::FireDocumentEvent(DISPID id, DocState& doc) {
  ShellServices::EventScope scope(shell);
  VARIANT args[1]{};
  args[0].vt = VT_DISPATCH;
  // The pointer is lent without AddRef and the array is never cleared, so the reference count
  // stays balanced.
  args[0].pdispVal = doc.object.Get();
  if (application_) application_->Fire(id, args);
}

bool WordSession::FireCancellable(DISPID id, DocState& doc, std::optional<bool> saveAsUi) {
  ShellServices::EventScope scope(shell);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT_BOOL saveAs = saveAsUi.value_or(false) ? VARIANT_TRUE : VARIANT_FALSE;
  // What counts is whether saveAsUi was given, not its value: false still makes three arguments
  // (document, SaveAsUI, Cancel), and nullopt makes two.
  std::vector<VARIANT> args(saveAsUi ? 3 : 2);
  args[0].vt = VT_DISPATCH;
  args[0].pdispVal = doc.object.Get();
  if (saveAsUi) {
    args[1].vt = VT_BYREF | VT_BOOL;
    args[1].pboolVal = &saveAs;
  }
  args.back().vt = VT_BYREF | VT_BOOL;
  // Handlers write straight into the local flag, so it has to outlive the Fire call below.
  args.back().pboolVal = &cancel;
  // The document stays alive while handlers run, whatever they close.
  com::Ptr<Word::_Document> keep = doc.object;
  if (application_) application_->Fire(id, args);
  // Any nonzero value cancels, so a handler that writes 1 instead of VARIANT_TRUE, which is -1, is
  // heeded too. With no application object the flag stays false and the operation goes on.
  return cancel != VARIANT_FALSE;
}

double WordSession::Dpi(bool vertical) const {
  HDC screen = GetDC(nullptr);
  const int dpi = screen == nullptr ? 0 : GetDeviceCaps(screen, vertical ? LOGPIXELSY : LOGPIXELSX);
  // A DC from GetDC has to be given back, and the result is already copied out by now.
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void WordSession::EnsureStatusBar() {
  // One status bar serves all documents: the first one adopted creates it, and it stays until
  // Shutdown.
  if (statusBar_ == nullptr) statusBar_ = CreateStatusBar(*this);
}

}  // namespace winsim::office::word
