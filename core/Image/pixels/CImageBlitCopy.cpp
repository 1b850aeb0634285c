// The copy of a blit (rectangles of equal size). With a progress, strips of at most 512
// rows go one after the other on the calling thread, the progress told the rows left
// before each. Without one, pieces of rows are copied by the calling thread and the
// helper threads at once where the images allow it (CImageBlitAccess), far apart pieces
// at the same time.
#include "CImageBlit.h"

#include "CImageBlitAccess.h"
#include "CImageBlitScratch.h"
#include "CImageStretchWorkers.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"
#include "ZRProgress.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Below this many bytes a copy is not worth sharing out.
constexpr int64_t kSharedCopyBytes = 1 << 20;
// Rows of about this many bytes make one piece of a shared copy.
constexpr int64_t kPieceBytes = 256 << 10;

struct Copy {
  CImageRec* source;
  ZRRect sourceRect;
  CImageRec* destination;
  ZRRect destRect;
  int32_t planes;
  int64_t packedRowBytes;
  const uint8_t* lent = nullptr;  // the source rectangle's first pixel where the source lends its rows
  int64_t lentRowBytes = 0;
  uint8_t* direct = nullptr;  // the destination rectangle's first pixel where it is written in place
  int64_t directRowBytes = 0;
  int32_t pieceRows = 0;
  const int32_t* order = nullptr;
  CImageBlitScratch* buffers = nullptr;  // one per slot, for copies through a buffer
  std::atomic<int32_t> failure{0};
};

// Rows done .. done + rows - 1 of the rectangles: one copy where either side lies in
// memory, a read and a write otherwise.
int32_t CopyRows(const Copy& copy, int32_t done, int32_t rows, CImageBlitScratch& buffer) {
  const ZRRect from{copy.sourceRect.x, copy.sourceRect.y + done, copy.sourceRect.width, rows};
  const ZRRect to{copy.destRect.x, copy.destRect.y + done, copy.destRect.width, rows};
  const int32_t hi = copy.planes - 1;
  if (copy.lent && copy.direct) {
    const size_t bytes = static_cast<size_t>(copy.packedRowBytes);
    for (int32_t row = 0; row < rows; ++row)
      std::memcpy(copy.direct + (done + row) * copy.directRowBytes, copy.lent + (done + row) * copy.lentRowBytes,
                  bytes);
    return 0;
  }
  if (copy.lent) return copy.destination->Write(to, 0, hi, copy.lent + done * copy.lentRowBytes, copy.lentRowBytes, 0);
  if (copy.direct)
    return copy.source->Read(from, 0, hi, copy.direct + done * copy.directRowBytes, copy.directRowBytes, 0);
  if (!buffer.Reserve(copy.packedRowBytes * rows)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  int32_t result = copy.source->Read(from, 0, hi, buffer.Bytes(), copy.packedRowBytes, 0);
  if (result == 0) result = copy.destination->Write(to, 0, hi, buffer.Bytes(), copy.packedRowBytes, 0);
  return result;
}

void CopyPieces(void* context, int32_t begin, int32_t end, int32_t slot) {
  auto* copy = static_cast<Copy*>(context);
  for (int32_t index = begin; index < end; ++index) {
    if (copy->failure.load(std::memory_order_relaxed) != 0) return;
    const int32_t done = copy->order[index] * copy->pieceRows;
    const int32_t rows = std::min(copy->pieceRows, copy->sourceRect.height - done);
    const int32_t result = CopyRows(*copy, done, rows, copy->buffers[slot]);
    if (result != 0) {
      int32_t none = 0;
      copy->failure.compare_exchange_strong(none, result, std::memory_order_relaxed);
    }
  }
}

int32_t CopyRectangles(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination, const ZRRect& destRect,
                       __ZRProgress* progress, bool lockDestination) {
  if (sourceRect.width != destRect.width || sourceRect.height != destRect.height) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = CImageBlit::CheckLayouts(source, destination);
  if (result != 0) return result;
  StMutexLocker lock(source->GetMutex());
  // The rows may be used where they lie: both rectangles must be inside.
  if (!source->ContainsRect(sourceRect) || !destination->ContainsRect(destRect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CImageBlitAccess access;
  access.Open(source, destination, destRect, lockDestination);
  Copy copy{source,
            sourceRect,
            destination,
            destRect,
            source->GetNumPlanes(),
            static_cast<int64_t>(sourceRect.width) * source->GetColBytes()};
  if (access.LendsSource()) {
    const ZRRect& bounds = source->GetBounds();
    copy.lentRowBytes = source->GetRowBytes();
    copy.lent = static_cast<const uint8_t*>(source->LockBuffer()) +
                (static_cast<int64_t>(sourceRect.y) - bounds.y) * copy.lentRowBytes +
                (static_cast<int64_t>(sourceRect.x) - bounds.x) * source->GetColBytes();
  }
  copy.direct = access.GetDirectDest();
  copy.directRowBytes = access.GetDirectRowBytes();

  const int64_t total = copy.packedRowBytes * sourceRect.height;
  if (!progress && access.AllowsHelpers() && total >= kSharedCopyBytes) {
    copy.pieceRows = static_cast<int32_t>(
        std::clamp<int64_t>(kPieceBytes / std::max<int64_t>(1, copy.packedRowBytes), 1, CImageBlit::kMaxStripRows));
    const int32_t pieces = (sourceRect.height + copy.pieceRows - 1) / copy.pieceRows;
    const int32_t slotCount = CImageStretchWorkers::GetSlotCount();
    CImageBlitScratch orderMemory;
    std::unique_ptr<CImageBlitScratch[]> buffers(new (std::nothrow) CImageBlitScratch[slotCount]);
    if (!buffers || !orderMemory.Reserve(sizeof(int32_t) * static_cast<int64_t>(pieces))) {
      ZR_LOG_EVENT(kZRAllocationErr);
      result = kZRAllocationErr;
    } else {
      CImageStretchWorkers::Interleave(pieces, slotCount, orderMemory.As<int32_t>());
      copy.order = orderMemory.As<int32_t>();
      copy.buffers = buffers.get();
      CImageStretchWorkers::Run(pieces, 1, CopyPieces, &copy);
      result = copy.failure.load(std::memory_order_relaxed);
    }
  } else {
    // Strips in order on this thread, the progress told the rows left before each.
    CImageBlitScratch buffer;
    const int32_t stripRows = std::min(CImageBlit::kMaxStripRows, sourceRect.height);
    for (int32_t done = 0; done < sourceRect.height && result == 0; done += stripRows) {
      if (progress) {
        result = ZRProgressDoProgressUpdateStage(progress, sourceRect.height - done);
        if (result != 0) break;
      }
      result = CopyRows(copy, done, std::min(stripRows, sourceRect.height - done), buffer);
    }
  }
  if (copy.lent) source->UnlockBuffer();
  return result;
}

}  // namespace

int32_t CImageBlit::FixedBlit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                              const ZRRect& destRect, __ZRProgress* progress) {
  return CopyRectangles(source, sourceRect, destination, destRect, progress, true);
}

int32_t CImageBlit::CopyIntoPrivate(CImageRec* source, const ZRRect& rect, CImageRec* destination) {
  return CopyRectangles(source, rect, destination, rect, nullptr, false);
}
