/*
 * Runs a caller's row function over every row of a source image and puts the results into a
 * destination of equal size. Convert locks and measures the images, finds out whether either can
 * be used directly in memory, and collects this in one Conversion. Large jobs are cut into pieces
 * that ConvertPieces runs on worker slots; others go strip by strip on the calling thread. Both
 * paths end in ConvertRows, which uses Read and Write only for a side without direct memory.
 */
#include "CImageConvertShared.h"

#include "CImageBlit.h"
#include "CImageBlitAccess.h"
#include "CImageBlitScratch.h"
#include "CImageStretchWorkers.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace {

// Below this many bytes a conversion is not worth sharing out.
constexpr int64_t kSharedBytes = 1 << 20;
// Rows of about this many bytes (of the wider side) make one piece.
constexpr int64_t kPieceBytes = 256 << 10;

// Everything the threads share about one call. Convert fills it in before Run; after that
// ConvertPieces changes only `failure`, which is why that field alone is atomic. The first eight
// members are initialised by position in Convert, so their order matters.
struct Conversion {
  CImageRec* source;
  CImageRec* destination;
  ZRRect from;  // the source's bounds
  ZRRect to;    // the destination's bounds
  int64_t fromPacked;
  int64_t toPacked;
  CImageConvertShared::RowWork work;
  const void* context;
  const uint8_t* lent = nullptr;  // the source's first pixel where it lends its rows
  int64_t lentRowBytes = 0;
  uint8_t* direct = nullptr;  // the destination's first pixel where it is written in place
  int64_t directRowBytes = 0;
  int32_t pieceRows = 0;
  const int32_t* order = nullptr;
  CImageBlitScratch* buffers = nullptr;  // two per slot: source rows, destination rows
  std::atomic<int32_t> failure{0};
};

