// A page that records its frame steps and page messages, and can run an
// action during its own step (to change the registry mid-walk).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/pages/WLBaseUIPage.h"

struct PageEvent {
  const CWLBaseUIPage* page;
  std::string what;
};

class RecordingPage : public CWLBaseUIPage {
 public:
  RecordingPage(std::vector<PageEvent>& log, UINT dialogId = 900) : CWLBaseUIPage(dialogId, "recording"), log_(log) {}

  void Update(float dt) override {
    log_.push_back({this, "update"});
    if (duringUpdate) {
      auto action = std::move(duringUpdate);
      duringUpdate = nullptr;
      action();
    }
  }
  void OnPageMessage(std::string text, std::int32_t value) override {
    log_.push_back({this, text + ":" + std::to_string(value)});
  }

  std::function<void()> duringUpdate;

 private:
  std::vector<PageEvent>& log_;
};
