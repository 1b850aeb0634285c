// ZRCoreFilterRadialGradientStroke: a painted stroke as an image: the coverage of its
// brush strokes (0 .. 1 in the colour planes) over the whole pixels they reach, at the
// render's scale (strokes are kept in full-size pixels of the photo). The retouch bundles
// keep their stroke in one and hand its image to their retouch filter as the mask.
//
// Strokes are stored data: the archive form ("strokes", the stroke dictionaries of
// ZRCoreStackStroke) is read with every count, radius, opacity and position held in
// range. A filter without strokes, or with strokes outside the photo, makes an image of
// empty extent.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreStackStroke.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFDictionary.h>

#include <QMatrix4x4>
#include <QVector>

class ZRQTSTACK_EXPORT ZRCoreFilterRadialGradientStroke : public ZRCoreFilter {
 public:
  // The most strokes one filter keeps (a retouch stroke is one, a brush mask many).
  static constexpr int32_t kMaxStrokes = 100000;

  explicit ZRCoreFilterRadialGradientStroke(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}

  const QVector<ZRCoreStackStroke>& strokes() const { return mStrokes; }
  // 0; 1005 when kMaxStrokes strokes are there.
  int32_t addStroke(const ZRCoreStackStroke& stroke);
  void removeAllStrokes() { mStrokes.clear(); }
  // The whole pixels the strokes may cover at `scale`; empty when none.
  ZRRect strokeExtent(float scale) const;

  // +1: the archive form: the parameters and "strokes".
  CFDictionaryRef createInfo() const;
  // Reads an archive form: 0; 1027 for data of the wrong kind. Counts beyond the limits
  // are cut there, values out of range clamped. The filter is unchanged on failure.
  int32_t loadInfo(CFDictionaryRef info);
  // Moves every point through the photo's turn (full-size coordinates before to after).
  void rotate(const QMatrix4x4& matrix);

  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterRadialGradientStroke() override = default;
  void copyStateInto(ZRCoreFilter& copy) const override;

 private:
  QVector<ZRCoreStackStroke> mStrokes;
};
