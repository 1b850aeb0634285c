// The export mark of ZRQtNd. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTND_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTND_EXPORT __attribute__((visibility("default")))
