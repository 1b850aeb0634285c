// The retouch filters' node: the picture, with the pixels under the mask retouched by the
// effects engine's region kernels. A fill or blemish needs the whole hole and the photo
// around it at once: the first tile that meets the hole computes the work area and keeps
// it, later tiles paste their part (the result does not depend on the tile).
#include <ZRQtStack/ZRCoreFilterRetouch.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "../render/ZRCoreMaskImages.h"

#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using zrrender::Tile;
using zreffects::intersectRects;
using zreffects::isEmptyRect;

// Selects the work area, the input regions asked for and the kernel that RetouchImage runs.
enum class Kind { Blemish, Clone, Inpaint };

// An empty rectangle is skipped, since its origin would otherwise stretch the result. Edges are
// summed in 64 bits so that x + width cannot overflow. For example {0, 0, 10, 10} and {20, 5, 10,
// 10} give {0, 0, 30, 15}.
ZRRect unionRects(ZRRect a, ZRRect b) {
  if (isEmptyRect(a)) return b;
  if (isEmptyRect(b)) return a;
  const int64_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int64_t x1 = std::max(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::max(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// Copies row by row because the two tiles may have different strides. The rectangle is in picture
// coordinates and must lie inside both tiles.
void copyTile(const Tile& from, const Tile& to, ZRRect rect) {
  for (int64_t y = rect.y; y < int64_t{rect.y} + rect.height; ++y) {
    std::memcpy(to.pixel(rect.x, y), from.pixel(rect.x, y), static_cast<size_t>(rect.width) * 4 * sizeof(float));
  }
}

// Returns one value per pixel of rect, packed without row padding. The finite test has to come
// before the clamp: std::clamp hands a NaN straight back, and it would then reach the kernels.
// Infinite values count as uncovered too.
std::vector<float> coverageOf(const Tile& mask, ZRRect rect) {
  std::vector<float> coverage(static_cast<size_t>(zreffects::pixelCount(rect)));
  for (int64_t y = 0; y < rect.height; ++y) {
    for (int64_t x = 0; x < rect.width; ++x) {
      const float v = zrrender::maskValueAt(mask, rect.x + x, rect.y + y);
      coverage[static_cast<size_t>(y * rect.width + x)] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
  }
  return coverage;
}

// Input 0 is the picture and input 1 the mask. The output has the picture's extent, and pixels
// outside mHole pass through unchanged.
class RetouchImage : public ZRCoreImage {
 public:
  RetouchImage(ZRCoreImage* input, ZRCoreImage* mask, Kind kind, int32_t textureSize, float opacity, ZRPointF offset)
      : ZRCoreImage(input->extent(), {input, mask}),
        mKind(kind),
        mTextureSize(textureSize),
        mOpacity(opacity),
        mOffset(offset),
        mHole(intersectRects(mask->extent(), input->extent())) {
    // The hole is already cut to the picture, so a mask reaching past the edge adds nothing. A
    // clone works pixel by pixel and needs no surroundings, so its area is the hole itself.
    if (kind == Kind::Blemish) mArea = zreffects::blemishWorkArea(mHole, input->extent(), textureSize);
    if (kind == Kind::Inpaint) mArea = zreffects::inpaintWorkArea(mHole, input->extent());
    if (kind == Kind::Clone) mArea = mHole;
  }

  // Must ask for at least what renderTile reads. A blemish or fill tile that meets the hole asks
  // for all of mArea from both inputs, because any such tile may be the one that runs computeArea.
  // A tile that misses the hole needs just its own part of the picture and none of the mask.
  ZRRect roiForRect(ZRRect rect, int32_t index) const override {
    const ZRRect touched = intersectRects(rect, mHole);
    if (index == 1) return mKind == Kind::Clone ? touched : (isEmptyRect(touched) ? touched : mArea);
    if (isEmptyRect(touched)) return rect;
    if (mKind != Kind::Clone) return unionRects(rect, mArea);
    return unionRects(rect, sourceRect(touched));
  }

 protected:
  const char* kind() const override {
    return mKind == Kind::Blemish ? "blemish" : mKind == Kind::Clone ? "clone" : "inpaint";
  }

  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    // The picture is laid down first, so the steps below write just the touched part and a tile
    // off the hole is finished at once.
    copyTile(inputs[0], out, out.rect);
    const ZRRect touched = intersectRects(out.rect, mHole);
    if (isEmptyRect(touched)) return kZRNoErr;
    if (mKind == Kind::Clone) return clone(inputs, out, touched);
    const int32_t result = computeArea(inputs);
    if (result != kZRNoErr) return result;
    Tile done;
    // Tile has a non-const data pointer, hence the cast; done is merely read from. The paste
    // relies on mArea containing the touched part of the hole.
    done.data = const_cast<float*>(mResult.data());
    done.rect = mArea;
    done.stride = int64_t{mArea.width} * 4;
    copyTile(done, out, touched);
    return kZRNoErr;
  }

 private:
  // Where the clone of `rect` reads from: the rectangle moved by the offset, a pixel wider
  // for bilinear reads, within the picture.
  ZRRect sourceRect(ZRRect rect) const {
    // With rect {10, 10, 4, 4} and offset (2.5, 0), x runs from floor(12.5) - 1 = 11 to ceil(16.5)
    // + 1 = 18 and y from 9 to 15, before the cut to the picture.
    const double x0 = std::floor(rect.x + double(mOffset.x)) - 1, y0 = std::floor(rect.y + double(mOffset.y)) - 1;
    const double x1 = std::ceil(double(rect.x) + rect.width + mOffset.x) + 1;
    const double y1 = std::ceil(double(rect.y) + rect.height + mOffset.y) + 1;
    const ZRRect e = extent();
    const double cx0 = std::max<double>(x0, e.x), cy0 = std::max<double>(y0, e.y);
    const double cx1 = std::min<double>(x1, double(e.x) + e.width), cy1 = std::min<double>(y1, double(e.y) + e.height);
    // Written as a negated test so that a NaN offset also ends here as an empty rectangle instead
    // of being cast to an integer.
    if (!(cx1 > cx0 && cy1 > cy0)) return ZRRect{0, 0, 0, 0};
    return ZRRect{static_cast<int32_t>(cx0), static_cast<int32_t>(cy0), static_cast<int32_t>(cx1 - cx0),
                  static_cast<int32_t>(cy1 - cy0)};
  }

  int32_t clone(const std::vector<Tile>& inputs, Tile& out, ZRRect touched) const {
    const std::vector<float> coverage = coverageOf(inputs[1], touched);
    std::vector<ZRPointF> sources(coverage.size());
    for (int64_t y = 0; y < touched.height; ++y) {
      for (int64_t x = 0; x < touched.width; ++x) {
        // Source points are pixel centres: for pixel 10 and an offset of 2.5 the kernel reads at
        // 10 + 0.5 + 2.5 = 13.0.
        sources[static_cast<size_t>(y * touched.width + x)] =
            ZRPointF{static_cast<float>(touched.x + x + 0.5 + mOffset.x), static_cast<float>(touched.y + y + 0.5 + mOffset.y)};
      }
    }
    zreffects::FloatView target;
    // The kernel writes straight into the output tile, so the view starts at the touched corner
    // but keeps the stride of the whole tile.
    target.data = out.pixel(touched.x, touched.y);
    target.rect = touched;
    target.planes = 4;
    target.stride = out.stride;
    // Only the picture the input tile holds may be read, and never beyond the picture.
    const ZRRect valid = intersectRects(inputs[0].rect, extent());
    return zreffects::cloneRegion(inputs[0], valid, coverage.data(), sources.data(), mOpacity, target);
  }

  // Runs the kernel once per node. The lock is held throughout, so tiles arriving meanwhile wait
  // and then get the stored code; a failure code is kept as well and is not retried. renderTile
  // reads mResult after the lock is released, which relies on nothing changing it once it has been
  // computed.
  int32_t computeArea(const std::vector<Tile>& inputs) const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mComputed) return mResultCode;
    mComputed = true;
    const std::vector<float> coverage = coverageOf(inputs[1], mArea);
    zreffects::FloatView area;
    // Points into the input tile without a copy, so that tile has to cover all of mArea, as
    // roiForRect requests.
    area.data = inputs[0].pixel(mArea.x, mArea.y);
    area.rect = mArea;
    area.planes = 4;
    area.stride = inputs[0].stride;
    mResult.assign(static_cast<size_t>(zreffects::pixelCount(mArea) * 4), 0.0f);
    zreffects::FloatView result{mResult.data(), mArea, 4, int64_t{mArea.width} * 4};
    if (mKind == Kind::Blemish) {
      mResultCode = zreffects::blemishRegion(area, coverage.data(), 3, mTextureSize, mOpacity, result);
    } else {
      mResultCode = zreffects::inpaintRegion(area, coverage.data(), 3, zreffects::CancelCheck{}, result);
    }
    if (mResultCode != kZRNoErr) mResult.clear();
    return mResultCode;
  }

  Kind mKind;
  int32_t mTextureSize;
  float mOpacity;
  ZRPointF mOffset;
  ZRRect mHole;
  ZRRect mArea = {0, 0, 0, 0};
  mutable std::mutex mMutex;
  // These are mutable because renderTile is const; mMutex guards their writing.
  mutable bool mComputed = false;
  mutable int32_t mResultCode = kZRNoErr;
  mutable std::vector<float> mResult;  // RGBA over mArea
};

// On success out holds a reference for the caller, either to a new node or to the input itself. A
// missing picture is an error, but a missing mask is not.
int32_t makeRetouch(const ZRCoreFilter& filter, Kind kind, int32_t textureSize, float opacity, ZRPointF offset,
                    ZRCoreImage*& out) {
  out = nullptr;
  ZRCoreImage* input = filter.inputImage(0);
  if (!input) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRCoreImage* mask = filter.inputImage(1);
  // The negated opacity test also sends a NaN down the pass-through path.
  if (!mask || isEmptyRect(intersectRects(mask->extent(), input->extent())) || !(opacity > 0.0f)) {
    // Nothing to retouch: the picture as it is.
    input->AddRef();
    out = input;
    return kZRNoErr;
  }
  out = new RetouchImage(input, mask, kind, textureSize, opacity, offset);
  return kZRNoErr;
}

}  // namespace

int32_t ZRCoreFilterBlemish::createOutputImage(ZRCoreImage*& out) const {
  // A stored size of zero or below is raised to 1.
  const int32_t textureSize = std::max(1, paramInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize)));
  return makeRetouch(*this, Kind::Blemish, textureSize, paramFloat(CFSTR(ZRPARAM_kBlemishFilterOpacity)), {0, 0}, out);
}

int32_t ZRCoreFilterClone::createOutputImage(ZRCoreImage*& out) const {
  return makeRetouch(*this, Kind::Clone, 1, paramFloat(CFSTR(ZRPARAM_kCloneFilterOpacity)),
                     paramZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset)), out);
}

// Fill has no opacity parameter; the fixed 1.0 gets it past the opacity test in makeRetouch, and
// the node does not hand it to the fill kernel. Texture size and offset are likewise unused.
int32_t ZRCoreFilterInpaint::createOutputImage(ZRCoreImage*& out) const {
  return makeRetouch(*this, Kind::Inpaint, 1, 1.0f, {0, 0}, out);
}
