// Our stand-in for the Win32 API: the subset this product calls, with
// char16_t text. See winsim/testing.h for the controls tests use.
#pragma once

#include "win32/types.h"
#include "win32/kernel.h"
#include "win32/global_memory.h"
#include "win32/codepage.h"
#include "win32/files.h"
#include "win32/profile.h"
#include "win32/registry.h"
#include "win32/module.h"
#include "win32/user.h"
#include "win32/window.h"
#include "win32/message.h"
#include "win32/menu.h"
#include "win32/dialog.h"
#include "win32/controls.h"
#include "win32/cursor.h"
#include "win32/clipboard.h"
#include "win32/device_notify.h"
#include "win32/debug_output.h"
#include "win32/security.h"
#include "win32/process_exit.h"
