// The one export mark of ZRImaging. The library is built with hidden visibility: only the
// classes and functions marked ZRIMAGING_EXPORT are part of its interface.
#pragma once

#define ZRIMAGING_EXPORT __attribute__((visibility("default")))
