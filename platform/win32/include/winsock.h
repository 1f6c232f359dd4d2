// Winsock 1.1 (see win32/winsock.h).
#pragma once

#include "win32/winsock.h"
