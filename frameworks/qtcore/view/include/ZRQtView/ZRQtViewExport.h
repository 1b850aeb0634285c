// The export mark of ZRQtView. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTVIEW_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTVIEW_EXPORT __attribute__((visibility("default")))
