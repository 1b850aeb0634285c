#include "CImageStretchBands.h"

#include "CImageBlitAccess.h"
#include "CImageBlitScratch.h"
#include "CImageBlitSourceRows.h"
#include "CImageRecFile.h"
#include "CImageStretchOutput.h"
#include "CImageStretchTiledSource.h"
#include "CImageStretchWorkers.h"
#include "CImageTile.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProgress.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace {

// One thread's source rows (a strip, or lent rows), copies at a tiled source's tile
// edges, and destination rows.
struct SlotState {
  bool opened = false;
  CImageBlitSourceRows rows;
  CImageBlitScratch edge;
  CImageBlitScratch band;
};

struct Stretch {
  CImageRec* source;
  ZRRect sourceRect;
  CImageRec* destination;
  ZRRect destRect;
  const int32_t* firstRow;
  const int32_t* lastRow;
  const uint8_t* needed;
  const int32_t* neededBefore;
  const CImageStretchRowMaker* maker;
  bool lendSource;
  const CImageStretchTiledSource* tiledSource;  // a tiled source read in place, or null
  uint8_t* directDest;  // the rectangle's first pixel in a memory destination, or null
  int64_t directRowBytes;
  // A tiled destination written tile by tile in place, or null.
  CImageRecFile* tiledDest;
  int64_t outRowBytes;
  int32_t bandRows;           // rows a piece makes at most
  const int32_t* pieceStart;  // piece p covers rows pieceStart[p] .. pieceStart[p + 1] - 1
  const int32_t* order;       // the order pieces are taken in, or null: in turn from firstPiece
  int32_t firstPiece;
  int32_t stopRow;  // rows from here on are not made (a cancel)
  SlotState* slots;
  std::atomic<int32_t> failure{0};
};

void Fail(Stretch& stretch, int32_t result) {
  int32_t none = 0;
  stretch.failure.compare_exchange_strong(none, result, std::memory_order_relaxed);
}

void MakePiece(Stretch& stretch, int32_t piece, int32_t slot) {
  if (stretch.failure.load(std::memory_order_relaxed) != 0) return;
  const int32_t j0 = stretch.pieceStart[piece];
  const int32_t j1 = std::min(stretch.pieceStart[piece + 1], stretch.stopRow);
  if (j1 <= j0) return;
  SlotState& state = stretch.slots[slot];
  const bool throughWrite = !stretch.directDest && !stretch.tiledDest;
  if (!state.opened) {
    int32_t result =
        state.rows.Open(stretch.source, stretch.sourceRect, stretch.needed, stretch.neededBefore, stretch.lendSource);
    if (result == 0 && throughWrite && !state.band.Reserve(stretch.outRowBytes * stretch.bandRows)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      result = kZRAllocationErr;
    }
    if (result != 0) return Fail(stretch, result);
    state.opened = true;
  }
  // Where the rows go: a tiled destination's tiles, a memory destination's own rows, or
  // the band for Write.
  uint8_t* out = stretch.directDest ? stretch.directDest + j0 * stretch.directRowBytes : state.band.Bytes();
  const int64_t outRowBytes = stretch.directDest ? stretch.directRowBytes : stretch.outRowBytes;
  const CImageStretchOutput output =
      stretch.tiledDest ? CImageStretchOutput::ToTiles(stretch.tiledDest, stretch.destRect)
                        : CImageStretchOutput::ToMemory(out, outRowBytes, j0, stretch.destination->GetColBytes());
  int32_t result;
  if (stretch.tiledSource) {
    result = stretch.tiledSource->MakeRows(*stretch.maker, j0, j1, output, state.rows, state.edge, piece);
  } else {
    result = state.rows.Load(stretch.firstRow[j0], stretch.lastRow[j1 - 1]);
    if (result == 0)
      result = output.Make(*stretch.maker, CImageStretchSourceView::FromStrip(state.rows, 0, stretch.sourceRect.width),
                           j0, j1, 0, stretch.destRect.width, piece);
  }
  if (result == 0 && throughWrite) {
    const ZRRect& rect = stretch.destRect;
    result = stretch.destination->Write(ZRRect{rect.x, rect.y + j0, rect.width, j1 - j0}, 0,
                                        stretch.destination->GetNumPlanes() - 1, out, outRowBytes, 0);
  }
  if (result != 0) Fail(stretch, result);
}

void MakePieces(void* context, int32_t begin, int32_t end, int32_t slot) {
  auto* stretch = static_cast<Stretch*>(context);
  for (int32_t index = begin; index < end; ++index)
    MakePiece(*stretch, stretch->order ? stretch->order[index] : stretch->firstPiece + index, slot);
}

}  // namespace

