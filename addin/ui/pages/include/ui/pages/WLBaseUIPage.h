// The base of every window the add-in draws itself: a dialog made from one
// of the module's dialog templates that is also the root node of the tree it
// paints, double-buffered over a snapshot of the desktop, with its pointer
// messages handed to the thread's input manager.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>

#include <windows.h>

#include "ui/geometry/RectF.h"
#include "ui/geometry/Vector2f.h"
#include "ui/resources/EditHooks.h"
#include "ui/tree/WLNode.h"

// Colours of one static control, answered to WM_CTLCOLORSTATIC.
struct ControlColor {
  bool transparent = false;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backColor = RGB(255, 255, 255);
  HBRUSH brush = nullptr;  // made on first need, owned by the page
};

class CWLBaseUIPage : public CWLNode, public CWLEditHooks {
 public:
  CWLBaseUIPage(UINT dialogId, std::string nodeName);
  ~CWLBaseUIPage() override;
  CWLBaseUIPage(const CWLBaseUIPage&) = delete;
  CWLBaseUIPage& operator=(const CWLBaseUIPage&) = delete;

  // The dialog side. Create builds a modeless window from the template
  // dialogId of the add-in's module (hidden until shown); DoModal runs it
  // modally and answers EndDialog's result (-1 when it could not be made).
  HWND Create(HWND parent, LPARAM initParam = 0);
  INT_PTR DoModal(HWND parent = nullptr, LPARAM initParam = 0);
  BOOL DestroyWindow();
  HWND GetHwnd() const { return window; }
  LPARAM GetInitParam() const { return initParam; }

  // The page's message map; answers whether the message was handled and
  // sets result when it was.
  virtual bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  virtual std::int32_t OnInitPage() { return 0; }
  virtual std::int32_t OnPointerDown(Vector2f point) { return 0; }
  virtual std::int32_t OnPointerUp(Vector2f point) { return 0; }
  virtual std::int32_t OnRightPointerDown(Vector2f point) { return 0; }
  virtual std::int32_t OnRightPointerUp(Vector2f point) { return 0; }
  virtual std::int32_t OnPointerMove(Vector2f point) { return 0; }
  virtual std::int32_t DrawScene(HDC dc);
  virtual std::int32_t OnEraseBackground() { return 0; }
  virtual HBRUSH OnCtlColorStatic(HDC dc, HWND control);
  virtual std::int32_t OnDestroyPage() { return 0; }
  virtual std::int32_t GetDelayedInitParam() { return 0; }
  virtual std::int32_t OnDelayedInit(std::int32_t param) { return 0; }
  virtual std::int32_t OnOK(void* sender, std::int32_t code, const Vector2f* point);
  virtual std::int32_t OnCancel(void* sender, std::int32_t code, const Vector2f* point);
  virtual void OnPageMessage(std::string text, std::int32_t value) {}

  // The node side.
  void Invalidate(const RectF* area) override;
  float GetScale(std::int32_t axis) override;
  void Update(float dt) override;

  void RequestClose(std::int32_t result);
  void FlushRedraw();
  bool GetControlRect(HWND control, RECT& out) const;
  std::int32_t GetDialogId() const { return dialogId; }
  bool IsCloseRequested() const { return closeRequested; }
  bool IsDelayedInitDone() const { return delayedInitDone; }
  std::size_t GetQueuedRedrawCount() const { return dirtyRects.size(); }

  void SetControlFont(HWND control, const std::u16string& face, std::int32_t height, bool bold);
  void SetItemFont(int id, const std::u16string& face, std::int32_t height, bool bold);
  void SetControlTransparent(HWND control, bool value);
  void SetItemTransparent(int id, bool value);
  void SetControlTextColor(HWND control, COLORREF colour);
  void SetItemTextColor(int id, COLORREF colour);
  void SetControlBackColor(HWND control, COLORREF colour);
  void SetItemBackColor(int id, COLORREF colour);
  void ShowItem(int id, bool show);
  void ScaleControl(HWND control);
  void ScaleItem(int id);

  void ComputeScreenScale();
  void CenterOnScreen();

 protected:
  std::int32_t dialogId;
  bool scaleToScreen = false;
  float delayedInitDelay = 0.0f;
  bool delayedInitEndsFrame = true;
  bool closeRequested = false;
  std::int32_t closeResult = 0;
  std::list<HFONT> fonts;
  std::map<HWND, ControlColor> controlColors;
  HDC snapshotDC = nullptr;
  HBITMAP snapshotBitmap = nullptr;
  HGDIOBJ snapshotPrevious = nullptr;  // what snapshotDC held before the snapshot
  bool redrawPending = false;
  std::deque<RectF> dirtyRects;
  bool screenScaleKnown = false;
  float screenScale = 1.0f;
  std::map<HWND, RECT> controlRects;
  bool delayedInitDone = false;
  bool closeEnded = false;  // EndDialog has run for the standing close request

 private:
  static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  const DLGTEMPLATE* FindTemplate() const;
  void Attach(HWND hwnd);
  void OnInitDialog();
  void OnPointerMessage(UINT message, LPARAM lParam);
  void OnSetCursor();
  void OnPaint();
  void OnShowWindow();
  void ReleaseSnapshot();
  void RunDelayedInit();

  HWND window = nullptr;
  LPARAM initParam = 0;
};
