// Shares the making of a stretch band's rows between the blit's thread and workers of the
// process's pool (through CBaseSharedRun). The workers reach the images only in the ways
// CImageBlitAccess allows helpers (lent rows, native tiles under their use locks, and the
// Read and Write of image kinds that take no record mutex); the blit's thread keeps every
// image mutex. The thread that asks for work always takes pieces itself, so work is done
// even when no worker could be started or every worker is late. All blits of the process
// together use at most the processors less one workers; a blit that finds them taken by
// others makes its rows alone or with fewer.
#pragma once

#include <stdint.h>

class CImageStretchWorkers {
 public:
  // `slot` tells the threads at work on one Run apart: 0 for the calling thread, 1 .. for
  // the helpers in the order they joined; always below GetSlotCount().
  typedef void (*Work)(void* context, int32_t begin, int32_t end, int32_t slot);

  // Calls work(context, begin, end, slot) over [0, count) in pieces of `grain` (at least
  // 1), on the calling thread and the helpers, and returns when every piece is done. Runs
  // everything on the calling thread (slot 0) when there is only one piece or no helper
  // could be started. `context` is borrowed for the call; pieces must not depend on each
  // other.
  static void Run(int32_t count, int32_t grain, Work work, void* context);

  // Fills order[0 .. count - 1] with 0 .. count - 1 taken from `parts` equal stretches
  // in turn (the first of each stretch, then the second of each ...). Work done in that
  // order has the threads at work at one moment far apart, so that they seldom want the
  // same tile of a tiled image (each tile serves one thread at a time).
  static void Interleave(int32_t count, int32_t parts, int32_t* order);

  // How many threads may work on one Run, the calling thread included: the processors, at
  // most 32. Fewer work on a Run when the pool could not start a worker.
  static int32_t GetSlotCount();
};
