// Everything of the COM runtime a module calls, in one include.
#pragma once

#include "comdef.h"
#include "oaidl.h"
#include "objbase.h"
#include "objidl.h"
#include "ocidl.h"
#include "olectl.h"
#include "oleauto.h"
