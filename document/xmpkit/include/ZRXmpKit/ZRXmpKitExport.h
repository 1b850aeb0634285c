// The one export mark of ZRXmpKit. The library is built with hidden visibility: only the
// functions marked ZRXMPKIT_EXPORT are part of its interface.
#pragma once

#define ZRXMPKIT_EXPORT __attribute__((visibility("default")))
