// The one export mark of ZRQtCore. The library is built with hidden visibility: only the
// classes and functions marked ZRQTCORE_EXPORT are part of its interface.
#pragma once

#define ZRQTCORE_EXPORT __attribute__((visibility("default")))
