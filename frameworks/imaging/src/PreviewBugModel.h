// The object behind __ZRPreviewBugModel: the stored parameters, the target it is placed on
// and the editing state, read and written whole under one lock.
#pragma once

#include "BugModelParams.h"

#include <ZRCore/CBaseCore.h>

#include <mutex>

class CPreviewBugModel : public CBaseCore {
 public:
  struct State {
    zrimaging::BugModelParams params;
    ZROrientation targetOrientation{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    ZRSize targetSize{0, 0};
    uint32_t constraintBits = 0;
  };

  State Get() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mState;
  }
  void Set(const State& state) {
    std::lock_guard<std::mutex> lock(mMutex);
    mState = state;
  }
  // Runs `change` on the state under the lock.
  template <class Change>
  void Update(Change change) {
    std::lock_guard<std::mutex> lock(mMutex);
    change(mState);
  }

 private:
  mutable std::mutex mMutex;
  State mState;
};
