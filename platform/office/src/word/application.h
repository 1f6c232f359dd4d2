// The Word-like application object: _Application with its two event
// connection points, the object add-ins receive in OnConnection.
#pragma once

#include <memory>

#include "ocidl.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"
#include "word/session.h"

namespace winsim::office::word {

class ApplicationObject final : public com::DispatchObject<Word::_Application, IConnectionPointContainer> {
 public:
  explicit ApplicationObject(std::weak_ptr<WordSession> session);
  ~ApplicationObject() override;

  HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) override;
  HRESULT STDMETHODCALLTYPE get_Documents(Word::Documents** result) override;
  HRESULT STDMETHODCALLTYPE get_ActiveDocument(Word::_Document** result) override;
  HRESULT STDMETHODCALLTYPE get_ActiveWindow(Word::Window** result) override;
  HRESULT STDMETHODCALLTYPE get_Selection(Word::Selection** result) override;
  HRESULT STDMETHODCALLTYPE get_Windows(Word::Windows** result) override;
  HRESULT STDMETHODCALLTYPE get_ScreenUpdating(VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_ScreenUpdating(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE PointsToPixels(float points, VARIANT* fVertical, float* pixels) override;
  HRESULT STDMETHODCALLTYPE PixelsToPoints(float pixels, VARIANT* fVertical, float* points) override;
  HRESULT STDMETHODCALLTYPE get_CommandBars(_CommandBars** result) override;
  HRESULT STDMETHODCALLTYPE Quit(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument) override;

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // One delivery to every sink of either Word event interface, in advise order.
  void Fire(DISPID id, std::span<VARIANT> args);
  void Disconnect();

 private:
  void* FindInterface(REFIID riid) override;
  std::shared_ptr<WordSession> Session() const;
  HRESULT Call(std::string_view member, std::initializer_list<std::string> arguments,
               const std::function<HRESULT()>& body);
  // Points to pixels through the screen's dpi and the active window's zoom.
  double PixelsPerPoint(const VARIANT* fVertical) const;

  std::weak_ptr<WordSession> session_;
  com::ConnectionPoints events_;
};

Word::_Document* NewDocumentObject(const std::shared_ptr<DocState>& doc);

}  // namespace winsim::office::word