// Rows done .. done + rows - 1: read unless lent, converted, written unless in place.
int32_t ConvertRows(const Conversion& c, int32_t done, int32_t rows, CImageBlitScratch& fromBuffer,
                    CImageBlitScratch& toBuffer) {
  // `done` counts rows from the top of the image, not in the coordinates of its bounds; the Read
  // and Write rects add the origin themselves.
  const uint8_t* in = c.lent ? c.lent + done * c.lentRowBytes : nullptr;
  int64_t inRowBytes = c.lentRowBytes;
  if (!in) {
    if (!fromBuffer.Reserve(c.fromPacked * rows)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    const int32_t result = c.source->Read(ZRRect{c.from.x, c.from.y + done, c.from.width, rows}, 0,
                                          c.source->GetNumPlanes() - 1, fromBuffer.Bytes(), c.fromPacked, 0);
    if (result != 0) return result;
    in = fromBuffer.Bytes();
    inRowBytes = c.fromPacked;
  }
  uint8_t* out = c.direct ? c.direct + done * c.directRowBytes : nullptr;
  int64_t outRowBytes = c.directRowBytes;
  if (!out) {
    if (!toBuffer.Reserve(c.toPacked * rows)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    out = toBuffer.Bytes();
    outRowBytes = c.toPacked;
  }
  // The strides may differ from the packed sizes when memory is used directly, so each row's start
  // is computed from its own side's stride.
  for (int32_t row = 0; row < rows; ++row) c.work(c.context, in + row * inRowBytes, out + row * outRowBytes, c.from.width);
  // Rows made in place are already in the destination, so there is nothing left to write.
  if (c.direct) return 0;
  return c.destination->Write(ZRRect{c.to.x, c.to.y + done, c.to.width, rows}, 0, c.destination->GetNumPlanes() - 1,
                              out, c.toPacked, 0);
}

void ConvertPieces(void* context, int32_t begin, int32_t end, int32_t slot) {
  auto* c = static_cast<Conversion*>(context);
  for (int32_t index = begin; index < end; ++index) {
    // A failure on one thread stops the others before their next piece; pieces already under way
    // still finish.
    if (c->failure.load(std::memory_order_relaxed) != 0) return;
    const int32_t done = c->order[index] * c->pieceRows;
    const int32_t rows = std::min(c->pieceRows, c->from.height - done);
    // Each slot has its own pair of buffers, so pieces running at once must have different slots.
    // Later pieces of a slot reuse the pair.
    const int32_t result = ConvertRows(*c, done, rows, c->buffers[2 * slot], c->buffers[2 * slot + 1]);
    if (result != 0) {
      int32_t none = 0;
      // Replaces the value only while it is still 0, so the first failure recorded is the one
      // returned.
      c->failure.compare_exchange_strong(none, result, std::memory_order_relaxed);
    }
  }
}

}  // namespace

int32_t CImageConvertShared::Convert(CImageRec* source, CImageRec* destination, RowWork work, const void* context) {
  if (!source || !destination || source == destination || !work) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  StMutexLocker lock(source->GetMutex());
  const ZRRect from = source->GetBounds();
  const ZRRect to = destination->GetBounds();
  if (from.width != to.width || from.height != to.height) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // An empty image counts as converted. Returning here also guarantees the height of at least 1
  // that the clamp for strips below relies on.
  if (from.width <= 0 || from.height <= 0) return 0;
  CImageBlitAccess access;
  access.Open(source, destination, to, true);
  Conversion c{source,
               destination,
               from,
               to,
               static_cast<int64_t>(from.width) * source->GetColBytes(),
               static_cast<int64_t>(to.width) * destination->GetColBytes(),
               work,
               context};
  if (access.LendsSource()) {
    // The lock taken here is released at the end of the function, so failures in between set
    // `result` rather than return.
    c.lentRowBytes = source->GetRowBytes();
    c.lent = static_cast<const uint8_t*>(source->LockBuffer());
  }
  c.direct = access.GetDirectDest();
  c.directRowBytes = access.GetDirectRowBytes();

  // At least 1, as it is used as a divisor.
  const int64_t widest = std::max<int64_t>(1, std::max(c.fromPacked, c.toPacked));
  int32_t result = 0;
  if (access.AllowsHelpers() && widest * from.height >= kSharedBytes) {
    // With `widest` 16000, 262144 / 16000 gives 16 rows if kMaxStripRows allows it. A height of
    // 1000 then makes 63 pieces, the last with 1000 - 62 * 16 = 8 rows.
    c.pieceRows = static_cast<int32_t>(std::clamp<int64_t>(kPieceBytes / widest, 1, CImageBlit::kMaxStripRows));
    const int32_t pieces = (from.height + c.pieceRows - 1) / c.pieceRows;
    const int32_t slots = CImageStretchWorkers::GetSlotCount();
    CImageBlitScratch orderMemory;
    // The nothrow form yields null on failure, which the next test turns into an error code, so
    // the unlock at the end is still reached.
    std::unique_ptr<CImageBlitScratch[]> buffers(new (std::nothrow) CImageBlitScratch[2 * static_cast<size_t>(slots)]);
    if (!buffers || !orderMemory.Reserve(sizeof(int32_t) * static_cast<int64_t>(pieces))) {
      ZR_LOG_EVENT(kZRAllocationErr);
      result = kZRAllocationErr;
    } else {
      CImageStretchWorkers::Interleave(pieces, slots, orderMemory.As<int32_t>());
      // `order` and `buffers` only borrow memory owned by this block, so Run must have finished
      // with every piece before the block ends.
      c.order = orderMemory.As<int32_t>();
      c.buffers = buffers.get();
      CImageStretchWorkers::Run(pieces, 1, ConvertPieces, &c);
      result = c.failure.load(std::memory_order_relaxed);
    }
  } else {
    // Declared outside the loop so that every strip uses the same two buffers.
    CImageBlitScratch fromBuffer, toBuffer;
    const int32_t stripRows = static_cast<int32_t>(
        std::clamp<int64_t>(kPieceBytes / widest, 1, std::min<int64_t>(CImageBlit::kMaxStripRows, from.height)));
    for (int32_t done = 0; done < from.height && result == 0; done += stripRows)
      result = ConvertRows(c, done, std::min(stripRows, from.height - done), fromBuffer, toBuffer);
  }
  if (c.lent) source->UnlockBuffer();
  return result;
}
