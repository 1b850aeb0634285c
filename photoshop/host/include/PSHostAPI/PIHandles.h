// Memory the host lends to plug-ins: handles (the handle procedures of the filter and
// format records and the handle suite 2), buffers (buffer procedures) and the host's
// properties (property procedures).
#pragma once

#include "PITypes.h"

#define kPSHandleSuite "Photoshop Handle Suite for Plug-ins"
#define kPSHandleSuiteVersion2 2

// Handle procedures of the filter, selection and format records. A handle the host did not
// make (or already disposed of) is refused: null, 0 or nilHandleErr.
struct HandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  Handle (*newProc)(int32_t size);                  // +1; null when out of memory
  void (*disposeProc)(Handle h);
  int32_t (*getSizeProc)(Handle h);
  OSErr (*setSizeProc)(Handle h, int32_t newSize);  // the bytes kept are the first ones
  Ptr (*lockProc)(Handle h, Boolean moveHigh);      // the block's address
  void (*unlockProc)(Handle h);
  void (*recoverSpaceProc)(int32_t size);
  void (*disposeRegularHandleProc)(Handle h);
};

struct PSHandleSuite2 {
  Handle (*New)(int32_t size);
  void (*Dispose)(Handle h);
  void (*DisposeRegularHandle)(Handle h);
  // Locks or unlocks; *address receives the block (locked) and *oldLock the previous state.
  void (*SetLock)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);
  int32_t (*GetSize)(Handle h);
  OSErr (*SetSize)(Handle h, int32_t newSize);
  void (*RecoverSpace)(int32_t size);
};

// Buffer procedures: blocks of scratch memory, named by an id.
struct BufferProcs {
  int16_t bufferProcsVersion;
  int16_t numBufferProcs;
  OSErr (*allocateProc)(int32_t size, BufferID* bufferID);
  Ptr (*lockProc)(BufferID bufferID, Boolean moveHigh);
  void (*unlockProc)(BufferID bufferID);
  void (*freeProc)(BufferID bufferID);
  int32_t (*spaceProc)();
};

// Host properties. A simple property comes back in *simpleProperty, a complex one as a new
// handle (+1) in *complexProperty that the plug-in disposes of.
struct PropertyProcs {
  int16_t propertyProcsVersion;
  int16_t numPropertyProcs;
  OSErr (*getPropertyProc)(PIType signature, PIType key, int32_t index, intptr_t* simpleProperty,
                           Handle* complexProperty);
  OSErr (*setPropertyProc)(PIType signature, PIType key, int32_t index, intptr_t simpleProperty,
                           Handle complexProperty);
};

// Host property keys (signature '8BIM').
enum : PIType {
  kPhotoshopSignature = PSFourCC("8BIM"),
  propVersion = PSFourCC("vers"),        // major << 16 | minor << 8 | fix
  propUnicodeName = PSFourCC("unnm"),    // the document's name, UTF-16 without terminator
  propXMP = PSFourCC("xmpd"),            // the document's XMP packet
};

typedef Boolean (*TestAbortProc)();
typedef void (*ProgressProc)(int32_t done, int32_t total);
