// The export mark of ZRQtRemote. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTREMOTE_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTREMOTE_EXPORT __attribute__((visibility("default")))
