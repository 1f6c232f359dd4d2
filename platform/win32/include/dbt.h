// Device-change broadcast records (see win32/device_notify.h).
#pragma once

#include "win32/device_notify.h"
