// The export mark of ZRQtStack. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTSTACK_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTSTACK_EXPORT __attribute__((visibility("default")))
