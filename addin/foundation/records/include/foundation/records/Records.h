// Every record the add-in exchanges with the dialog library.
#pragma once

#include "foundation/records/DeviceChangeRecord.h"
#include "foundation/records/DialogOptionValues.h"
#include "foundation/records/SealDialogInfo.h"
#include "foundation/records/SignMessageInfo.h"
#include "foundation/records/SystemLoginInfo.h"
