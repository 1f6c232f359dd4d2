// A small object model for the shell's tests: an application object with
// the members the shell's add-ins call (Version, CommandBars, Quit) and the
// host kind's event points, documents that fire open and close events
// (a close re-entered from its own event runs at once), and a document
// window that records the clicks it takes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "office/host/object_model.h"

namespace hosttest {

struct FakeModelState {
  std::vector<std::u16string> documents;
  std::vector<POINT> clicks;  // client points of WM_LBUTTONDOWN in the document window
  int closeAllCalls = 0;
  winsim::office::ShellServices* shell = nullptr;  // what the host gave the model
};

// The factory Host takes; state outlives the model for the test to read.
std::unique_ptr<winsim::office::ObjectModel> MakeFakeModel(winsim::office::ShellServices& shell,
                                                           std::shared_ptr<FakeModelState> state);

}  // namespace hosttest
