// The one export mark of the core library. The library is built with hidden visibility:
// only classes and functions marked ZRCORE_EXPORT are part of its interface.
#pragma once

#define ZRCORE_EXPORT __attribute__((visibility("default")))
