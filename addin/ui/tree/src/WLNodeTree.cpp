// Building, drawing and advancing the tree.
#include <algorithm>
#include <vector>

#include "ui/tree/WLNode.h"

namespace {

// Children seen at the start of a walk, each held by a counted reference so a
// child removed (and released) by a sibling's drawing or update stays alive
// until the walk is past it.
class ChildWalk {
 public:
  template <typename Range>
  explicit ChildWalk(const Range& range) : nodes_(range.begin(), range.end()) {
    // Each node here already carries its parent's reference, so the Release in the destructor
    // deletes only those that were removed during the walk.
    for (CWLNode* node : nodes_) node->Retain();
  }
  ~ChildWalk() {
    for (CWLNode* node : nodes_) node->Release();
  }
  // A copy would release the nodes a second time without having retained them.
  ChildWalk(const ChildWalk&) = delete;
  ChildWalk& operator=(const ChildWalk&) = delete;
  const std::vector<CWLNode*>& Nodes() const { return nodes_; }

 private:
  std::vector<CWLNode*> nodes_;
};

}  // namespace

CWLNode::CWLNode(std::string nodeName) : name(std::move(nodeName)) {}

CWLNode::~CWLNode() {
  // Children that something else still retains outlive this node, with their parent link cleared.
  for (CWLNode* child : children) Detach(child);
}

bool CWLNode::IsSelfOrAncestor(const CWLNode* node) const {
  for (const CWLNode* n = this; n != nullptr; n = n->parent) {
    if (n == node) return true;
  }
  return false;
}

bool CWLNode::AddChild(CWLNode* child) {
  if (child == nullptr || child->parent != nullptr || HasChild(child)) return false;
  // A node below itself would make the tree a cycle that no walk ends.
  if (IsSelfOrAncestor(child)) return false;
  children.push_back(child);
  child->parent = this;
  child->Retain();
  zBuckets[child->zOrder].push_back(child);
  CWLNode* root = GetRoot();
  // The handle is taken from the root, not from this node, and passed to the new child's whole
  // subtree. Under a root that is no page it is null until MarkAsPageRoot runs.
  SetWindowHandleBelow(root->pageRoot ? root->windowHandle : nullptr);
  return true;
}

void CWLNode::SetWindowHandleBelow(HWND window) {
  for (CWLNode* child : children) {
    child->windowHandle = window;
    child->SetWindowHandleBelow(window);
  }
}

void CWLNode::Detach(CWLNode* child) {
  // The bucket is found through the child's current zOrder, so this must come before Release,
  // which may delete the child. Callers take the child out of the children list themselves.
  auto& bucket = zBuckets[child->zOrder];
  bucket.remove(child);
  child->parent = nullptr;
  child->Release();
}

bool CWLNode::RemoveChild(CWLNode* child) {
  auto it = std::find(children.begin(), children.end(), child);
  if (it == children.end()) return false;
  children.erase(it);
  Detach(child);
  return true;
}

void CWLNode::RemoveChildrenByTag(const std::string& text) {
  for (auto it = children.begin(); it != children.end();) {
    CWLNode* child = *it;
    if (child->tag == text) {
      // The iterator moves on before Detach, since the child may be gone afterwards.
      it = children.erase(it);
      Detach(child);
    } else {
      ++it;
    }
  }
}

void CWLNode::RemoveAllChildren() {
  // Emptied first so that a child's destructor never sees a half-cleared list.
  std::list<CWLNode*> removed;
  removed.swap(children);
  for (CWLNode* child : removed) Detach(child);
}

CWLNode* CWLNode::FindChildByTag(const std::string& text) const {
  for (CWLNode* child : children) {
    if (child->tag == text) return child;
  }
  return nullptr;
}

bool CWLNode::HasChild(const CWLNode* child) const {
  return std::find(children.begin(), children.end(), child) != children.end();
}

CWLNode* CWLNode::GetRoot() {
  CWLNode* node = this;
  while (node->parent != nullptr) node = node->parent;
  return node;
}

void CWLNode::MarkAsPageRoot(HWND window) {
  pageRoot = true;
  windowHandle = window;
  // Reaches children that were added before the node was marked.
  SetWindowHandleBelow(window);
}

void CWLNode::SetZOrder(std::int32_t z) {
  if (parent != nullptr) {
    // The old zOrder is the key to the old bucket, so it is overwritten only at the end. Setting
    // the same value again still moves the node behind its equals: {A, B} becomes {B, A}, and A is
    // then drawn last.
    parent->zBuckets[zOrder].remove(this);
    parent->zBuckets[z].push_back(this);
  }
  zOrder = z;
}

Vector2f CWLNode::GetContentSize() { return Vector2f(); }

void CWLNode::Invalidate(const RectF* area) {
  CWLNode* root = GetRoot();
  // A page overrides Invalidate; a plain root has nobody to tell.
  if (root != this && root->pageRoot) root->Invalidate(area);
}

float CWLNode::GetScale(std::int32_t axis) {
  CWLNode* root = GetRoot();
  if (root != this && root->pageRoot) return root->GetScale(axis);
  return 1.0f;
}

void CWLNode::SetVisible(bool value) {
  if (visible == value) return;
  visible = value;
  Invalidate(nullptr);
}

bool CWLNode::IsVisibleInTree() const {
  for (const CWLNode* n = this; n != nullptr; n = n->parent) {
    if (!n->visible) return false;
  }
  return true;
}

void CWLNode::Visit(HDC dc) {
  if (!visible) return;
  // The node draws before its children and so lies beneath them. A hidden node hides its whole
  // subtree.
  OnDraw(dc);
  std::vector<CWLNode*> order;
  // The map yields ascending z, and equal values keep the order in which they entered the bucket.
  // The copy lets OnDraw of a child change the buckets.
  for (const auto& [z, bucket] : zBuckets) order.insert(order.end(), bucket.begin(), bucket.end());
  ChildWalk walk(order);
  for (CWLNode* child : walk.Nodes()) {
    // Skips a child that an earlier sibling removed or that now belongs to another parent.
    if (child->parent == this) child->Visit(dc);
  }
}

void CWLNode::Update(float dt) {
  // Hidden nodes advance too. OnUpdate sees the time with this frame included, and children it
  // adds are updated in the same frame; those added during the walk wait for the next one.
  elapsed += dt;
  OnUpdate(dt);
  ChildWalk walk(children);
  for (CWLNode* child : walk.Nodes()) {
    if (child->parent == this) child->Update(dt);
  }
}

void CWLNode::OnUpdate(float) {}

void CWLNode::OnDraw(HDC) {}
