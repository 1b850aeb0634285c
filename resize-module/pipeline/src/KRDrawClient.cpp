#include <ResizePipeline/KRDrawClient.h>

#include <ResizePipeline/KRCompositeMgr.h>
#include <ResizePipeline/VTAction.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>
#include <HBX/HBXDrawMgr.h>
#include <HBX/HBXHost.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/BaseTileColumnSet.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRTile.h>

#include <QCursor>
#include <QGuiApplication>

#include <deque>

// ---- The deferred draw ----------------------------------------------------------------------

KRDrawDeferred::KRDrawDeferred(const ZRRect& rect, int32_t level, VTAction* action)
    : mRect(rect), mLevel(level), mAction(action) {}

bool KRDrawDeferred::shouldDraw() const { return !ZRRectEmpty(mRect) && !stopped(); }

int32_t KRDrawDeferred::drawTile(const ZRRect& bounds) {
  KRCompositeMgr* composites = mAction->GetCompositeMgr();
  VTFilter* filter = mAction->GetFilter();
  if (composites == nullptr || filter == nullptr) return VT_LOGGED(kZRNotFoundErr);
  KRTileTracker& tracker = composites->TileTracker();
  // Settings that change from here on make the tile dirty again; it is marked up to date
  // only when none did.
  const uint64_t generation = tracker.Generation();
  __ZRImage* preview = composites->PreviewImageAtMip(mLevel, 1);
  if (preview == nullptr) return VT_LOGGED(kZRNotFoundErr);
  // The draw keeps its own reference: a crop that replaces the preview cannot free it
  // under the draw.
  ZRImageRetain(preview);
  const ZRHeld<__ZRImage, ZRImageRelease> held(preview);
  const ZRPoint coords = KRTileTracker::TileCoords(bounds);
  if (stopped()) return 0;
  // The view asks for every tile its visible area touches, and a view larger than the
  // picture (the background around it) reaches rows or columns past the picture's last
  // tile: such a tile holds nothing to draw and is complete as it is.
  if (ZRRectEmpty(ZRRectIntersect(bounds, ZRImageGetBounds(preview)))) {
    tracker.SetTileUpToDate(coords.y, coords.x, mLevel, generation);
    return 0;
  }
  __ZRTile* tile = nullptr;
  int32_t result = ZRImageGetNativeTile(preview, coords.y, coords.x, &tile);
  if (result == 0 && tile == nullptr) result = kZRNotFoundErr;
  if (result != 0) return VT_LOGGED(result);
  if (stopped()) {
    ZRTileReleaseUse(tile);
    return 0;
  }
  void* pixels = ZRTileGetDataPtr(tile);
  if (pixels == nullptr) {
    ZRTileReleaseUse(tile);
    return VT_LOGGED(kZRNotFoundErr);
  }
  // The block is written straight into the tile's memory: its layout must be the block's.
  VTCustomDataSource* source = filter->Source();
  int32_t planes = 0, bytes = 0;
  source->blockLayout(&planes, &bytes);
  const int32_t pixelBytes = planes * bytes;
  if (ZRTileGetWidth(tile) != kTileSize || ZRTileGetHeight(tile) != kTileSize || ZRTileGetColBytes(tile) != pixelBytes ||
      ZRTileGetRowBytes(tile) != kTileSize * pixelBytes || ZRTileGetDepth(tile) != 8 * bytes) {
    ZRTileReleaseUse(tile);
    return VT_LOGGED(kZRInvalidDataErr);
  }
  if (stopped()) {
    ZRTileReleaseUse(tile);
    return 0;
  }
  result = source->GetImageBlock(coords.y, coords.x, kTileSize, mLevel, pixels);
  if (result != 0) {
    ZRTileReleaseUse(tile);
    return result;
  }
  if (stopped()) {
    ZRTileReleaseUse(tile);
    return 0;
  }
  tracker.SetTileUpToDate(coords.y, coords.x, mLevel, generation);
  ZRTileReleaseUse(tile);
  ZRTileSetDirty(tile, true);
  return 0;
}

