#pragma once
// Marks the operations the module's export map lists.
#define CU_EXPORT __attribute__((visibility("default")))
