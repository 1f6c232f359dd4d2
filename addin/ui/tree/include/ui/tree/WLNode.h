// A node of the toolkit's retained tree: position, scale, anchor, visibility
// and children, drawn into a device context in z order and advanced per frame.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>

#include <windows.h>

#include "ui/geometry/RectF.h"
#include "ui/geometry/Vector2f.h"
#include "ui/tree/WLReferenceItem.h"

class CWLBaseUIPage;

class CWLNode : public CWLReferenceItem {
 public:
  explicit CWLNode(std::string nodeName);
  ~CWLNode() override;

  // Refuses a null node, the node itself, any of its ancestors (a cycle), a
  // node that already has a parent and one that is already a child.
  virtual bool AddChild(CWLNode* child);
  virtual void RemoveAllChildren();
  virtual void Invalidate(const RectF* area);
  virtual void SetZOrder(std::int32_t z);
  virtual Vector2f GetContentSize();
  virtual float GetScale(std::int32_t axis);
  virtual void Visit(HDC dc);
  virtual void Update(float dt);
  virtual void OnUpdate(float dt);
  virtual void OnDraw(HDC dc);

  bool RemoveChild(CWLNode* child);
  void RemoveChildrenByTag(const std::string& text);
  CWLNode* FindChildByTag(const std::string& text) const;
  bool HasChild(const CWLNode* child) const;
  const std::list<CWLNode*>& GetChildren() const { return children; }
  CWLNode* GetParent() const { return parent; }
  CWLNode* GetRoot();

  const std::string& GetName() const { return name; }
  std::int32_t GetZOrder() const { return zOrder; }
  float GetElapsed() const { return elapsed; }

  void SetPosition(Vector2f p) { position = p; }
  void SetPosition(float x, float y) { position = Vector2f(x, y); }
  void SetX(float x) { position.x = x; }
  void SetY(float y) { position.y = y; }
  Vector2f GetPosition() const { return position; }
  void Move(Vector2f d) { Move(d.x, d.y); }
  void Move(float dx, float dy) {
    position.x += dx;
    position.y += dy;
  }
  void MoveX(float dx) { position.x += dx; }
  void MoveY(float dy) { position.y += dy; }
  void SetScale(float s) { scale = Vector2f(s, s); }
  void SetScaleX(float s) { scale.x = s; }
  void SetScaleY(float s) { scale.y = s; }
  Vector2f GetNodeScale() const { return scale; }
  void SetAnchor(std::int32_t value) { anchor = value; }
  std::int32_t GetAnchor() const { return anchor; }
  void SetVisible(bool value);
  bool IsVisible() const { return visible; }
  bool IsVisibleInTree() const;
  void SetTag(std::string value) { tag = std::move(value); }
  const std::string& GetTag() const { return tag; }
  void SetNodeText(std::u16string value) { nodeText = std::move(value); }
  const std::u16string& GetNodeText() const { return nodeText; }
  HWND GetWindowHandle() const { return windowHandle; }

  // Places the node where a dialog control of the page stands: the page's
  // recorded rectangle for it when there is one (GetControlRect), else the
  // control's screen rectangle relative to the page window's. A template so
  // the tree needs nothing of the page class but these two members.
  template <typename Page = CWLBaseUIPage>
  void SetPositionFromControl(Page* page, HWND control) {
    RECT recorded{};
    const bool known = page != nullptr && page->GetControlRect(control, recorded);
    SetPositionFromControlRect(known ? &recorded : nullptr, page != nullptr ? page->GetWindowHandle() : nullptr,
                               control);
  }
  // recordedRect: the page's rectangle for the control, or null to measure the
  // control's screen rectangle against pageWindow's.
  void SetPositionFromControlRect(const RECT* recordedRect, HWND pageWindow, HWND control);

  Vector2f GetAnchorOffset();
  RectF GetLocalBounds();
  RectF GetWorldBounds();
  Vector2f LocalToWorld(Vector2f p) const;
  RectF LocalRectToWorld(const RectF& r) const;
  Vector2f GetWorldScale(Vector2f s) const;
  Vector2f WorldToLocal(Vector2f p) const;
  RectF WorldRectToLocal(const RectF& r) const;
  Vector2f WorldToLocalScale(Vector2f s) const;
  Vector2f WorldToScreen(Vector2f p) const;
  RectF WorldRectToScreen(const RectF& r) const;
  RectF GetScreenBounds();
  Vector2f ScreenToWorld(Vector2f p) const;
  RectF ScreenRectToWorld(const RectF& r) const;

 protected:
  // A page marks its own node as the root of a window: AddChild hands this
  // window down the tree, and Invalidate and GetScale reach the page.
  void MarkAsPageRoot(HWND window);
  bool IsPageRoot() const { return pageRoot; }

  std::string name;
  std::string tag;
  std::u16string nodeText;
  std::int32_t anchor = 0;
  Vector2f position;
  Vector2f scale{1.0f, 1.0f};
  CWLNode* parent = nullptr;
  std::list<CWLNode*> children;
  std::map<std::int32_t, std::list<CWLNode*>> zBuckets;
  HWND windowHandle = nullptr;
  std::int32_t zOrder = 0;
  bool visible = true;
  float elapsed = 0.0f;

 private:
  void Detach(CWLNode* child);
  bool IsSelfOrAncestor(const CWLNode* node) const;
  void SetWindowHandleBelow(HWND window);
  POINT WindowOrigin() const;

  bool pageRoot = false;
};
