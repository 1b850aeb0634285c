/*
 * Marks clipped pixels by recolouring them: red where a sample reaches the over threshold, blue
 * where all three colours lie at or under the low one; the rest pass unchanged. createOutputImage
 * copies the two static thresholds into a point node, which then does the work row by row.
 */
#include <ZRQtStack/ZRCoreFilterClippingMask.h>

#include "ZRCoreRenderNodes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

float ZRCoreFilterClippingMask::mUnder = ZRCoreFilterClippingMask::defaultUnderThreshold();
float ZRCoreFilterClippingMask::mOverThreshold = ZRCoreFilterClippingMask::defaultOverThreshold();

namespace {

class ClippingImage : public zrrender::PointImage {
 public:
  ClippingImage(ZRCoreImage* input, float under, float over) : PointImage(input), mUnder(under), mOver(over) {}

 protected:
  const char* kind() const override { return "clipping"; }
  void processRow(float* px, int64_t count, int64_t, int64_t) const override {
    for (int64_t i = 0; i < count; ++i, px += 4) {
      // One channel is enough for red, and this test comes first: with mOver at 0.99, (1, 0.2, 0)
      // turns red. Alpha is left alone.
      if (px[0] >= mOver || px[1] >= mOver || px[2] >= mOver) {
        px[0] = 1, px[1] = 0, px[2] = 0;
      } else if (px[0] <= mUnder && px[1] <= mUnder && px[2] <= mUnder) {
        px[0] = 0, px[1] = 0, px[2] = 1;
      }
    }
  }

 private:
  float mUnder, mOver;
};

}  // namespace

int32_t ZRCoreFilterClippingMask::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  if (!inputImage(0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The thresholds as they are now: a later change does not reach a render under way.
  out = new ClippingImage(inputImage(0), mUnder, mOverThreshold);
  return kZRNoErr;
}