int32_t CImageStretchBands::Run(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                const ZRRect& destRect, const int32_t* firstRow, const int32_t* lastRow,
                                const int32_t* firstColumn, const int32_t* lastColumn, const uint8_t* needed,
                                __ZRProgress* progress, const CImageStretchRowMaker& maker) {
  const int64_t outRowBytes = static_cast<int64_t>(destRect.width) * destination->GetColBytes();
  const int64_t inRowBytes = static_cast<int64_t>(sourceRect.width) * source->GetColBytes();
  CImageBlitAccess access;
  access.Open(source, destination, destRect);
  const bool parallel = access.AllowsHelpers();

  CImageBlitScratch countMemory, pieceMemory, orderMemory;
  if (!countMemory.Reserve(sizeof(int32_t) * (static_cast<int64_t>(sourceRect.height) + 1)) ||
      !pieceMemory.Reserve(sizeof(int32_t) * (static_cast<int64_t>(destRect.height) + 1)) ||
      !orderMemory.Reserve(sizeof(int32_t) * static_cast<int64_t>(destRect.height))) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  auto* neededBefore = countMemory.As<int32_t>();
  CImageBlitSourceRows::MakeNeededCounts(needed, sourceRect.height, neededBefore);

  // The pieces: rows while the destination bytes and the source rows read fit, and
  // within one row of a tiled destination's tiles.
  const int32_t sourceCapacity =
      access.LendsSource() ? INT32_MAX : CImageBlitSourceRows::CapacityFor(inRowBytes, sourceRect.height);
  const auto sourceFits = [&](int32_t j0, int32_t j1) {
    return CImageBlitSourceRows::CountNeeded(neededBefore, firstRow[j0] - sourceRect.y, lastRow[j1] - sourceRect.y) <=
           sourceCapacity;
  };
  const auto bandRows =
      static_cast<int32_t>(std::clamp<int64_t>(kPieceBytes / std::max<int64_t>(1, outRowBytes), 1, destRect.height));
  // Pieces stay within one row of a tiled destination's tiles however it is written.
  CImageRecFile* destTiles = access.GetTiledDest();
  const int32_t tileEdge = destTiles ? destTiles->GetTileSize() : 0;
  const int32_t tileTop = destTiles ? destTiles->GetBounds().y : 0;
  const auto tileRowOf = [&](int32_t j) { return destTiles ? (destRect.y + j - tileTop) / tileEdge : 0; };
  auto* pieceStart = pieceMemory.As<int32_t>();
  int32_t pieceCount = 0;
  for (int32_t j0 = 0; j0 < destRect.height;) {
    int32_t j1 = j0 + 1;
    while (j1 < destRect.height && j1 - j0 < bandRows && tileRowOf(j1) == tileRowOf(j0) && sourceFits(j0, j1)) ++j1;
    pieceStart[pieceCount++] = j0;
    j0 = j1;
  }
  pieceStart[pieceCount] = destRect.height;

  CImageStretchTiledSource tiledSource;
  CImageRecFile* sourceTiles = access.GetTiledSource();
  if (sourceTiles) {
    const int32_t result = tiledSource.Plan(sourceTiles, sourceRect, destRect.width, firstRow, lastRow, firstColumn,
                                            lastColumn);
    if (result != 0) return result;
  }

  const int32_t slotCount = parallel ? CImageStretchWorkers::GetSlotCount() : 1;
  std::unique_ptr<SlotState[]> slots(new (std::nothrow) SlotState[slotCount]);
  if (!slots) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // Without a progress the pieces may go in any order: far apart ones at the same time.
  const int32_t* order = nullptr;
  if (!progress && parallel) {
    CImageStretchWorkers::Interleave(pieceCount, slotCount, orderMemory.As<int32_t>());
    order = orderMemory.As<int32_t>();
  }
  Stretch stretch{source,
                  sourceRect,
                  destination,
                  destRect,
                  firstRow,
                  lastRow,
                  needed,
                  neededBefore,
                  &maker,
                  access.LendsSource(),
                  sourceTiles ? &tiledSource : nullptr,
                  access.GetDirectDest(),
                  access.GetDirectRowBytes(),
                  destTiles,
                  outRowBytes,
                  bandRows,
                  pieceStart,
                  order,
                  0,
                  destRect.height,
                  slots.get()};

  // Without a progress every piece is one job; with one, pieces go in waves whose rows
  // are reported, in order, before the wave is made.
  const int32_t wave = progress ? std::max(1, 2 * slotCount) : pieceCount;
  int32_t stop = 0;
  for (int32_t first = 0; first < pieceCount && stop == 0;) {
    const int32_t count = std::min(wave, pieceCount - first);
    if (progress) {
      for (int32_t j = pieceStart[first]; j < pieceStart[first + count]; ++j) {
        stop = ZRProgressDoProgressUpdateStage(progress, destRect.y + j);
        if (stop != 0) {
          stretch.stopRow = j;
          break;
        }
      }
    }
    stretch.firstPiece = first;
    if (parallel)
      CImageStretchWorkers::Run(count, 1, MakePieces, &stretch);
    else
      MakePieces(&stretch, 0, count, 0);
    if (stretch.failure.load(std::memory_order_relaxed) != 0) break;
    first += count;
  }
  const int32_t failure = stretch.failure.load(std::memory_order_relaxed);
  return failure != 0 ? failure : stop;
}
