// Shared by the render pipeline's tests: the application object the fakes and the
// translations need, fake documents of coloured and patterned layers, and pixel reads.
#pragma once

#include <ResizePipeline/KRCompositeMgr.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>

#include <QApplication>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace pipetest {

inline QApplication* App() {
  static int argc = 1;
  static char name[] = "resize_pipeline_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* const sApp = new QApplication(argc, argv);
  return sApp;
}

using Pixel = std::array<uint8_t, 4>;

// A new bottom layer of the document (8-bit RGBA) whose pixel (x, y) is `paint(x, y)`.
inline int32_t AddLayer(FakeDoc& doc, const char* name, const std::function<Pixel(int32_t, int32_t)>& paint) {
  QString text = QString::fromLatin1(name);
  int32_t id = -1;
  if (doc.makeNewLayer(text, 1 << 20, 0, nullptr, nullptr, id) != 0) return -1;
  __ZRImage* image = doc.layerImage(id);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<uint8_t> row(static_cast<size_t>(bounds.width) * planes);
  for (int32_t y = 0; y < bounds.height; ++y) {
    for (int32_t x = 0; x < bounds.width; ++x) {
      const Pixel p = paint(x, y);
      for (int32_t c = 0; c < planes; ++c) row[static_cast<size_t>(x) * planes + c] = p[static_cast<size_t>(std::min(c, 3))];
    }
    ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, planes - 1, row.data(),
                  static_cast<int32_t>(row.size()), 0);
  }
  return id;
}

inline int32_t AddSolidLayer(FakeDoc& doc, const char* name, Pixel colour) {
  return AddLayer(doc, name, [colour](int32_t, int32_t) { return colour; });
}

// A pattern that changes in both directions, so a misplaced pixel shows.
inline Pixel Pattern(int32_t x, int32_t y) {
  return Pixel{static_cast<uint8_t>(x * 7 + y * 3), static_cast<uint8_t>(x * 2 + y * 5), static_cast<uint8_t>(x ^ y), 255};
}

// The samples of one pixel (as many as the image has planes, at most four).
inline Pixel PixelAt(__ZRImage* image, int32_t x, int32_t y) {
  Pixel p{0, 0, 0, 0};
  const int32_t planes = ZRImageGetNumPlanes(image);
  uint8_t samples[8] = {};
  ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, planes - 1, samples, planes, 0);
  for (int32_t c = 0; c < std::min(planes, 4); ++c) p[static_cast<size_t>(c)] = samples[c];
  return p;
}

inline std::vector<uint8_t> ReadAll(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<uint8_t> all(static_cast<size_t>(bounds.width) * bounds.height * planes * ZRImageGetPlaneBytes(image));
  ZRImageRead2(image, bounds, 0, planes - 1, all.data(), bounds.width * planes * ZRImageGetPlaneBytes(image), 0);
  return all;
}

// A document bound to an image source, as a resize binds it: the top layer is the target.
struct Bound {
  explicit Bound(ZRRect canvas, int32_t depth = 8, int32_t planes = 4) : doc(canvas, depth, planes) { App(); }
  ~Bound() {
    if (source) source->Release();
    if (composites) composites->Release();
  }
  int32_t bind() {
    doc.setTargetLayer(doc.layerIDAtIndex(0));
    composites = new KRCompositeMgr(&doc);
    source = new VTCustomDataSource();
    const ZRRect canvas = doc.canvasRect();
    return source->InitWithHBXDoc(canvas.width, canvas.height, &doc, composites);
  }
  FakeDoc doc;
  KRCompositeMgr* composites = nullptr;
  VTCustomDataSource* source = nullptr;
};

}  // namespace pipetest
