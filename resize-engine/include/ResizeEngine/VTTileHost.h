// Where the pixel tiles (VTImageTile) of the resize module and of the engine plug-ins get
// what differs between the two programs: their memory, the codes they answer, the colour
// conversion of 8-bit tiles and the folder of debugging dumps.
//
// The plug-ins' host hands out tile memory through its buffer callbacks (so that it
// accounts for it) and answers 'PARM' and 'MEM!'; the resize module allocates on the heap
// and answers the core's codes (1005, 1002). A tile keeps the host it was made under for
// its whole life, so its memory always goes back where it came from.
//
// The process default is VTTileHost::Heap() until a library installs another (the engine
// plug-ins install the host's buffers while their library is loaded, before any tile is
// made). The engine is linked into each bundle as a static library with hidden symbols, so
// every bundle has a default of its own. Hosts are immutable objects that live as long as
// the process; any thread may read them, Install runs before tiles are made.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <cstddef>
#include <cstdint>

class RESIZEENGINE_EXPORT VTTileHost {
 public:
  virtual ~VTTileHost() = default;

  // `size` bytes for a buffer: 0 with `data` (and the host's own handle in `id`), else the
  // host's code (for a size below 1 as well as for memory it cannot give).
  virtual int32_t allocate(int32_t size, void** data, void** id) const = 0;
  // Gives a block back: true when it is gone and the buffer may forget it; false when the
  // host cannot take it now (the buffer then keeps holding it).
  virtual bool release(void* data, void* id) const = 0;

  // The code of a refused call: a layout or an argument the tile cannot take.
  virtual int32_t refusedCode() const = 0;
  // The code of a tile larger than one buffer can hold (2^31 − 1 bytes).
  virtual int32_t tooLargeCode() const = 0;
  // True when a tile with no pixels is allocated as no buffer at all (and succeeds); false
  // when it asks the host for 0 bytes like any other size.
  virtual bool emptyTileNeedsNoBuffer() const = 0;
  // The meaning of the flag a tile is initialised with: true when a set flag also gives the
  // tile its buffer there and then; false when the tile only carries the flag for its users.
  virtual bool flagAllocates() const = 0;

  // Converts 1, 3 or 4 8-bit components between the colour-services spaces (0 RGB, 2 CMYK,
  // 3 Lab, 4 grey), in place: 0 or the host's error. hasColourServices() false: none.
  virtual bool hasColourServices() const = 0;
  virtual int32_t convertColour(int16_t sourceSpace, int16_t resultSpace, int16_t components[4]) const = 0;

  // The folder debugging dumps go to, with a trailing '/', into `path` (`size` bytes) and
  // made if missing: 0, or −1 when the host has none.
  virtual int32_t debugFolder(char* path, size_t size) const = 0;

  // The host tiles made from now on get.
  static const VTTileHost& Default();
  // Replaces the default (null goes back to the heap); returns true.
  static bool Install(const VTTileHost* host);
  // Heap memory in whole bytes: a size below 1 is −1 and nothing is allocated, no memory
  // 1002; refused calls and too large tiles 1005; an empty tile has no buffer; a set flag
  // allocates; no colour services and no debugging folder.
  static const VTTileHost& Heap();
};
