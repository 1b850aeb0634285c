// The orientation half of PCStackCtrlr: turning the photo with all its settings, taking
// lens-correction data, and white balance picked from the photo.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleColorTone.h"

#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleIterator.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <HBX/HBXLensData.h>

#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rounds position and size each by itself, halves away from zero, so x 0.5 with width 10.5 becomes
// 1 and 11. This also clears the small float errors a turned rectangle may carry.
ZRRect toIntRect(const QRectF& rect) {
  return ZRRect{static_cast<int32_t>(std::lround(rect.x())), static_cast<int32_t>(std::lround(rect.y())),
                static_cast<int32_t>(std::lround(rect.width())), static_cast<int32_t>(std::lround(rect.height()))};
}

// A null string gives an empty QString, so callers can pass on camera or lens names that are
// absent.
QString text(CFStringRef string) { return string ? ZRQtStringUtils::createQStringFromCFStringRef(string) : QString(); }

}  // namespace

int32_t PCStackCtrlr::orientation() const { return model()->orientation(); }

// Describes the turn from the current orientation to the new one, changing nothing in the stack.
// For a 6000 × 4000 photo turned by 90, the rectangle moves to (-3000, -2000), turns into (-2000,
// -3000) sized 4000 × 6000, and is shifted by (2000, 3000) back to the origin. The photo's old top
// left corner thus ends at (4000, 0), the new top right.
int32_t PCStackCtrlr::fillRotateParams(int32_t newOrientation, ZRCoreRotateParams& params) const {
  const ZRRectF original = origImageRectAt100();
  const float width = original.width, height = original.height;
  const int32_t direction = ZRCoreCalcRotateDirection(orientation(), newOrientation);
  float angle = 0.0f;
  if (direction == kZRCoreRotate90) angle = 90.0f;
  if (direction == kZRCoreRotateMinus90) angle = -90.0f;
  if (direction == kZRCoreRotate180) angle = 180.0f;

  // About the photo's centre, then back to the origin.
  QMatrix4x4 first, second, third;
  first.translate(-width / 2.0f, -height / 2.0f);
  QRectF rect = first.mapRect(QRectF(0, 0, width, height));
  second.rotate(angle, 0, 0, 1);
  rect = second.mapRect(rect);
  third.translate(static_cast<float>(-rect.left()), static_cast<float>(-rect.top()));
  rect = third.mapRect(rect);

  params.kind = direction == kZRCoreRotateNone ? kZRCoreRotateKindNone : direction;
  params.angle = angle;
  params.oldWidth = width;
  params.oldHeight = height;
  params.newWidth = static_cast<float>(rect.width());
  params.newHeight = static_cast<float>(rect.height());
  // The product applies from right to left: centre, turn, shift back. Another order would turn the
  // photo about its corner.
  params.matrix = third * second * first;
  params.oldOrientation = orientation();
  params.newOrientation = newOrientation;
  params.oldRect = toIntRect(QRectF(original.x, original.y, original.width, original.height));
  params.newRect = toIntRect(rect);
  return kZRNoErr;
}

// Turns a relative step into the absolute orientation that rotate expects; fillRotateParams then
// works out the direction again from the two orientations.
int32_t PCStackCtrlr::rotateDirection(int32_t direction, bool skipBundles, bool flag) {
  return rotate(ZRCoreCalculateOrientation(orientation(), direction), skipBundles, flag);
}

