#include <ZRQtBase/ZRQtDisplayPicture.h>

#include <ZRQtBase/ZRQtImageUtils.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRDisplayTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// The profiles pictures keep: the common wide spaces take a few hundred bytes; a larger
// profile would weigh on every one of the photo's files in the disk cache.
constexpr int kMaxKeptProfileBytes = 4096;

bool isGreyProfile(__ZRColorProfile* profile) {
  return ZRColorProfileIsValid(profile) && ZRQtDisplayPicture::iccOf(profile).mid(16, 4) == QByteArrayLiteral("GRAY");
}

}  // namespace

QByteArray ZRQtDisplayPicture::iccOf(__ZRColorProfile* profile) {
  if (profile == nullptr || !ZRColorProfileIsValid(profile)) return {};
  CFDataRef data = ZRColorProfileGetICCData(profile);  // +1
  if (data == nullptr) return {};
  QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  CFRelease(data);
  return bytes;
}

QImage ZRQtDisplayPicture::fromImage(__ZRImage* image, __ZRColorProfile* profile) {
  const QImage picture = ZRQtImageUtils::createQImageFromZRImage(image);  // logs its own failure
  if (picture.isNull()) return picture;
  if (profile == nullptr) profile = ZRImageGetColorProfile(image);
  // A CMYK picture was turned into RGB without a profile: its source profile no longer fits.
  const bool cmyk = ZRImageGetColorSpaceType(image) == kZRColorSpaceCMYK;
  return convert(picture, ZRDisplayTransform::forProfile(cmyk ? nullptr : fitting(picture, profile)).get());
}

bool ZRQtDisplayPicture::needsSRGBCopy(__ZRImage* image, __ZRColorProfile* profile) {
  return image != nullptr && ZRColorProfileIsValid(profile) && ZRColorProfileGetStandard(profile) != kZRColorProfileSRGB &&
         ZRImageGetColorSpaceType(image) != kZRColorSpaceCMYK;
}

__ZRImage* ZRQtDisplayPicture::createSRGBCopy(__ZRImage* image, __ZRColorProfile* profile) {
  if (!needsSRGBCopy(image, profile)) {
    __ZRImage* copy = nullptr;
    const int32_t result = image ? ZRImageCreateCopy(image, &copy) : kZRBadArgumentErr;
    if (result != 0) ZR_LOG_EVENT(result);
    return copy;
  }
  const QImage picture = ZRQtImageUtils::createQImageFromZRImage(image);  // logs its own failure
  if (picture.isNull()) return nullptr;
  const QImage converted = convert(picture, ZRDisplayTransform::between(fitting(picture, profile), nullptr).get());
  __ZRImage* copy = ZRQtImageUtils::createZRImageFromQImage(converted);
  if (!copy) ZR_LOG_EVENT(kZRAllocationErr);
  return copy;
}

bool ZRQtDisplayPicture::keepsProfile(__ZRColorProfile* profile) {
  if (!ZRColorProfileIsValid(profile) || ZRColorProfileGetStandard(profile) == kZRColorProfileSRGB) return false;
  const QByteArray icc = iccOf(profile);
  return !icc.isEmpty() && icc.size() <= kMaxKeptProfileBytes && icc.mid(16, 4) == QByteArrayLiteral("RGB ");
}

__ZRImage* ZRQtDisplayPicture::createKeptPicture(__ZRImage* image, __ZRColorProfile* from, __ZRColorProfile* photo) {
  const int32_t depth = image != nullptr ? ZRImageGetDepth(image) : 0;
  const bool rgb = (depth == 8 || depth == 16) && ZRImageGetColorSpaceType(image) != kZRColorSpaceCMYK &&
                   ZRImageGetNumPlanes(image) - (ZRImageGetTransparency(image) ? 1 : 0) == 3;
  if (!rgb || !keepsProfile(photo)) return createSRGBCopy(image, from);
  __ZRImage* kept = nullptr;
  if (from == photo || iccOf(from) == iccOf(photo)) {
    // The photo's own numbers: only the depth may change (the caches keep 8-bit pictures).
    // Always a new image: the one handed in may be shared, and is never changed here.
    const int32_t result =
        ZRImageGetDepth(image) == 8 ? ZRImageCreateCopy(image, &kept) : ZRImageConvertToDepth(image, 8, &kept);
    if (result != 0 || !kept || kept == image) {
      if (kept) ZRImageRelease(kept);
      ZR_LOG_EVENT(result != 0 ? result : kZRAllocationErr);
      return nullptr;
    }
  } else {
    const QImage picture = ZRQtImageUtils::createQImageFromZRImage(image);  // logs its own failure
    if (picture.isNull()) return nullptr;
    kept = ZRQtImageUtils::createZRImageFromQImage(
        convert(picture, ZRDisplayTransform::between(fitting(picture, from), photo).get()));
    if (!kept) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return nullptr;
    }
  }
  ZRImageSetColorProfile(kept, photo);
  return kept;
}

__ZRColorProfile* ZRQtDisplayPicture::fitting(const QImage& picture, __ZRColorProfile* profile) {
  // A grey profile fits grey pixels only: RGB pixels of one are taken as sRGB's.
  if (picture.format() != QImage::Format_Grayscale8 && isGreyProfile(profile)) return nullptr;
  return profile;
}

QImage ZRQtDisplayPicture::convert(const QImage& picture, const ZRDisplayTransform* transform) {
  if (picture.isNull()) return picture;
  if (transform == nullptr) return picture;  // the colour engine could not make it (logged where it failed)
  // Four samples a pixel, red first, as the conversion takes them: a grey picture's grey is
  // its first sample (and, for a grey that is sRGB's, its three).
  const bool alpha = picture.hasAlphaChannel();
  QImage out = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (out.isNull()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return picture;
  }
  for (int y = 0; y < out.height(); ++y)
    transform->convertRGBA8(out.scanLine(y), static_cast<size_t>(out.width()));
  return out;
}
