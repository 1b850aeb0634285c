// The one export mark of ZRWidgets. The library is built with hidden visibility: only the
// classes and functions marked ZRWIDGETS_EXPORT are part of its interface.
#pragma once

#define ZRWIDGETS_EXPORT __attribute__((visibility("default")))
