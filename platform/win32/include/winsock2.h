// Winsock (see win32/winsock.h: only what Winsock 1.1 offers is modelled).
#pragma once

#include "win32/winsock.h"
