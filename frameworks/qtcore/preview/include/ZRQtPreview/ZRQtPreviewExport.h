// The export mark of ZRQtPreview. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTPREVIEW_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTPREVIEW_EXPORT __attribute__((visibility("default")))
