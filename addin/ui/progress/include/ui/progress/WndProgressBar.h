// The progress window: a modeless page with a nine-grid bar that fills from
// left to right, its percentage beside it and a status line under it.
#pragma once

#include <string>

#include "ui/pages/WLBaseUIPage.h"

class CWLScale9Image;
class CWLTextControl;

class CWndProgressBar : public CWLBaseUIPage {
 public:
  static constexpr UINT kDialogId = 257;
  static constexpr int kBarPlaceholderId = 314;

  explicit CWndProgressBar(std::string nodeName);
  ~CWndProgressBar() override;

  std::int32_t OnInitPage() override;

  // Clamps the fraction to 0..1 (a non-number counts as 1), resizes the
  // inner bar, rewrites the percentage and repaints the window at once.
  void SetPercent(float fraction);
  void AddPercent(float delta) { SetPercent(percent + delta); }
  float GetPercent() const { return percent; }
  void SetDescription(const std::u16string& text);

  CWLScale9Image* GetFrame() const { return frame; }
  CWLScale9Image* GetInnerBar() const { return innerBar; }
  CWLTextControl* GetPercentText() const { return percentText; }
  CWLTextControl* GetDescriptionText() const { return descriptionText; }

 private:
  void CreateBarImages();
  void CreateBarTexts();

  float percent = 0.0f;
  // Not owned: the nodes belong to the page's tree.
  CWLScale9Image* frame = nullptr;
  CWLScale9Image* innerBar = nullptr;
  CWLTextControl* percentText = nullptr;
  CWLTextControl* descriptionText = nullptr;
};
