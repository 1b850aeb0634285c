// Public result codes of the engine's function interfaces (scaler and codec) and the
// mapping of the internal status numbers onto them.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

enum : int32_t {
  kSTNullArgument = -18000,
  kSTNoSuchHandle = -18001,
  kSTOutOfMemory = -18004,
  kSTBufferOrData = -18005,
  kSTColorFormat = -18006,
  kSTNotStarted = -18007,
  kSTColorTable = -18010,
  kSTInternal = -18014,       // wrong record size, or an internal error without a public meaning
  kSTIndexOutOfRange = -18015,
  kSTUnusableColorTable = -18016,
  kSTSizeNotPowerOfTwo = -18051,
  kSTNotEnoughData = -18057,
  kSTNoOutput = -18104,
};

// The public code of an internal status number: a table for 0 to 111, kSTInternal for
// every other value.
RESIZEENGINE_EXPORT int32_t CoreToAPIError(int internal);