int32_t PCStackCtrlr::rotate(int32_t newOrientation, bool skipBundles, bool flag) {
  ZRCoreRotateParams params;
  // Must run before anything is changed, because it reads the current orientation and photo size
  // as the old ones.
  fillRotateParams(newOrientation, params);
  params.finalTurn = flag;
  if (params.kind == kZRCoreRotateKindNone) return kZRNoErr;
  // The message is built only if somebody listens, so each later use tests it for null. Every way
  // out from here on has to call release.
  ZRCoreStackChangeMsg* message = hasListeners() ? new ZRCoreStackChangeMsg() : nullptr;
  auto release = [&message] {
    if (message) message->Release();
  };

  if (__ZRImage* base = baseImage()) {
    if (message) message->setOrientationChanged(true);
    // The photo's own pixels turn with it.
    __ZRImage* turned = nullptr;
    int32_t result = kZRNoErr;
    if (params.kind == kZRCoreRotate90) result = ZRImageRotate90CW(base, kZRImageDataSourceTiled, &turned);
    if (params.kind == kZRCoreRotateMinus90) result = ZRImageRotate90CCW(base, kZRImageDataSourceTiled, &turned);
    if (params.kind == kZRCoreRotate180) result = ZRImageRotate180(base, kZRImageDataSourceTiled, &turned);
    if (result == kZRNoErr && turned) setBaseImage(turned);
    // Drops the reference received from the turn, whether or not it succeeded.
    if (turned) ZRImageRelease(turned);
    if (result != kZRNoErr) {
      release();
      return PC_LOGGED(result);
    }
    // The raw filter's second input was made from the base before the turn, so it is replaced by
    // one made from the turned pixels.
    if (ZRCoreFilterRAWDecodeStage2* raw = rawFilter()) {
      ZRCoreImage* map = nullptr;
      if (baseImageForMag(QStringLiteral("map_image"), 1.0f, map) == kZRNoErr) raw->setInputImage(1, map);
    }
    dropOriginals();
  }
  if (!skipBundles) {
    const int32_t result = rotateBundles(params, message);
    if (result != kZRNoErr) {
      release();
      return PC_LOGGED(result);
    }
  }
  setOrigImageRectAt100(ZRRectF{0, 0, params.newWidth, params.newHeight});
  model()->setOrientation(newOrientation);
  model()->setPhotoSize(static_cast<int32_t>(params.newWidth), static_cast<int32_t>(params.newHeight));
  invalidateAll();
  // The cached mapping was built for the old photo rectangle. It is dropped after the new one is
  // set, so the next mapping is built with the new extent.
  resetInverseTransform();
  // Sent last, so that listeners who ask the stack find the new size and orientation.
  if (message) sendMessage(message);
  release();
  return kZRNoErr;
}

// Walks from the last bundle back to the first, handing each the same parameters, and stops at the
// first failure. A bundle outside a group is reported with an empty class ID and index -1.
int32_t PCStackCtrlr::rotateBundles(const ZRCoreRotateParams& params, ZRCoreStackChangeMsg* message) {
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    const int32_t result = bundle->rotate(params);
    if (result != kZRNoErr) return PC_LOGGED(result);
    if (message) {
      ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(bundle);
      message->addChange(group ? group->classID() : QString(), bundle, kZRCoreStackChangeChanged,
                         group ? group->indexOfNode(bundle) : -1);
    }
  }
  return kZRNoErr;
}

int32_t PCStackCtrlr::setLensCorrectionData(CImageFormatLensData* lensRecord) {
  if (!lensRecord) return PC_LOGGED(kZRNotSupportedErr);
  if (!developGroup()) return PC_LOGGED(kZRObjectNotObtainedErr);
  ZRCoreStackBundleChildLensCorrection* lens = lensCorrectionBundle();
  if (!lens) return PC_LOGGED(kZRNotFoundErr);
  CFStringRef cameraMake = nullptr, cameraModel = nullptr, lensMake = nullptr, lensModel = nullptr;
  float first = 0, second = 0, third = 0;
  const int32_t result = ZRImageFormatGetLensCorrectionData2(lensRecord, &cameraMake, &cameraModel, &lensMake,
                                                             &lensModel, &first, &second, &third);
  if (result != kZRNoErr) return PC_LOGGED(result);
  lens->saveAutoSettings(text(cameraMake), text(cameraModel), text(lensMake), text(lensModel), first, second, third);
  // Replaces the lens data in use whatever it held, unlike setUpLensCorrectionData, which fills it
  // in only when the lens maker is empty.
  lens->setLensData(text(cameraMake), text(cameraModel), text(lensMake), text(lensModel));
  return kZRNoErr;
}

int32_t PCStackCtrlr::setUpLensCorrectionData(const HBXLensData* lensData) {
  if (!lensData) return PC_LOGGED(kZRBadArgumentErr);
  ZRCoreStackBundleChildLensCorrection* lens = lensCorrectionBundle();
  if (!lens) return PC_LOGGED(kZRNotFoundErr);
  const QString cameraMake = text(lensData->cameraMake.toCFString());
  const QString cameraModel = text(lensData->cameraModel.toCFString());
  const QString lensMaker = text(lensData->lensMaker.toCFString());
  const QString lensModel = text(lensData->lensModel.toCFString());
  // The automatic settings are stored in either case, even when the lens data in use is left alone
  // below.
  lens->saveAutoSettings(cameraMake, cameraModel, lensMaker, lensModel, lensData->aperture, lensData->focalLength,
                         lensData->focalLength35mm);
  // Lens data already loaded with the photo's settings is the user's: it stays.
  if (lens->lensMaker().isEmpty()) lens->setLensData(cameraMake, cameraModel, lensMaker, lensModel);
  return kZRNoErr;
}

