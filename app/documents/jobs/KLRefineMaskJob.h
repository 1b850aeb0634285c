// KLRefineMaskJob: one tile of a refine request: the engine's matte over the tile, then the
// request's completion count.
#pragma once

#include "KLRefineMaskMgr.h"

#include <ZRCore/CBaseTask.h>

class KLRefineMaskJob : public CBaseTask {
 public:
  KLRefineMaskJob() = default;
  // Stores and retains the images (the colour output only when present).
  void Init(__ZRImage* source, __ZRImage* colour, __ZRImage* stroke, __ZRImage* trimap, __ZRImage* matte,
            ZRRect tile, uint32_t flags);
  void setRequest(std::shared_ptr<KLRefineMaskRequest> request, KLRefineMaskMgr::MatteFunction function);

  ZRRect tile() const { return mTile; }
  uint32_t flags() const { return mFlags; }

  int32_t Run() override;
  void TaskComplete() override;

 protected:
  ~KLRefineMaskJob() override;

 private:
  __ZRImage* mSource = nullptr;  // retained
  __ZRImage* mColour = nullptr;  // retained or none
  __ZRImage* mStroke = nullptr;  // retained
  __ZRImage* mTrimap = nullptr;  // retained
  __ZRImage* mMatte = nullptr;   // retained
  ZRRect mTile{0, 0, 0, 0};
  uint32_t mFlags = 0;
  std::shared_ptr<KLRefineMaskRequest> mRequest;
  KLRefineMaskMgr::MatteFunction mFunction = nullptr;
  // Run's answer; a job the queue refused never runs and reports that.
  int32_t mResult = kRefused;
  static constexpr int32_t kRefused = 1002;
};
