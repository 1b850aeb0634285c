// The one export mark of the plug-in framework library. The library is built with hidden
// visibility: only classes and functions marked HBX_EXPORT are part of its interface.
#pragma once

#define HBX_EXPORT __attribute__((visibility("default")))
