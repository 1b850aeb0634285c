#include <ZRQtCore/ZRQtDisplayPicture.h>

#include <ZRQtCore/ZRQtImageUtils.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <lcms2.h>

#include <QCryptographicHash>

#include <list>
#include <memory>
#include <mutex>

namespace {

// One transform, shared by the threads that convert with it (made without the engine's
// one-pixel cache, which is not safe to share).
struct Transform {
  cmsHTRANSFORM handle = nullptr;
  ~Transform() {
    if (handle) cmsDeleteTransform(handle);
  }
};

struct Key {
  QByteArray source;   // digest of the source profile's bytes (empty: sRGB)
  QByteArray target;  // digest of the target profile's bytes (empty: sRGB)
  cmsUInt32Number inFormat = 0;
  cmsUInt32Number outFormat = 0;
  bool operator==(const Key& other) const {
    return source == other.source && target == other.target && inFormat == other.inFormat &&
           outFormat == other.outFormat;
  }
};

QByteArray digestOf(const QByteArray& bytes) {
  return bytes.isEmpty() ? QByteArray() : QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The monitor profile's bytes, saved again only when a new monitor profile is set: the
// profile last seen is held, so a new one can never be taken for it at the same address.
QByteArray monitorICC() {
  static std::mutex mutex;
  static __ZRColorProfile* seen = nullptr;  // held (+1)
  static QByteArray bytes;
  __ZRColorProfile* monitor = ZRColorProfileCreateStandard(kZRColorProfileMonitor);  // +1
  std::lock_guard<std::mutex> lock(mutex);
  if (monitor != seen) {
    bytes = ZRQtDisplayPicture::iccOf(monitor);
    if (seen) ZRColorProfileRelease(seen);
    seen = monitor;
  } else if (monitor) {
    ZRColorProfileRelease(monitor);
  }
  return bytes;
}

cmsHPROFILE open(const QByteArray& icc) {
  if (icc.isEmpty()) return cmsCreate_sRGBProfile();
  return cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
}

// The kept transforms, most recently used first. The lock guards the list only; a
// transform handed out is held by its shared pointer while it converts.
class TransformCache {
 public:
  static TransformCache& shared() {
    static TransformCache cache;
    return cache;
  }

  std::shared_ptr<Transform> find(const QByteArray& sourceICC, const QByteArray& targetICC, cmsUInt32Number inFormat,
                                  cmsUInt32Number outFormat) {
    const Key key{digestOf(sourceICC), digestOf(targetICC), inFormat, outFormat};
    {
      std::lock_guard<std::mutex> lock(mMutex);
      for (auto it = mKept.begin(); it != mKept.end(); ++it) {
        if (!(it->first == key)) continue;
        mKept.splice(mKept.begin(), mKept, it);
        return mKept.front().second;
      }
    }
    auto made = std::make_shared<Transform>();
    cmsHPROFILE from = open(sourceICC);
    cmsHPROFILE to = open(targetICC);
    if (to && cmsGetColorSpace(to) != cmsSigRgbData) {
      // A target (the monitor) that is not RGB cannot take the picture: sRGB stands in, as
      // the core views do.
      cmsCloseProfile(to);
      to = cmsCreate_sRGBProfile();
    }
    const bool fits = from && (T_CHANNELS(inFormat) == 1 ? cmsGetColorSpace(from) == cmsSigGrayData
                                                         : cmsGetColorSpace(from) == cmsSigRgbData);
    if (fits && to) {
      made->handle = cmsCreateTransform(from, inFormat, to, outFormat, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOCACHE | (T_EXTRA(inFormat) ? cmsFLAGS_COPY_ALPHA : 0));
    }
    if (from) cmsCloseProfile(from);
    if (to) cmsCloseProfile(to);
    if (!made->handle) return nullptr;
    std::lock_guard<std::mutex> lock(mMutex);
    mKept.emplace_front(key, made);
    if (mKept.size() > kKept) mKept.pop_back();
    return made;
  }

 private:
  static constexpr size_t kKept = 8;
  std::mutex mMutex;
  std::list<std::pair<Key, std::shared_ptr<Transform>>> mKept;
};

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
  // A CMYK picture was turned into RGB without a profile: its source profile no longer fits.
  const bool cmyk = ZRImageGetColorSpaceType(image) == kZRColorSpaceCMYK;
  return toDisplay(picture, cmyk ? QByteArray() : iccOf(profile));
}

QImage ZRQtDisplayPicture::toDisplay(const QImage& picture, const QByteArray& icc) {
  return convert(picture, icc, monitorICC());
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
  __ZRImage* converted = ZRQtImageUtils::createZRImageFromQImage(convert(picture, iccOf(profile), QByteArray()));
  if (!converted) ZR_LOG_EVENT(kZRAllocationErr);
  return converted;
}

QImage ZRQtDisplayPicture::convert(const QImage& picture, const QByteArray& icc, const QByteArray& targetICC) {
  if (picture.isNull()) return picture;
  QImage source;
  cmsUInt32Number inFormat = 0;
  cmsUInt32Number outFormat = 0;
  QImage::Format outLayout = QImage::Format_RGB888;
  if (picture.format() == QImage::Format_Grayscale8) {
    source = picture;
    inFormat = TYPE_GRAY_8;
    outFormat = TYPE_RGB_8;
  } else if (picture.hasAlphaChannel()) {
    source = picture.convertToFormat(QImage::Format_RGBA8888);
    inFormat = TYPE_RGBA_8;
    outFormat = TYPE_RGBA_8;
    outLayout = QImage::Format_RGBA8888;
  } else {
    source = picture.convertToFormat(QImage::Format_RGB888);
    inFormat = TYPE_RGB_8;
    outFormat = TYPE_RGB_8;
  }
  // A grey picture whose profile is not a grey one is a grey of sRGB: converted as RGB.
  if (inFormat == TYPE_GRAY_8) {
    cmsHPROFILE probe = icc.isEmpty() ? nullptr : open(icc);
    const bool grey = probe && cmsGetColorSpace(probe) == cmsSigGrayData;
    if (probe) cmsCloseProfile(probe);
    if (!grey) {
      source = picture.convertToFormat(QImage::Format_RGB888);
      inFormat = TYPE_RGB_8;
    }
  }
  std::shared_ptr<Transform> transform = TransformCache::shared().find(icc, targetICC, inFormat, outFormat);
  if (!transform && !icc.isEmpty()) {
    // A profile the engine refuses, or one that does not fit the pixels: taken as sRGB.
    if (inFormat == TYPE_GRAY_8) {
      source = picture.convertToFormat(QImage::Format_RGB888);
      inFormat = TYPE_RGB_8;
    }
    transform = TransformCache::shared().find(QByteArray(), targetICC, inFormat, outFormat);
  }
  if (!transform) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return picture;
  }
  QImage out(source.width(), source.height(), outLayout);
  if (out.isNull()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return picture;
  }
  for (int y = 0; y < source.height(); ++y)
    cmsDoTransform(transform->handle, source.constScanLine(y), out.scanLine(y), static_cast<cmsUInt32Number>(source.width()));
  return out;
}
