// The one export mark of the wait-window library. The library is built with hidden
// visibility: only what carries ZRPROXYSUPPORT_EXPORT is part of its interface.
#pragma once

#define ZRPROXYSUPPORT_EXPORT __attribute__((visibility("default")))
