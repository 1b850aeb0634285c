// The one export mark of the document library. The library is built with hidden
// visibility: only functions marked ZRDOCUMENT_EXPORT are part of its interface.
#pragma once

#define ZRDOCUMENT_EXPORT __attribute__((visibility("default")))
