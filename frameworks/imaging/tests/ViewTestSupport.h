// Fixtures of the view, overlay and composite tests: data sources over small pictures held
// in memory, layers and masks made from them, and owners of views and overlays.
#pragma once

#include "ImagingTestSupport.h"

#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRImage.h>

#include <functional>
#include <memory>

namespace imagingtest {

using View = zrtest::Held<__ZRPreviewView, ZRPreviewViewRelease>;
using Overlay = zrtest::Held<__ZRPreviewOverlay, ZRPreviewOverlayRelease>;
using Params = zrtest::Held<ZRMessageParams, ZRMessageParamsRelease>;

struct RGBA {
  float r, g, b, a;
};

// A picture served at level 0 only: RGBA floats through the whole-image callback (so
// fractions such as 0.8 arrive exact), and one 8-bit plane through the block reader for
// masks. `onRead` runs inside every request, on the requesting thread.
class PictureSource {
 public:
  // An RGBA picture.
  PictureSource(int32_t width, int32_t height, const std::vector<RGBA>& pixels) : mWidth(width), mHeight(height) {
    EXPECT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 32, 4, kZRColorSpaceRGB, 1,
                                       kZRImageDataSourceMemory, mImage.out()),
              0);
    std::vector<float> values;
    for (const RGBA& p : pixels) values.insert(values.end(), {p.r, p.g, p.b, p.a});
    EXPECT_EQ(ZRImageWrite2(mImage.get(), ZRRect{0, 0, width, height}, 0, -1, values.data(), 0, 0), 0);
    Bind(kZRPreviewImageModeRGBA16);
  }
  // A one-plane 8-bit mask.
  PictureSource(int32_t width, int32_t height, const std::vector<uint8_t>& samples)
      : mWidth(width), mHeight(height), mMask(samples) {
    Bind(kZRPreviewImageModeGray8);
  }

  __ZRPreviewDataSource* get() const { return mSource.get(); }
  std::function<void()> onRead;

 private:
  void Bind(ZRPreviewImageMode mode) {
    mSource.reset(ZRPreviewDataSourceCreate());
    ZRPreviewDataSourceCallbacks table{};
    table.version = kZRPreviewDataSourceCallbacksVersion;
    table.getImageBlock = &PictureSource::Block;
    table.getMinMipLevel = [](void*) { return 0; };
    table.getMaxMipLevel = [](void*) { return 0; };
    table.getImageAtMipLevel = &PictureSource::Whole;
    EXPECT_EQ(ZRPreviewDataSourceInit(mSource.get(), mWidth, mHeight, mode, &table, this), 0);
  }

  static int32_t Block(void* context, int32_t row, int32_t column, int32_t blockSize, int32_t, void* pixels) {
    auto* self = static_cast<PictureSource*>(context);
    if (self->onRead) self->onRead();
    auto* out = static_cast<uint8_t*>(pixels);
    if (self->mMask.empty()) return kZRNotSupportedErr;
    for (int32_t y = 0; y < blockSize; ++y)
      for (int32_t x = 0; x < blockSize; ++x) {
        const int32_t sx = column * blockSize + x, sy = row * blockSize + y;
        out[static_cast<size_t>(y) * blockSize + x] =
            sx < self->mWidth && sy < self->mHeight ? self->mMask[static_cast<size_t>(sy) * self->mWidth + sx] : 0;
      }
    return 0;
  }

  static int32_t Whole(void* context, int32_t, __ZRImage** image) {
    auto* self = static_cast<PictureSource*>(context);
    if (self->onRead) self->onRead();
    if (!self->mImage.get()) return kZRNotSupportedErr;
    *image = self->mImage.get();
    return 0;
  }

  int32_t mWidth, mHeight;
  Image mImage;
  std::vector<uint8_t> mMask;
  DataSource mSource;
};

// A plain layer over a source (the source must outlive the layer's use).
inline Layer MakeLayer(int32_t id, int32_t width, int32_t height, const PictureSource& source) {
  Layer layer(ZRPreviewLayerCreate());
  EXPECT_EQ(ZRPreviewLayerInit(layer.get(), id, width, height, kZRPreviewImageModeRGBA16, source.get()), 0);
  return layer;
}

inline std::vector<RGBA> Solid(int32_t count, RGBA color) { return std::vector<RGBA>(static_cast<size_t>(count), color); }

// The RGBA floats of a float image (CreateCompositeImage).
inline std::vector<RGBA> Pixels(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<float> values(static_cast<size_t>(bounds.width) * bounds.height * 4);
  EXPECT_EQ(ZRImageRead2(image, bounds, 0, -1, values.data(), 0, 0), 0);
  std::vector<RGBA> pixels;
  for (size_t i = 0; i < values.size(); i += 4) pixels.push_back({values[i], values[i + 1], values[i + 2], values[i + 3]});
  return pixels;
}

// The bytes of an 8-bit RGBA image (CreateViewportImage).
inline std::vector<uint8_t> Bytes(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint8_t> bytes(static_cast<size_t>(bounds.width) * bounds.height * 4);
  EXPECT_EQ(ZRImageRead2(image, bounds, 0, -1, bytes.data(), 0, 0), 0);
  return bytes;
}

// A message holding an input record.
inline Params MouseMessage(uint32_t code, ZRPoint point) {
  Params params(ZRMessageParamsCreate(code));
  auto* mouse = new ZRMouse(point, 1.0f, false);
  params->AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
  mouse->Release();
  return params;
}

inline Params KeyMessage(uint32_t code, int32_t key) {
  Params params(ZRMessageParamsCreate(code));
  auto* event = new ZRPreviewKeyEvent(key, 0, false);
  params->AddParam(ZRVariant(static_cast<CBaseCore*>(event)));
  event->Release();
  return params;
}

}  // namespace imagingtest
