// COfficeDocState: what the adapter keeps per document: the page figures
// measured when a seal operation starts, the view anchors that put the view
// back, the view settings to restore, and the integers other parts keep
// (the page of each seal picture, under its name).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "office/word/word.h"

struct ViewAnchor {
  winsim::com::Ptr<Word::Range> range;
  std::int32_t screenLeft = 0;
  std::int32_t screenTop = 0;
};

struct COfficeDocState {
  std::int32_t pageCount = 0;
  std::int32_t scrollBarSize = 0;
  std::map<std::string, std::int32_t> anchorHeights;
  std::map<std::string, std::unique_ptr<ViewAnchor>> viewAnchors;
  double pageWidth = 0, pageHeight = 0;
  double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
  std::int32_t savedViewType = -1;
  std::int32_t savedPageColumns = -1;
  std::map<std::string, std::int32_t> stateValues;
};
