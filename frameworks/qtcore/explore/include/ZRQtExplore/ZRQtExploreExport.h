// The export mark of ZRQtExplore. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTEXPLORE_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTEXPLORE_EXPORT __attribute__((visibility("default")))
