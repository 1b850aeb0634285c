// The object behind __ZRPreviewMask: what a preview layer composites as one of its masks.
#pragma once

#include "BugModelSelector.h"
#include "ImagingCall.h"
#include "PreviewDataSource.h"

#include "ZRImaging/ZRPreviewMask.h"

#include <ZRCore/CBaseCore.h>

#include <mutex>

class CPreviewMask : public CBaseCore {
 public:
  // Everything a reader needs at once.
  struct State {
    ZRPreviewMaskKind kind = kZRPreviewMaskKindNormal;
    int32_t id = 0;
    bool trimask = false;
    bool bugTarget = false;
    zrimaging::CoreRef<CPreviewDataSource> source;
    zrimaging::CoreRef<CBugModelSelector> selector;
  };

  State Get() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mState;
  }
  template <class Change>
  void Update(Change change) {
    State old;  // what the change replaces is released after the lock
    std::lock_guard<std::mutex> lock(mMutex);
    old = mState;
    change(mState);
  }

 private:
  mutable std::mutex mMutex;
  State mState;
};
