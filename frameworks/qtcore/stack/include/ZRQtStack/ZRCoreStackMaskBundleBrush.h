// ZRCoreStackMaskBundleBrush: the painted strokes of a mask ("mask_bundle_id_brush").
// Archived under "stroke" as an array of strokes (ZRCoreStackStroke), left out when the
// archive delegate does not allow brush strokes. At most kMaxStrokes strokes.
#pragma once

#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <QVector>

class ZRQTSTACK_EXPORT ZRCoreStackMaskBundleBrush : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;
  static constexpr int32_t kMaxStrokes = 100000;

  ZRCoreStackMaskBundleBrush();

  int32_t strokeCount() const { return mStrokes.size(); }
  const ZRCoreStackStroke& strokeAt(int32_t index) const { return mStrokes.at(index); }
  // Starts a stroke: 0; 1005 when kMaxStrokes strokes are there.
  int32_t beginStroke(const ZRCoreFilterBrushMaskParams& params, const StrokeElement& element);
  // Adds a point to the last stroke: 0; 1005 without a stroke or when it is full.
  int32_t addToStroke(const StrokeElement& element);
  void removeAllStrokes();

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;

  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;
  QVector<ZRCoreStackStroke> strokes() const override { return mStrokes; }

 protected:
  ~ZRCoreStackMaskBundleBrush() override;

 private:
  QVector<ZRCoreStackStroke> mStrokes;
};
