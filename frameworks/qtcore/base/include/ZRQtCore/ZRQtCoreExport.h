// The export mark of ZRQtCore's libraries, one per service. Each is built with hidden
// visibility: only the classes and functions its own public headers mark ZRQTCORE_EXPORT
// are part of its interface, and its export check holds it to them.
#pragma once

#define ZRQTCORE_EXPORT __attribute__((visibility("default")))
