// The export mark of ZRQtCoreBase. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTBASE_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTBASE_EXPORT __attribute__((visibility("default")))
