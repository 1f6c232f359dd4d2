// The SetupAPI subset (see win32/setupapi.h).
#pragma once

#include "win32/setupapi.h"
