#include <ZRQtPixels/ZRCoreContext.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "ZRCoreRender.h"

#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// One render: the tiles, the output and what the workers share. A graph that splits
// freely goes band by band through each tile (read, worked on and written while in
// cache), and its tiles are cut into pieces of a few bands that the workers take one at a
// time: many more pieces than workers, so that they finish together.
struct RenderJob {
  const ZRCoreImage* image = nullptr;
  ZRRect rect = {0, 0, 0, 0};
  int32_t tileSize = 512;
  int32_t columns = 0;
  int32_t tileCount = 0;
  int32_t planes = 3;
  int32_t depth = 16;
  __ZRImage* output = nullptr;
  __ZRProgress* progress = nullptr;
  bool bands = false;       // the graph splits freely
  int32_t pieces = 1;       // pieces of a tile
  int32_t pieceRows = 0;    // rows of a piece (the last piece of a tile may have fewer)
  std::unique_ptr<std::atomic<int32_t>[]> piecesLeft;  // per tile, when pieces > 1

  std::atomic<int64_t> nextPiece{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;            // guards the fields below and the progress calls
  int32_t done = 0;
  int32_t firstError = kZRNoErr;

  void fail(int32_t code) {
    std::lock_guard<std::mutex> lock(mutex);
    if (firstError == kZRNoErr) firstError = code;
    stop.store(true);
  }

  ZRRect tileRect(int32_t index) const {
    const int64_t x = int64_t{index % columns} * tileSize, y = int64_t{index / columns} * tileSize;
    return ZRRect{static_cast<int32_t>(rect.x + x), static_cast<int32_t>(rect.y + y),
                  static_cast<int32_t>(std::min<int64_t>(tileSize, rect.width - x)),
                  static_cast<int32_t>(std::min<int64_t>(tileSize, rect.height - y))};
  }

  static int32_t bandRowsFor(int32_t width) {
    return static_cast<int32_t>(std::max<int64_t>(1, zrrender::kBandPixels / std::max(1, width)));
  }

  // How the tiles are cut, from the graph and the tile size.
  void plan() {
    bands = zrrender::Renderer::splitsFreely(image);
    if (!bands) return;
    pieceRows = 4 * bandRowsFor(std::min(tileSize, rect.width));
    pieces = std::max(1, (tileSize + pieceRows - 1) / pieceRows);
    if (pieces == 1) return;
    piecesLeft.reset(new std::atomic<int32_t>[static_cast<size_t>(tileCount)]);
    for (int32_t i = 0; i < tileCount; ++i) piecesLeft[static_cast<size_t>(i)].store(pieces);
  }

  // Renders pieces until none is left or the job stops. Pieces go row of tiles by row of
  // tiles, and within a row each tile's first piece before any tile's second, so that
  // workers at once work on different tiles while tiles still finish row by row for the
  // progress.
  void work() {
    zrrender::Renderer renderer(&stop, int64_t{rect.width} * rect.height);
    zrrender::OwnedTile tile;
    zrrender::AlignedBytes samples;  // for bands rendered straight into 16-bit samples
    const int64_t perRow = int64_t{columns} * pieces, total = int64_t{tileCount} * pieces;
    for (;;) {
      const int64_t item = nextPiece.fetch_add(1);
      if (item >= total || stop.load()) return;
      const int64_t inRow = item % perRow;
      const int32_t piece = static_cast<int32_t>(inRow / columns);
      const int32_t index = static_cast<int32_t>((item / perRow) * columns + inRow % columns);
      const ZRRect whole = tileRect(index);
      const int32_t top = pieces > 1 ? piece * pieceRows : 0;
      const int32_t bottom = pieces > 1 ? std::min(whole.height, top + pieceRows) : whole.height;
      const int32_t bandRows = bands ? bandRowsFor(whole.width) : whole.height;
      int32_t result = kZRNoErr;
      for (int32_t y = top; result == kZRNoErr && y < bottom; y += bandRows) {
        const ZRRect band{whole.x, whole.y + y, whole.width, std::min(bandRows, bottom - y)};
        if (depth == 16 && planes == 3 && writeSamples16(renderer, band, samples, result)) continue;
        tile.allocate(band);
        result = renderer.render(image, tile.tile);
        if (result == kZRNoErr) result = write(tile.tile);
      }
      if (result != kZRNoErr) {
        fail(result);
        return;
      }
      // The tile counts as done with its last piece.
      if (pieces > 1 && piecesLeft[static_cast<size_t>(index)].fetch_sub(1) != 1) continue;
      std::lock_guard<std::mutex> lock(mutex);
      ++done;
      if (progress) {
        const int32_t answer = progress->UpdateStage(done);
        if (answer != kZRNoErr || progress->GetCancel()) {
          if (firstError == kZRNoErr) firstError = answer != kZRNoErr ? answer : kUserCancelledErr;
          stop.store(true);
          return;
        }
      }
    }
  }

  // The render writes every pixel of its output, and an output it did not finish is
  // released unseen, so the output's fresh tiles need not be zeroed before the bands cover
  // them.
  int32_t write(const zrrender::Tile& tile) const {
    return zreffects::writePixelsRGBA(output, planes, tile, kZRImageIOWriteCoversTiles);
  }

  // A band rendered straight into 16-bit RGB samples and written as they are, where the
  // graph allows it (false otherwise, nothing done): the same store call as write makes.
  bool writeSamples16(zrrender::Renderer& renderer, ZRRect band, zrrender::AlignedBytes& samples,
                      int32_t& result) const {
    const int64_t rowSamples = int64_t{band.width} * 3;
    auto* staging = reinterpret_cast<uint16_t*>(samples.take(static_cast<size_t>(rowSamples * band.height) * 2, false));
    if (!renderer.renderSamples16(image, band, staging, rowSamples, result)) return false;
    if (result == kZRNoErr)
      result = ZRImageWrite2(output, band, 0, 2, staging, static_cast<int32_t>(rowSamples * 2), kZRImageIOWriteCoversTiles);
    return true;
  }
};

}  // namespace

