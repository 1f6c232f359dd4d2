// Inside the test add-in: its settings and log file, late-bound calls into
// the host, and the sinks it advises on the host's events.
#pragma once

#include <string>
#include <vector>

#include "oaidl.h"
#include "ocidl.h"
#include "winsim/com/object.h"

namespace testaddin {

// A setting of <machine>/testaddin/config.txt ("" when absent).
std::string Setting(const std::string& key);
// Appends one line to <machine>/testaddin/log.txt.
void LogLine(const std::string& line);

std::string Utf8(const std::u16string& text);

// A member called by name (args left to right).
HRESULT CallByName(IDispatch* object, const char16_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result);
std::u16string TextProperty(IDispatch* object, const char16_t* name);

// Advises the host's event sinks on the application object: both Word
// interfaces or Excel's. Unadvise releases them all.
class EventSinks {
 public:
  void Advise(IDispatch* application);
  void Unadvise();
  ~EventSinks() { Unadvise(); }

 private:
  struct Connection {
    winsim::com::Ptr<IConnectionPoint> point;
    DWORD cookie;
  };
  std::vector<Connection> connections_;
};

}  // namespace testaddin
