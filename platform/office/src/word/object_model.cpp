// The Word-like model as the shell and the host runner drive it: what a
// user does (open, new, save, print, close, view changes, clicks at page
// points), pictures of pages and the JSON dump.
#include <json/json.h>

#include <cmath>

#include "office/docx/docx_file.h"
#include "office/render/render.h"
#include "office/testing/model_dump.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "word/application.h"
#include "word/geometry.h"
#include "office/package/file_error.h"
#include "win32/window.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

// A host error as the shell sees it: the HRESULT, with the thread's error info.
template <class Body>
HRESULT Guarded(std::string_view action, Body&& body) noexcept {
  // Guarded is noexcept, so an exception that got past Member would end the process. Work that can
  // raise therefore belongs inside the body, not in the arguments' callbacks left to run after it.
  return Member("Word.Shell." + std::string(action), {}, [&]() -> HRESULT { return body(); });
}

std::string Utf8Path(const std::filesystem::path& path) { return path.empty() ? std::string() : path.string(); }

// Owns the session and turns shell commands into calls on it. Commands that open, save, print,
// close or render run through Guarded and answer an HRESULT; PagePoint, View and Dump run outside
// it, so an exception raised in them reaches the caller as it is.
class WordObjectModel final : public ObjectModel {
 public:
  // Start runs once make_shared has finished, when a shared_ptr already owns the session. The
  // destructor's Shutdown is its counterpart and has to come before session_ is released.
  explicit WordObjectModel(ShellServices& shell) : session_(std::make_shared<WordSession>(shell)) { session_->Start(); }
  ~WordObjectModel() override { session_->Shutdown(); }

  IDispatch* Application() override { return session_->Application(); }

  HRESULT Open(const std::filesystem::path& file) override {
    return Guarded("Open", [&] {
      session_->Open(file);
      return S_OK;
    });
  }
  HRESULT New() override {
    return Guarded("New", [&] {
      session_->New();
      return S_OK;
    });
  }
  HRESULT Activate(std::u16string_view name) override {
    return Guarded("Activate", [&] {
      auto doc = session_->Find(name);
      if (!doc) Raise(Word::kErrorNoSuchMember, u"No open document has that name.");
      session_->Activate(doc);
      return S_OK;
    });
  }
  HRESULT Save() override {
    // A false answer from the session becomes S_FALSE, which still passes SUCCEEDED. A caller has
    // to compare with S_OK to learn whether the save went through; SaveAs, Print and Close follow
    // the same rule.
    return Guarded("Save", [&] { return session_->Save(session_->ActiveDocument()) ? S_OK : S_FALSE; });
  }
  HRESULT SaveAs(const std::filesystem::path& file) override {
    return Guarded("SaveAs", [&] { return session_->SaveAs(session_->ActiveDocument(), file) ? S_OK : S_FALSE; });
  }
  HRESULT Print() override {
    return Guarded("Print", [&] { return session_->Print(session_->ActiveDocument()) ? S_OK : S_FALSE; });
  }
  HRESULT Close(std::u16string_view name) override {
    return Guarded("Close", [&] {
      // An empty name means the active document. Both ways can give null, and the error then tells
      // them apart: nothing is open, or nothing has that name. The nullopt given to Close below
      // means that no choice about saving is passed on.
      std::shared_ptr<DocState> doc = name.empty() ? session_->active : session_->Find(name);
      if (!doc) Raise(name.empty() ? Word::kErrorNoDocument : Word::kErrorNoSuchMember, u"No such document is open.");
      return session_->Close(doc, std::nullopt) ? S_OK : S_FALSE;
    });
  }
  HRESULT CloseAll() override {
    // The save choice left by a quit is taken out and cleared before any document closes, so it
    // serves this one run even when the run stops halfway or raises.
    const std::optional<long> saveChanges = session_->quitSaveChanges;
    session_->quitSaveChanges.reset();
    return Guarded("CloseAll", [&] {
      // A copy of the list, because a loop over the session's own list would break if Close took
      // an entry out of it. The copied pointers also keep each document alive until the loop ends.
      const auto documents = session_->documents;
      for (const auto& doc : documents) {
        // The first refusal ends the run. With three documents and a refusal at the second, the
        // first stays closed, the third is not asked and the answer is S_FALSE.
        if (!session_->Close(doc, saveChanges)) {
          Log().info("Word: quitting stopped, {} stays open", detail::Utf8(doc->name));
          return S_FALSE;
        }
      }
      return S_OK;
    });
  }
  std::size_t DocumentCount() const override { return session_->documents.size(); }

  HWND DocumentWindow() const override { return session_->active ? session_->active->windows.page : nullptr; }