QString ZRCoreContext::descriptor() const {
  return QStringLiteral("CPU, %1 thread(s), %2-bit %3, tiles %4, working space ProPhoto gamma 2.2")
      .arg(mThreadCount)
      .arg(mDepth)
      .arg(mTransparency ? QStringLiteral("RGBA") : QStringLiteral("RGB"))
      .arg(mTileSize);
}

void ZRCoreContext::setDepth(int32_t depth) {
  if (depth == 8 || depth == 16 || depth == 32) mDepth = depth;
}

int32_t ZRCoreContext::render(ZRCoreImage* image, ZRRect rect, __ZRImage*& out) const {
  out = nullptr;
  if (!image || zreffects::isEmptyRect(rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  RenderJob job;
  job.image = image;
  job.rect = rect;
  job.tileSize = mTileSize;
  job.columns = static_cast<int32_t>((int64_t{rect.width} + mTileSize - 1) / mTileSize);
  const int64_t rows = (int64_t{rect.height} + mTileSize - 1) / mTileSize;
  if (int64_t{job.columns} * rows > INT32_MAX) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  job.tileCount = static_cast<int32_t>(job.columns * rows);
  job.planes = planes();
  job.depth = mDepth;
  job.progress = mProgress;
  job.plan();
  int32_t result = ZRImageCreateWithParams2(rect, mDepth, job.planes, kZRColorSpaceRGB, mTransparency ? 1 : 0,
                                            kZRImageDataSourceTiled, &job.output);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  if (mProgress) {
    result = mProgress->BeginStage(1, CFSTR("Rendering"), job.tileCount);
    if (result != kZRNoErr || mProgress->GetCancel()) job.fail(result != kZRNoErr ? result : kUserCancelledErr);
  }
  if (!job.stop.load()) {
    const int32_t threads = static_cast<int32_t>(std::min<int64_t>(mThreadCount, int64_t{job.tileCount} * job.pieces));
    // The calling thread works too; the other workers of the pool are asked for at once,
    // so that they start side by side rather than one hand-over after another.
    CBaseRunOnThreads(static_cast<size_t>(threads), static_cast<size_t>(threads), [&job](size_t) { job.work(); });
  }
  if (mProgress) mProgress->EndStage();
  if (job.firstError != kZRNoErr) {
    // Nothing partial leaves the render.
    ZRImageRelease(job.output);
    return job.firstError;
  }
  out = job.output;
  return kZRNoErr;
}

int32_t ZRCoreContext::createZRImageFromRect(ZRCoreImage* image, ZRRectF rect, int32_t path, int32_t transparency,
                                             __ZRProgress* progress, __ZRImage*& out) {
  out = nullptr;
  if (!(rect.width > 0 && rect.height > 0) || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
      !std::isfinite(rect.width) || !std::isfinite(rect.height) || (path != 1 && path != 2)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const double left = std::floor(rect.x), top = std::floor(rect.y);
  const double right = std::ceil(double(rect.x) + rect.width), bottom = std::ceil(double(rect.y) + rect.height);
  if (std::fabs(left) > 1e9 || std::fabs(top) > 1e9 || right - left > 2e9 || bottom - top > 2e9) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRCoreContext context;
  context.setThreadCount(QThread::idealThreadCount());
  context.setDepth(path == 1 ? 32 : 16);
  context.setTransparency(transparency != 0);
  context.setProgress(progress);
  return context.render(image,
                        ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                               static_cast<int32_t>(bottom - top)},
                        out);
}
