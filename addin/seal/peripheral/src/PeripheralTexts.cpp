/*
 * Builds each InitDeviceList prefix on its first call through the string utility, and forwards log
 * and debugger text unchanged.
 */
#include "PeripheralTexts.h"

#include <windows.h>

#include "common/rudezed/RudeZed.h"
#include "foundation/text/StringUtility.h"

namespace peripheral_texts {

namespace {

std::string Ansi(const char16_t* text) { return GetStringUtility().WideToMultiByte(CP_ACP, text); }

}  // namespace

const std::string& InitDeviceListBegin() {
  // Never deleted, so the returned reference stays valid even for a thread still logging while the
  // process exits.
  static const auto* text = new std::string(Ansi(u"InitDeviceList begin DLV \uFF1A"));  // kept to process end
  return *text;
}

const std::string& InitDeviceListEnd() {
  static const auto* text = new std::string(Ansi(u"InitDeviceList end DLV \uFF1A"));
  return *text;
}

void Log(const std::string& ansiText) { Writelog(ansiText); }

void Debug(const char* text) { OutputDebugStringA(text); }

}  // namespace peripheral_texts
