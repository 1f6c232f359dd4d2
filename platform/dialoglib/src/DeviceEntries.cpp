// The device list the add-in keeps the library informed of.
#include "EntryArguments.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

std::int32_t RefreshDeivce(std::int32_t dialogCode, std::vector<DeviceChangeRecord> devices) {
  return GuardEntry("RefreshDeivce", [&] {
    Json::Value arguments(Json::objectValue);
    arguments["dialog"] = dialogCode;
    arguments["devices"] = DescribeDevices(devices);
    EntryCall call("RefreshDeivce", std::move(arguments));
    return 0;
  });
}
