// The one export mark of ZRToolbox. The library is built with hidden visibility: only the
// classes and functions marked ZRTOOLBOX_EXPORT are part of its interface.
#pragma once

#define ZRTOOLBOX_EXPORT __attribute__((visibility("default")))
