// NetBIOS (see win32/netbios.h).
#pragma once

#include "win32/netbios.h"