  std::optional<POINT> PagePoint(int page, double x, double y) override {
    if (!session_->active) return std::nullopt;
    DocState& doc = *session_->active;
    // Pages count from 1 here and from 0 in ViewGeometry. The test for page < 1 comes first, since
    // a negative number cast to size_t would turn into a huge one.
    if (page < 1 || static_cast<std::size_t>(page) > doc.Layout().PageCount()) return std::nullopt;
    const std::size_t index = static_cast<std::size_t>(page - 1);
    {
      // Scrolled into view first, the point in the window's middle, as a user would.
      const ViewGeometry geometry(doc);
      const double y0 = geometry.ScreenY(index, y);
      RECT client{};
      GetClientRect(doc.windows.page, &client);
      POINT origin{};
      ClientToScreen(doc.windows.page, &origin);
      // Only the height is tested and scrolled. With the client's top at 100, its height 600 and
      // the point at 1000, the scroll grows by 900 - 300 = 600 and the point lands at 400, the
      // middle, unless SetScroll's clamp stops it sooner.
      if (y0 < origin.y || y0 >= origin.y + client.bottom)
        SetScroll(doc, doc.view.scroll + (y0 - origin.y) - client.bottom / 2.0);
    }
    // Built anew because ViewGeometry keeps its own copy of the scroll offset; the one above would
    // still answer for the place before SetScroll.
    const ViewGeometry geometry(doc);
    return POINT{static_cast<LONG>(std::lround(geometry.ScreenX(index, x))),
                 static_cast<LONG>(std::lround(geometry.ScreenY(index, y)))};
  }
  std::optional<POINT> CellPoint(std::u16string_view, double, double) override {
    Log().warn("Word: a cell point asked of a Word-like host");
    return std::nullopt;
  }

  HRESULT View(std::string_view command, std::string_view argument) override {
    if (!session_->active) return Word::kErrorNoDocument;
    DocState& doc = *session_->active;
    long value = 0;
    try {
      // The number is read before the command is looked at, so a bad number answers E_INVALIDARG
      // whatever the command. stol throws when the text starts with no number or overflows a long,
      // and View has no Guarded around it to catch that.
      value = std::stol(std::string(argument));
    } catch (const std::exception&) {
      return E_INVALIDARG;
    }
    if (command == "scroll") {
      // The percentage is of the whole range H, not of the largest offset. With H = 2000 and a
      // client height of 600, 50 gives 1000, while 100 asks for 2000 and is clamped to 1400.
      SetScroll(doc, std::round(value * ViewGeometry(doc).ScrollRange() / 100.0));
      return S_OK;
    }
    if (command == "zoom") {
      if (value < 10 || value > 500) return E_INVALIDARG;
      SetZoom(doc, value);
      return S_OK;
    }
    Log().warn("Word: view command {} is not one of a Word-like host", command);
    return E_INVALIDARG;
  }

  HRESULT RenderPage(int page, const std::filesystem::path& png) override {
    return Guarded("RenderPage", [&] {
      DocState& doc = session_->ActiveDocument();
      const layout::DocumentLayout& layout = doc.Layout();
      if (page < 1 || static_cast<std::size_t>(page) > layout.PageCount())
        Raise(Word::kErrorNoSuchMember, u"The document has no such page.");
      try {
        // The fixed scale of 96 / 72 pixels per point leaves the window's zoom and dpi out of the
        // picture: a page 612 points wide comes out 816 pixels wide.
        render::RenderPage(doc.doc, layout, static_cast<std::size_t>(page),
                           [&doc](const model::PictureData& p) { return docx::PictureBytes(doc.doc, p); }, 96.0 / 72.0, png);
      } catch (const FileError& error) {
        // A file error keeps its own text but is raised as E_FAIL; other exceptions go on to
        // Guarded unchanged.
        Raise(E_FAIL, detail::Utf16(error.what()));
      }
      return S_OK;
    });
  }
  HRESULT RenderSheet(std::u16string_view, std::u16string_view, const std::filesystem::path&) override {
    Log().warn("Word: a sheet picture asked of a Word-like host");
    return E_NOTIMPL;
  }

  std::string Dump() const override {
    Json::Value out(Json::objectValue);
    out["documents"] = Json::Value(Json::arrayValue);
    for (const auto& doc : session_->documents) {
      Json::Value entry;
      Json::CharReaderBuilder reader;
      std::string errors;
      // The model's dump comes as JSON text and is parsed back into a value, so that the session's
      // own fields (name, path, selection, view) can be set beside the model's in one object.
      const std::string model = testing::DumpDocument(
          doc->doc, &doc->Layout(), [&doc](const model::PictureData& p) { return docx::PictureBytes(doc->doc, p); });
      std::istringstream in(model);
      Json::parseFromStream(reader, in, &entry, &errors);
      entry["name"] = detail::Utf8(doc->name);
      entry["path"] = Utf8Path(doc->path);
      entry["saved"] = doc->doc.saved;
      Json::Value& selection = entry["selection"];
      selection["type"] = static_cast<int>(doc->selection.type);
      selection["start"] = static_cast<Json::UInt64>(doc->selection.start);
      selection["end"] = static_cast<Json::UInt64>(doc->selection.end);
      // The "shape" key is there only when the selection's id still finds a shape, so a reader
      // must allow for its absence.
      if (const model::FloatingShape* shape = doc->doc.FindShape(doc->selection.shape)) selection["shape"] = shape->name;
      Json::Value& view = entry["view"];
      view["type"] = static_cast<int>(doc->view.type);
      view["zoom"] = static_cast<int>(doc->view.zoom);
      view["pageColumns"] = static_cast<int>(doc->view.pageColumns);
      // Rounded to two decimals, 123.456 to 123.46, to keep long fractions out of the dump.
      view["scroll"] = std::round(doc->view.scroll * 100) / 100;
      out["documents"].append(entry);
    }
    if (session_->active) out["active"] = detail::Utf8(session_->active->name);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, out);
  }

 private:
  std::shared_ptr<WordSession> session_;
};

}  // namespace

std::unique_ptr<ObjectModel> CreateObjectModel(ShellServices& shell) { return std::make_unique<WordObjectModel>(shell); }

}  // namespace winsim::office::word
