// The engine plug-ins' tiles and blitter (the engine's VTImageTile and VTBlitter) over the
// host: tile memory comes from the host's buffer callbacks so that the host accounts for
// it, 8-bit tiles convert through the host's colour services, and refused calls answer
// 'PARM', memory the host cannot give 'MEM!'. The callbacks are read from SuiteHouse at
// each use, so a tile made without them is refused ('PARM') rather than given other memory.
//
// Every library of the plug-ins includes this header; while one is loaded the host below is
// the default of every tile made in it (installed before any code of the plug-ins runs).
#pragma once

#include <PSEngine/VTUtils.h>

#include <PSHostAPI/PIHandles.h>
#include <PSHostAPI/PITypes.h>

#include <ResizeEngine/VTBlitter.h>
#include <ResizeEngine/VTImageTile.h>
#include <ResizeEngine/VTTileHost.h>

#include <cstddef>
#include <cstdint>

class VTPlugInTileHost final : public VTTileHost {
 public:
  static const VTPlugInTileHost& Instance();

  // Asks the host for `size` bytes and locks them (moved high): 'PARM' for a size below 1
  // or without the buffer callbacks, 'MEM!' when the host gives none or cannot lock it.
  int32_t allocate(int32_t size, void** data, void** id) const override;
  // Unlocks and frees the buffer; false (the buffer stays held) without the callbacks.
  bool release(void* data, void* id) const override;
  int32_t refusedCode() const override;
  int32_t tooLargeCode() const override;
  bool emptyTileNeedsNoBuffer() const override { return false; }
  bool flagAllocates() const override { return false; }
  bool hasColourServices() const override;
  int32_t convertColour(int16_t sourceSpace, int16_t resultSpace, int16_t components[4]) const override;
  // The scratch folder (VTFileUtils), made private when missing.
  int32_t debugFolder(char* path, size_t size) const override;
};

// Makes the host above the default of the library's tiles when the library is loaded.
inline const bool kVTPlugInTileHostInstalled = VTTileHost::Install(&VTPlugInTileHost::Instance());

// The free form of VTUtils::generatePCode, with the same result: the sides of `inner`
// lying strictly inside `outer` (8 left, 4 top, 2 right, 1 bottom).
int16_t generatePCode(const VRect& outer, const VRect& inner);
void* vtmemcpy(void* destination, const void* source, size_t length);
