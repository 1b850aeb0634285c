// The one export mark of ZREffects. The library is built with hidden visibility: only the
// classes and functions marked ZREFFECTS_EXPORT are part of its interface.
#pragma once

#define ZREFFECTS_EXPORT __attribute__((visibility("default")))
