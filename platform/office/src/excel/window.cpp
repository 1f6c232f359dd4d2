// Window: the view of a workbook's active sheet (frozen panes, zoom, the
// visible range).
#include "dispatch_glue.h"
#include "document_window.h"
#include "package/office_log.h"

namespace winsim::office::excel {

namespace {

class BookWindow final : public HostObject<Excel::Window> {
 public:
  explicit BookWindow(Ptr<Workbook> book) : HostObject(u"Excel.Window", Excel::IID_Window), book_(std::move(book)) {
    using I = Excel::Window;
    auto& t = Table();
    glue::GetBool<I>(t, u"FreezePanes", 1, this, &I::get_FreezePanes);
    glue::GetNumber<I>(t, u"Zoom", 2, this, &I::get_Zoom);
    glue::PutNumber<I>(t, u"Zoom", 2, this, &I::put_Zoom);
    glue::GetObject<I>(t, u"VisibleRange", 3, this, &I::get_VisibleRange);
  }

  HRESULT STDMETHODCALLTYPE get_FreezePanes(VARIANT_BOOL* out) override {
    return Member("Excel.Window.FreezePanes", {}, [&] {
      book_->EnsureOpen();
      *out = book_->ActiveSheet().frozenAt ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_Zoom(double* out) override {
    return Member("Excel.Window.Zoom", {}, [&] {
      book_->EnsureOpen();
      *out = book_->ActiveSheet().zoom;
      return S_OK;
    });
  }

  // A view change: the workbook's saved flag stays as it was.
  HRESULT STDMETHODCALLTYPE put_Zoom(double percent) override {
    return Member("Excel.Window.Zoom=", {ArgumentText(percent)}, [&] {
      book_->EnsureOpen();
      book_->host->RefuseInEditMode();
      if (!(percent >= 10 && percent <= 400)) Raise(kExcelError, u"Unable to set the Zoom property of the Window class.");
      book_->ActiveSheet().zoom = static_cast<int>(std::lround(percent));
      book_->host->Repaint();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE get_VisibleRange(Excel::Range** out) override {
    return Member("Excel.Window.VisibleRange", {}, [&] {
      book_->EnsureOpen();
      const model::Sheet& sheet = book_->ActiveSheet();
      if (sheet.chart) Raise(kExcelError, u"A chart sheet has no cells.");
      return HandOut(MakeRange(*book_.Get(), sheet.id, GeometryOf(*book_.Get()).VisibleRange()), out);
    });
  }

 private:
  Ptr<Workbook> book_;
};

}  // namespace

Ptr<Excel::Window> MakeWindow(Workbook& book) { return Ptr<Excel::Window>::Adopt(new BookWindow(&book)); }

}  // namespace winsim::office::excel
