// The state behind the Word-like object model: the open documents with
// their model, cached layout, windows, view and selection, and the
// application-wide operations (open, save, close with its events and
// questions). The COM objects are thin faces over it and hold it weakly,
// so an object kept after its document closed answers an error instead of
// reaching freed state.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/package/owner_file.h"
#include "office/host/object_model.h"
#include "office/layout/document_layout.h"
#include "office/model/word_document.h"
#include "office/word/word.h"
#include "winsim/com/object.h"

namespace winsim::office::word {

class WordSession;
class ApplicationObject;

// Word's selection kinds.
enum class SelectionType { InsertionPoint = 1, Text = 2, InlineShape = 7, FloatingShape = 8 };

struct SelectionState {
  SelectionType type = SelectionType::InsertionPoint;
  std::size_t start = 0;
  std::size_t end = 0;
  model::ElementId shape = 0;  // the selected floating shape
};

struct ViewState {
  long type = 3;  // print layout
  long zoom = 100;
  long pageColumns = 1;
  double scroll = 0;  // pixels from the top of the scroll range
  bool displayPageBoundaries = true;
  bool showRevisionsAndComments = true;
};

// The window tree of one document: "_WwF" -> "_WwB" -> "_WwG", with the
// "ScrollBar" beside "_WwG".
struct DocumentWindows {
  HWND frame = nullptr;
  HWND body = nullptr;
  HWND page = nullptr;  // "_WwG", the document window
  HWND scrollBar = nullptr;
};

class DocState {
 public:
  DocState(WordSession& session, model::WordDocument document, std::filesystem::path path, std::u16string name);
  ~DocState();
  DocState(const DocState&) = delete;
  DocState& operator=(const DocState&) = delete;

  WordSession& session;
  model::WordDocument doc;
  std::filesystem::path path;  // empty: never saved
  std::u16string name;
  ViewState view;
  SelectionState selection;
  DocumentWindows windows;
  bool formsDesign = false;
  bool closed = false;
  // The owner file beside the document while it is open; read-only when
  // another host had the document open first.
  package::OwnerFile owner;

  // The one layout every geometric answer comes from, built on demand and
  // dropped by every change.
  const layout::DocumentLayout& Layout();
  // A change of content, shapes, protection, variables or revisions: one
  // undo entry, Saved false, the layout rebuilt at the next question.
  // countUndo false: the engine operation already counted it.
  void Changed(bool countUndo = true);
  // A floating shape's change: as Changed, but the layout stays. Text is laid
  // out without regard to floating shapes (no wrapping is modelled), and a
  // rebuild per added picture made a seal's pieces over many pages quadratic.
  void ShapesChanged(bool countUndo = true);
  // Raises the protected-document error when the document is protected.
  void RequireUnprotected() const;

  // The story length (positions run from 0 to it).
  std::size_t StoryLength();

  // The document's one COM face, made when the document is adopted.
  com::Ptr<Word::_Document> object;
  void Repaint() const;

 private:
  std::optional<layout::DocumentLayout> layout_;
};

class WordSession : public std::enable_shared_from_this<WordSession> {
 public:
  explicit WordSession(ShellServices& shell);
  ~WordSession();

  void Start();  // makes the application object (needs shared_from_this)
  void Shutdown();

  ShellServices& shell;
  std::vector<std::shared_ptr<DocState>> documents;  // in opening order
  std::shared_ptr<DocState> active;
  bool screenUpdating = true;
  // Application.Quit's SaveChanges for the closes the shell runs next.
  std::optional<long> quitSaveChanges;

  ApplicationObject* Application() const { return application_.Get(); }
  // The active document or the no-document error.
  DocState& ActiveDocument();
  std::shared_ptr<DocState> Find(std::u16string_view name) const;

  // --- what users and members do -------------------------------------------
  std::shared_ptr<DocState> Open(const std::filesystem::path& file);
  std::shared_ptr<DocState> New();
  void Activate(const std::shared_ptr<DocState>& doc);
  // Fires DocumentBeforeSave; never-saved documents ask Save As. False when
  // cancelled by a sink or the Save As question (raises nothing).
  bool Save(DocState& doc);
  bool SaveAs(DocState& doc, const std::filesystem::path& file);
  bool Print(DocState& doc);
  // saveChanges: 0 do not save, -1 save, -2 / nullopt ask. Answers false
  // when the close was cancelled by a sink (the document stays open); a
  // cancelled save question raises the cancelled error.
  bool Close(const std::shared_ptr<DocState>& doc, std::optional<long> saveChanges);

  // --- events ---------------------------------------------------------------
  void FireDocumentEvent(DISPID id, DocState& doc);
  bool FireCancellable(DISPID id, DocState& doc, std::optional<bool> saveAsUi = std::nullopt);

  // The screen's pixels per inch (96 unless the screen says otherwise).
  double Dpi(bool vertical) const;
  HWND StatusBar() const { return statusBar_; }

 private:
  std::shared_ptr<DocState> Adopt(model::WordDocument document, std::filesystem::path path, std::u16string name);
  void Remove(const std::shared_ptr<DocState>& doc);
  bool WriteFile(DocState& doc, const std::filesystem::path& file);
  void EnsureStatusBar();

  com::Ptr<ApplicationObject> application_;
  HWND statusBar_ = nullptr;
  int newDocuments_ = 0;
};

// A std::u16string file name without its folder.
std::u16string FileNameOf(const std::filesystem::path& path);

}  // namespace winsim::office::word
