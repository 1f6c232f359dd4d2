/*
 * Gives callers the one image utility that the process shares.
 */
#include <foundation/ThreadInstanceRegistry.h>

#include "ui/image/WLImageUtility.h"

WLImageUtility& GetImageUtility() { return GetProcessSingleton<WLImageUtility>(); }
