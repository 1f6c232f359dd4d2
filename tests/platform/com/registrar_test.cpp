#include "com_test_support.h"
