// ZRCoreStackStroke: one recorded brush stroke of a mask: the parameters it started with
// and its points. Strokes are stored data: a stroke read from an archive holds at most
// kMaxElements points, and every radius, opacity and position is brought into range.
#pragma once

#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFDictionary.h>

#include <QVector>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreStackStroke {
 public:
  // Points of one stroke (a long drag at pointer rate stays far below it).
  static constexpr int32_t kMaxElements = 1 << 20;
  // Radii in full-size pixels (the brushes offer at most 2500).
  static constexpr float kMaxRadius = 10000.0f;
  // Positions in full-size pixels, either side of the photo.
  static constexpr float kMaxCoordinate = 10000000.0f;

  ZRCoreStackStroke() = default;
  explicit ZRCoreStackStroke(const ZRCoreFilterBrushMaskParams& params) : mParams(params) {}

  const ZRCoreFilterBrushMaskParams& params() const { return mParams; }
  const QVector<StrokeElement>& elements() const { return mElements; }
  // Appends a point, brought into range: false when the stroke is full.
  bool addElement(const StrokeElement& element);

  // +1: the archive form: "paint_mode", "opacity", "smart_brush", "smart_threshold",
  // "smart_transition", "image_rect" and "points", an array of
  // [x, y, inner radius, outer radius, opacity] arrays.
  CFDictionaryRef createInfo() const;
  // Reads the archive form: 0; 1027 for data of the wrong kind. Values out of range are
  // clamped, and only the first kMaxElements points are read.
  int32_t loadInfo(CFDictionaryRef info);

  bool operator==(const ZRCoreStackStroke& other) const;

 private:
  ZRCoreFilterBrushMaskParams mParams;
  QVector<StrokeElement> mElements;
};
