// The manager's log lines (written to "OfficeDeviceLog" in the ANSI code
// page) and debugger texts, each converted once from its UTF-8 source.
#pragma once

#include <string>

namespace peripheral_texts {

const std::string& InitDeviceListBegin();  // "InitDeviceList begin DLV ："
const std::string& InitDeviceListEnd();    // "InitDeviceList end DLV ："

// The logging module's log and the debugger, for outside text too: the text
// is passed on as it is.
void Log(const std::string& ansiText);
void Debug(const char* text);

}  // namespace peripheral_texts