int32_t PCStackCtrlr::setCustomWB(ZRPointF point) {
  ZRLumexData* engineData = nullptr;
  int32_t result = ZRDocRawDataGetLumexData(mRawData, &engineData);
  if (result != kZRNoErr) return PC_LOGGED(result);
  __ZRImage* base = baseImage();
  if (!base) return PC_LOGGED(kZRInvalidDataErr);
  // The 5 × 5 square around the point, cut to the photo.
  const ZRRect bounds = ZRImageGetBounds(base);
  // The upper limits are exclusive. A point at (100.4, 50.9) gives x 98 to 103 and y 48 to 53, so
  // 25 pixels; at the photo's corner (0, 0) just 3 × 3 remain. A point too far outside leaves an
  // empty square, and the white balance stays as it is without an error.
  const int32_t x0 = std::max(bounds.x, static_cast<int32_t>(std::floor(point.x)) - 2);
  const int32_t y0 = std::max(bounds.y, static_cast<int32_t>(std::floor(point.y)) - 2);
  const int32_t x1 = std::min(bounds.x + bounds.width, static_cast<int32_t>(std::floor(point.x)) + 3);
  const int32_t y1 = std::min(bounds.y + bounds.height, static_cast<int32_t>(std::floor(point.y)) + 3);
  if (x1 <= x0 || y1 <= y0) return kZRNoErr;
  const ZRRect square{x0, y0, x1 - x0, y1 - y0};
  const int32_t count = square.width * square.height;
  const int32_t depth = ZRImageGetDepth(base);
  // Samples come interleaved, three to a pixel, so i % 3 picks the channel. The 16-bit and 8-bit
  // values are divided by their maximum and floats are taken as they are, which lets one pair of
  // limits below serve every depth. After a failed read the loops add nothing.
  double sums[3] = {0, 0, 0};
  if (depth == 32) {
    std::vector<float> samples(static_cast<size_t>(count) * 3);
    result = ZRImageRead2(base, square, 0, 2, samples.data(), square.width * 3 * 4, 0);
    for (int32_t i = 0; result == kZRNoErr && i < count * 3; ++i) sums[i % 3] += samples[i];
  } else if (depth == 16) {
    std::vector<uint16_t> samples(static_cast<size_t>(count) * 3);
    result = ZRImageRead2(base, square, 0, 2, samples.data(), square.width * 3 * 2, 0);
    for (int32_t i = 0; result == kZRNoErr && i < count * 3; ++i) sums[i % 3] += samples[i] / 65535.0;
  } else {
    std::vector<uint8_t> samples(static_cast<size_t>(count) * 3);
    result = ZRImageRead2(base, square, 0, 2, samples.data(), square.width * 3, 0);
    for (int32_t i = 0; result == kZRNoErr && i < count * 3; ++i) sums[i % 3] += samples[i] / 255.0;
  }
  if (result != kZRNoErr) return PC_LOGGED(result);
  // One channel outside the limits is enough to ignore the pick, and the negated test also catches
  // NaN. Since each average is then at least 0.0001, the division by the largest cannot be by
  // zero.
  float averages[3];
  for (int c = 0; c < 3; ++c) {
    averages[c] = static_cast<float>(sums[c] / count);
    // Clipped highlights and deep shadows say nothing about the light's colour.
    if (!(averages[c] >= 0.0001f && averages[c] <= 0.99f)) return kZRNoErr;
  }
  ZRCoreStackBundleColorTone* colorTone = colorToneBundle();
  if (!colorTone) return PC_LOGGED(kZRNotFoundErr);
  // The develop stage makes the picked colour neutral: it is given the patch's colour
  // scaled so that its largest channel is 1, whose neutralisation multiplies each channel
  // by largest / channel.
  const float largest = std::max({averages[0], averages[1], averages[2]});
  colorTone->setCustomWB(true);
  // Averages of 0.4, 0.5 and 0.25 are stored as 0.8, 1 and 0.5, which stand for multipliers of
  // 1.25, 1 and 2.
  colorTone->setCustomWBColor(ZRVec3F{averages[0] / largest, averages[1] / largest, averages[2] / largest});
  // Comes after the flag and the colour are set, so that the update finds both in place.
  colorTone->updateTempTintKelvin();
  return kZRNoErr;
}
