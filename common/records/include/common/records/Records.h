// Every record the add-in exchanges with the dialog library.
#pragma once

#include "common/records/DeviceChangeRecord.h"
#include "common/records/DialogOptionValues.h"
#include "common/records/SealDialogInfo.h"
#include "common/records/SignMessageInfo.h"
#include "common/records/SystemLoginInfo.h"
