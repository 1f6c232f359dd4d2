// Moving the add-in's records to and from JSON: answers fill records, and
// records the add-in hands over are described in the call log.
#pragma once

#include <json/json.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/records/Records.h"

namespace dialoglib {

// Each fills only the members the answer names; an unknown member name, a
// wrong type or a text without a GBK form is an error (message set, record
// untouched).
bool FillLoginInfo(const Json::Value& answer, _System_Login_Info& account, std::string& error);
bool FillSealChoice(const Json::Value& answer, SealDialogInfo& seal, std::string& error);
bool FillOptions(const Json::Value& answer, DialogOptionValues& options, std::string& error);

Json::Value DescribeSeal(const SealDialogInfo& seal);
Json::Value DescribeOptions(const DialogOptionValues& options);
Json::Value DescribeDevices(const std::vector<DeviceChangeRecord>& devices);
Json::Value DescribeWindow(HWND window);

}  // namespace dialoglib
