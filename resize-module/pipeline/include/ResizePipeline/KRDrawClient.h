// The preview drawing of a resize. The preview layer shows the resized image; its tiles
// are computed only when the host's view asks for them, at the mip level it shows, through
// the engine image source, and written straight into the preview layer's own tiles. The
// composite manager's tile tracker remembers which tiles are up to date.
//
// - KRDrawClient: the module's draw client, which the host's draw manager asks whether a
//   tile is complete and from which it takes deferred draws.
// - KRDrawDeferred: one draw of a rectangle or of a host tile layout at one level; it
//   computes the dirty tiles, last first, and tells the host which columns are complete.
// - KRApplyScalingWithProgress: runs one draw for a rectangle as a job on a pool worker
//   while the main thread waits, with a wait cursor when the level is not the view's.
//
// Threads: draws run on the draw manager's threads (or the scaling job's worker); the stop flag
// is set from the main thread and polled between steps; a tile computed while a setting
// changed stays dirty (the tracker's generation decides). The cursor is changed and
// restored on the main thread.
#pragma once

#include <HBX/HBXDrawClient.h>
#include <HBX/HBXDrawDeferred.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <ZRQtBase/ZRQtJob.h>

#include <cstdint>

class BaseTileColumnSet;
class HBXDoc;
class VTAction;

class KRDrawDeferred : public HBXDrawDeferred {
 public:
  static constexpr int32_t kTileSize = 512;

  KRDrawDeferred(const ZRRect& rect, int32_t level, VTAction* action);

  void setStop(bool stop) override { HBXDrawDeferred::setStop(stop); }
  // A rectangle to draw and no stop.
  bool shouldDraw() const;
  int32_t draw(HBXDoc* doc, BaseTileColumnSet* set) override;
  void updateColumnSetState(HBXDoc* doc, BaseTileColumnSet* set);

 protected:
  ~KRDrawDeferred() override = default;

 private:
  // Computes one tile of the preview image at the level: 0 (also when stopped), or the
  // failure (logged), with the tile left dirty.
  int32_t drawTile(const ZRRect& bounds);

  ZRRect mRect;
  int32_t mLevel;
  VTAction* mAction;  // lent
};

class KRDrawClient : public CBaseCore, public HBXDrawClient {
 public:
  KRDrawClient(HBXDoc* doc, VTAction* action);

  int32_t AddRef() override { return CBaseCore::AddRef(); }
  int32_t Release() override { return CBaseCore::Release(); }
  // Whether the tile is up to date at the level (the layer is not looked at).
  bool isTileComplete(int32_t layerID, int32_t mipLevel, int32_t tileRow, int32_t tileColumn) override;
  void setTileComplete(int32_t, int32_t, int32_t, int32_t) override {}
  // +1: a draw of the layout's bounding rectangle.
  HBXDrawDeferred* createDrawDeferred(BaseTileColumnSet* set, int32_t mipLevel) override;
  // +1: a draw of the rectangle.
  KRDrawDeferred* createDrawDeferred(const ZRRect& rect, int32_t mipLevel);

  HBXDoc* doc() const { return mDoc; }

 protected:
  ~KRDrawClient() override = default;

 private:
  HBXDoc* mDoc;       // lent
  VTAction* mAction;  // lent
};

class KRApplyScalingWithProgress : public ZRQtJob {
 public:
  KRApplyScalingWithProgress(KRDrawClient* client, ZRRect rect, int32_t level);
  // Runs the draw and returns when it is done (main thread).
  void apply();
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  bool mOverrodeCursor = false;
  ZRRect mRect;
  int32_t mLevel;
  KRDrawClient* mClient;  // lent
  int32_t mResult = 0;    // written by run, read after the run ended
};
