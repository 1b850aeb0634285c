// HBXDrawDeferred: a background drawer of the tiles of one tile layout. The application's
// deferred-drawing manager runs it on its worker thread; a module's draw client makes one
// that renders the module's filtered tiles. Reference counted. The stop flag is set on the
// main thread while draw runs on the worker, so it is atomic; draw looks at it between
// items.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <atomic>
#include <stdint.h>

class BaseTileColumnSet;
class HBXDoc;

class HBX_EXPORT HBXDrawDeferred : public CBaseCore {
 public:
  HBXDrawDeferred() = default;

  virtual void setStop(bool stop) { mStop.store(stop); }
  bool stopped() const { return mStop.load(); }
  // Draws the tiles of the layout for the document; 0 or a failure.
  virtual int32_t draw(HBXDoc* doc, BaseTileColumnSet* tiles) = 0;
  // Whether a newer request may stop this drawer when it has waited a full interval.
  bool cancelOnTimeout() const { return mCancelOnTimeout.load(); }
  void setCancelOnTimeout(bool cancel) { mCancelOnTimeout.store(cancel); }

 protected:
  ~HBXDrawDeferred() override = default;

  std::atomic<bool> mStop{false};
  std::atomic<bool> mCancelOnTimeout{false};
  int32_t mKind = 0;  // 1 for the application's loader of pixel tiles
};
