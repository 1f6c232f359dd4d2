// winsim-usb plug <VID> <PID> <serial> [<revision> [<class GUID>...]]
// winsim-usb unplug <VID> <PID> <serial>
// Changes the simulated machine's USB devices ($WINSIM_ROOT) from outside the
// process that hosts the add-in; exit status 0 when the command did something.
#include <iostream>
#include <string>

#include "winsim/usb_bus.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  if (line.empty()) {
    std::cerr << "usage: winsim-usb plug <VID> <PID> <serial> [<revision> [<class GUID>...]]\n"
                 "       winsim-usb unplug <VID> <PID> <serial>\n";
    return 2;
  }
  return winsim::testing::RunUsbBusCommand(line) ? 0 : 1;
}
