// PCStackConfigOpRetouch: the configuration operation that computes retouch strokes over
// an image (the stack's base image). In the single form it computes one stroke's bundle,
// which keeps its before and after tiles (and copies the result into the image when
// asked); the retouch tools run it for each new stroke. In the group form it applies every
// stroke of the retouch group in order, or, at full size, puts the group's stored result
// back when one is there.
//
// Reference counted; run by a stack configuration on its thread or the caller's.
#pragma once

#include "PCStackConfigOp.h"

#include <ZRCore/ZRImageTypes.h>

class ZRCoreStackBundleRetouch;
class ZRCoreStackGroupRetouch;

class PCStackConfigOpRetouch : public PCStackConfigOp {
  Q_OBJECT

 public:
  PCStackConfigOpRetouch() = default;

  // Each retains the bundle or the group (releasing the previous one) and the image, and
  // keeps the key.
  void initSingle(ZRCoreStackBundleRetouch* bundle, const QString& cacheKey, __ZRImage* image);
  void initGroup(ZRCoreStackGroupRetouch* group, const QString& cacheKey, __ZRImage* image);
  void setBundle(ZRCoreStackBundleRetouch* bundle);
  void setGroup(ZRCoreStackGroupRetouch* group);
  void setImage(__ZRImage* image);
  ZRCoreStackBundleRetouch* bundle() const { return mBundle; }  // lent
  ZRCoreStackGroupRetouch* group() const { return mGroup; }     // lent
  __ZRImage* image() const { return mImage; }                   // lent
  // The single form's choice to copy the result into the image as well (off by default:
  // the stroke's undo step writes it).
  bool applyToImage() const { return mApplyToImage; }
  void setApplyToImage(bool on) { mApplyToImage = on; }

  // "Retouching Photo..." for a blemish stroke, "Erasing Object..." for the other strokes,
  // "Recreating Retouch..." for the group.
  QString title() const override;
  // 0, or the first failing code (logged once, where it is found, unless a cancel); 1005
  // without an image or without a bundle and a group.
  int32_t run() override;

 protected:
  ~PCStackConfigOpRetouch() override;

 private:
  int32_t runGroup();

  ZRCoreStackGroupRetouch* mGroup = nullptr;    // retained
  __ZRImage* mImage = nullptr;                  // retained
  ZRCoreStackBundleRetouch* mBundle = nullptr;  // retained
  bool mApplyToImage = false;
};
