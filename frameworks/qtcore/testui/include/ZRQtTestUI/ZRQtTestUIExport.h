// The export mark of ZRQtTestUI. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTTESTUI_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTTESTUI_EXPORT __attribute__((visibility("default")))
