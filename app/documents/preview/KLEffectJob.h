// KLEffectJob: one tile of an effect the effect manager runs on its task queue: a transform
// of one image into another, or the blend of two images with opacities and masks, limited
// to the job's rectangle of the destination.
#pragma once

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZREffects/ZREffects.h>

#include <stdint.h>

#include <memory>

class KLEffectLatch;

typedef int32_t KLEffectKind;
enum : KLEffectKind {
  kKLEffectNone = 0,
  kKLEffectTransform = 1,
  kKLEffectBlend = 2,
};

class KLEffectJob : public CBaseTask {
 public:
  KLEffectJob();
  // Every field, the images retained again; the copy belongs to no operation until the
  // manager gives it one.
  KLEffectJob(const KLEffectJob& other);
  KLEffectJob& operator=(const KLEffectJob&) = delete;
  ~KLEffectJob() override;

  // Kind, images, masks, destination, transform, blend mode and colour back to zero.
  void Init();

  void setKind(KLEffectKind kind) { mKind = kind; }
  KLEffectKind kind() const { return mKind; }
  void setRect(ZRRect rect) { mRect = rect; }
  ZRRect rect() const { return mRect; }
  // Index 0 or 1; the new image is retained and the one replaced released. Other indexes
  // change nothing.
  void setSrcImage(int index, __ZRImage* image);
  void setSrcMask(int index, __ZRImage* image);
  void setSrcOpacity(int index, float opacity);
  void setDstImage(__ZRImage* image);
  void setTransform(const ZRAffineTransform& transform) { mTransform = transform; }
  void setBlendMode(ZRBlendMode mode) { mBlendMode = mode; }
  // Six values, copied.
  void setBkColor(const float* color);

  // The effect on this job's rectangle; its result is what the operation reports.
  int32_t Run() override;
  // Hands the result to the operation the job belongs to.
  void TaskComplete() override;

  // The operation this tile belongs to (shared: the last of the caller and its tiles drops
  // it) and the tile's place in it.
  void setLatch(std::shared_ptr<KLEffectLatch> latch, int32_t tileIndex);

 private:
  static void hold(__ZRImage*& slot, __ZRImage* image);

  KLEffectKind mKind = kKLEffectNone;
  ZRRect mRect{0, 0, 0, 0};
  __ZRImage* mSrcImages[2] = {nullptr, nullptr};
  __ZRImage* mSrcMasks[2] = {nullptr, nullptr};
  float mSrcOpacities[2] = {0.0f, 0.0f};
  __ZRImage* mDstImage = nullptr;
  ZRAffineTransform mTransform{};
  ZRBlendMode mBlendMode = 0;
  float mBkColor[6] = {0, 0, 0, 0, 0, 0};
  int32_t mResult = 0;
  bool mRan = false;
  std::shared_ptr<KLEffectLatch> mLatch;
  int32_t mTileIndex = 0;
};
