// The export mark of ZRQtPixels. The library is built with hidden visibility: only the
// classes and functions its own public headers mark ZRQTPIXELS_EXPORT are part of its
// interface, and its export check holds it to them.
#pragma once

#define ZRQTPIXELS_EXPORT __attribute__((visibility("default")))