int32_t KRDrawDeferred::draw(HBXDoc* doc, BaseTileColumnSet* set) {
  if (stopped() || mAction == nullptr) return 0;
  KRCompositeMgr* composites = mAction->GetCompositeMgr();
  if (composites == nullptr) return VT_LOGGED(kZRNotFoundErr);
  KRTileTracker& tracker = composites->TileTracker();
  std::deque<ZRRect> rects;
  if (set != nullptr) {
    for (int32_t s = 0; s < set->count(); ++s) {
      BaseTileSet* column = set->setAt(s);
      for (int32_t i = 0; column != nullptr && i < column->count(); ++i) {
        if (stopped()) return 0;
        BaseTileItem* item = column->itemAt(i);
        if (item == nullptr) return VT_LOGGED(kZRNotFoundErr);
        if (tracker.IsTileDirty(item->row, item->col, set->level))
          rects.push_back(KRTileTracker::TileBounds(item->row, item->col));
      }
    }
  } else {
    if (stopped()) return 0;
    tracker.GetDirtyTilesInRectAtMip(mRect, mLevel, &rects);
  }
  // A tile that cannot be drawn stays dirty, to be drawn again with the next draw; the
  // others are drawn and shown all the same.
  int32_t failed = 0;
  while (!rects.empty()) {
    const ZRRect bounds = rects.back();
    rects.pop_back();
    const int32_t result = drawTile(bounds);
    if (result != 0 && failed == 0) failed = result;
    if (stopped()) return 0;
  }
  if (!stopped() && set != nullptr) updateColumnSetState(doc, set);
  return failed;
}

void KRDrawDeferred::updateColumnSetState(HBXDoc* doc, BaseTileColumnSet* set) {
  KRCompositeMgr* composites = mAction->GetCompositeMgr();
  if (composites == nullptr) return;
  KRTileTracker& tracker = composites->TileTracker();
  ZRRect complete{0, 0, 0, 0};
  for (int32_t s = 0; s < set->count(); ++s) {
    BaseTileSet* column = set->setAt(s);
    if (column == nullptr) continue;
    const ZRRect rect{column->col * kTileSize, column->row * kTileSize, kTileSize, kTileSize};
    int32_t rendering = 0, loading = 0;
    for (int32_t i = 0; i < column->count() && !stopped(); ++i) {
      BaseTileItem* item = column->itemAt(i);
      if (item == nullptr) continue;
      if (item->state[0] == 2) {
        if (item->state[1] == 1) {
          if (!tracker.IsTileDirty(item->row, item->col, mLevel)) item->state[0] = 1;
          else ++rendering;
        } else if (item->state[1] == 2) {
          ++loading;
        }
      }
      if (rendering == 0 && loading == 0) complete = ZRRectSupersect(complete, rect);
    }
  }
  if (ZRRectEmpty(complete)) return;
  HBXHost* host = mAction->GetHost();
  HBXDrawMgr* draws = host != nullptr ? host->sharedDrawMgr() : nullptr;
  if (draws != nullptr) draws->postUpdate(doc, complete, false);
}

// ---- The draw client ------------------------------------------------------------------------

KRDrawClient::KRDrawClient(HBXDoc* doc, VTAction* action) : mDoc(doc), mAction(action) {}

bool KRDrawClient::isTileComplete(int32_t, int32_t mipLevel, int32_t tileRow, int32_t tileColumn) {
  KRCompositeMgr* composites = mAction != nullptr ? mAction->GetCompositeMgr() : nullptr;
  return composites != nullptr && !composites->TileTracker().IsTileDirty(tileRow, tileColumn, mipLevel);
}

HBXDrawDeferred* KRDrawClient::createDrawDeferred(BaseTileColumnSet* set, int32_t mipLevel) {
  const ZRRect rect = set != nullptr ? set->boundingRect() : ZRRect{0, 0, 0, 0};
  return new KRDrawDeferred(rect, mipLevel, mAction);
}

KRDrawDeferred* KRDrawClient::createDrawDeferred(const ZRRect& rect, int32_t mipLevel) {
  return new KRDrawDeferred(rect, mipLevel, mAction);
}

// ---- Scaling while the main thread waits ------------------------------------------------------

KRApplyScalingWithProgress::KRApplyScalingWithProgress(KRDrawClient* client, ZRRect rect, int32_t level)
    : mRect(rect), mLevel(level), mClient(client) {}

void KRApplyScalingWithProgress::apply() {
  HBXDoc* doc = mClient != nullptr ? mClient->doc() : nullptr;
  if (doc != nullptr && doc->mipMapLevel(kHBXPreviewPartSecond) != mLevel && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    mOverrodeCursor = true;
  }
  start();
  wait();
  // The cursor belongs to the main thread: it is given back here, after the draw.
  if (mOverrodeCursor) {
    QGuiApplication::restoreOverrideCursor();
    mOverrodeCursor = false;
  }
}

void KRApplyScalingWithProgress::run() {
  if (mClient == nullptr) return;
  KRDrawDeferred* deferred = mClient->createDrawDeferred(mRect, mLevel);
  if (deferred->shouldDraw()) mResult = deferred->draw(mClient->doc(), nullptr);
  deferred->Release();
}
