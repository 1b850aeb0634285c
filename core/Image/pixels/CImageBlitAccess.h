// How the threads of one blit reach its two images. The blit's thread holds the source's
// mutex for the whole blit, and this object holds a memory or tiled destination's mutex
// (after the source's: the order every blit takes), so that neither image changes its
// geometry meanwhile and no other blit works on either at the same time.
//  - A memory source lends its rows where they lie; a memory destination other than the
//    source takes its rows where they lie.
//  - A tiled source other than the destination may be read through its native tiles (the
//    stretches do), and a tiled destination other than the source written through them,
//    one tile at a time under the tile's use lock: each tile is held only while the
//    pixels that lie in it are worked on, so threads seldom wait for one. A thread holds
//    at most one tile of each image, takes the source's first and waits for nothing while
//    it holds the destination's, so threads never wait in a circle.
//  - Otherwise images are read and written through Read and Write, which take no record
//    mutex for the tiled and solid-fill kinds, so that helper threads may call them.
// Any other arrangement (an image blitted into itself, for instance) runs on the blit's
// thread alone.
#pragma once

#include "CImageRec.h"
#include "ZRMutex.h"

#include <stdint.h>

class CImageRecFile;

class CImageBlitAccess {
 public:
  CImageBlitAccess() = default;
  CImageBlitAccess(const CImageBlitAccess&) = delete;
  CImageBlitAccess& operator=(const CImageBlitAccess&) = delete;
  ~CImageBlitAccess();  // gives the destination's buffer and mutex back

  // Images borrowed for the object's life; `destRect` inside the destination's bounds.
  // The caller holds the source's mutex. `lockDestination` false leaves the destination's
  // mutex alone: only for a destination no other thread can reach yet (a copy being
  // made), so that making it puts no order between the two images' mutexes.
  void Open(CImageRec* source, CImageRec* destination, const ZRRect& destRect, bool lockDestination = true);

  // Whether the source's rows may be used where they lie.
  bool LendsSource() const { return lendSource; }
  // The destination rectangle's first pixel in a memory destination's buffer, rows
  // GetDirectRowBytes() apart; null when the destination is written through Write.
  uint8_t* GetDirectDest() const { return directDest; }
  int64_t GetDirectRowBytes() const { return directRowBytes; }
  // A tiled destination other than the source, whose tiles may be written in place
  // (GetNativeTile, one tile at a time, under its use lock); null otherwise.
  CImageRecFile* GetTiledDest() const { return tiledDest; }
  // A tiled source other than the destination, whose tiles may be read in place
  // (GetNativeTile, one at a time, under its use lock); null otherwise.
  CImageRecFile* GetTiledSource() const { return tiledSource; }
  // Whether helper threads may do the reads and writes.
  bool AllowsHelpers() const { return allowsHelpers; }

  // Kinds whose Read and Write take no record mutex.
  static bool ReadsAndWritesWithoutRecordLock(CImageRec* image);

 private:
  CImageRec* destination = nullptr;
  StMutexLocker destinationLock;  // held while rows are written in place
  bool lendSource = false;
  uint8_t* directDest = nullptr;
  int64_t directRowBytes = 0;
  CImageRecFile* tiledDest = nullptr;
  CImageRecFile* tiledSource = nullptr;
  bool allowsHelpers = false;
};
