/*
 * Hands out the one WLImageUtility that the whole process shares.
 */
#include <foundation/ThreadInstanceRegistry.h>

#include "seal/image/WLImageUtility.h"

WLImageUtility& GetImageUtility() { return GetProcessSingleton<WLImageUtility>(); }
