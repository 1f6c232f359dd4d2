// Nodes for tests: one that records its drawing, updates and death, and a
// stand-in page root with a display scale.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/tree/WLNode.h"

// Holds node names in the order the events happened. It must outlive the nodes that write to it,
// since they do so even while being destroyed.
struct NodeJournal {
  std::vector<std::string> drawn;
  std::vector<std::string> updated;
  std::vector<std::string> deleted;
};

class RecordingNode : public CWLNode {
 public:
  // A null journal turns recording off; the hooks still run.
  RecordingNode(std::string name, NodeJournal* journal, Vector2f contentSize = {})
      : CWLNode(std::move(name)), journal_(journal), size_(contentSize) {}
  ~RecordingNode() override {
    if (journal_ != nullptr) journal_->deleted.push_back(GetName());
  }
  Vector2f GetContentSize() override { return size_; }
  // The name is recorded before the hook runs, so the journal keeps the right order even if the
  // hook sets off further events.
  void OnDraw(HDC) override {
    if (journal_ != nullptr) journal_->drawn.push_back(GetName());
    if (onDraw) onDraw();
  }
  void OnUpdate(float) override {
    if (journal_ != nullptr) journal_->updated.push_back(GetName());
    if (onUpdate) onUpdate();
  }

  std::function<void()> onDraw;
  std::function<void()> onUpdate;

 private:
  // Not owned; may be null.
  NodeJournal* journal_;
  Vector2f size_;
};

class FakePageRoot : public CWLNode {
 public:
  FakePageRoot(HWND window, float displayScale) : CWLNode("page") {
    MarkAsPageRoot(window);
    SetScale(displayScale);
  }
  // A null area stands for the whole page. The flag describes the latest call and is also false
  // before the first one, so read it together with the count.
  void Invalidate(const RectF* area) override {
    ++invalidations;
    lastWholeArea = area == nullptr;
  }
  float GetScale(std::int32_t axis) override { return axis == 0 ? scale.x : scale.y; }

  int invalidations = 0;
  bool lastWholeArea = false;
};
