// The one export mark of ZRLumex. The library is built with hidden visibility: only the
// functions marked ZRLUMEX_EXPORT are part of its interface.
#pragma once

#define ZRLUMEX_EXPORT __attribute__((visibility("default")))
