#include "ImageCacheFiles.h"

#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatEncode.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <CoreFoundation/CFData.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagecache {

namespace {

// The save format's header: seven 32-bit integers (version, width, height, depth, colour
// space, transparency, planes), big-endian as the cache writes them.
constexpr int kHeaderBytes = 7 * 4;
constexpr int kBigEndian = 1;

int32_t readBigEndian32(const QByteArray& bytes, int offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
  return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}

std::string nativePath(const ZRQtPath& folder, const QString& name) {
  return (folder.text() + QLatin1Char('/') + name).toStdString();
}

}  // namespace

QString makeFileName(const QString& path, int32_t kind, const QString& variant) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(path.toUtf8());
  hash.addData(QByteArray(1, '\0'));
  hash.addData(QByteArray::number(kind));
  hash.addData(QByteArray(1, '\0'));
  hash.addData(variant.toUtf8());
  const quint64 salt = QRandomGenerator::system()->generate64();
  return QString::fromLatin1(hash.result().toHex()) + QLatin1Char('-') +
         QStringLiteral("%1").arg(salt, 16, 16, QLatin1Char('0')) + QStringLiteral(".zrc");
}

bool isCacheFileName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{40}-[0-9a-f]{16}\\.zrc$"));
  return pattern.match(name).hasMatch();
}

bool isStorable(const QString& path, int32_t kind, int32_t level, int32_t width, int32_t height) {
  const bool kindKnown = kind == kImageCacheKindSmallThumbnail || kind == kImageCacheKindLargeThumbnail ||
                         kind == kImageCacheKindPreview;
  return kindKnown && level >= kPreviewSvcLevelThumbnail && level <= kPreviewSvcLevelFullSize && width >= 1 &&
         width <= kMaxSide && height >= 1 && height <= kMaxSide && !path.isEmpty();
}

bool isValidRow(const PictureRow& row) {
  return isStorable(row.path, row.kind, row.level, row.width, row.height) && row.bytes >= 1 &&
         row.bytes <= kMaxFileBytes && isCacheFileName(row.file);
}

int32_t makePrivateFolder(const ZRQtPath& folder) {
  if (folder.isEmpty() || !folder.text().startsWith(QLatin1Char('/'))) return kZRBadArgumentErr;
  ZRQtPath built;
  for (const QString& component : folder.split()) {
    built.append(component, true);
    const std::string path = built.text().toStdString();
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode)) {
        // Links above the cache folder are the system's business (a home folder on another
        // disk); the cache folder itself must be a real folder.
        if (built.text() == folder.text()) return EACCES;
        if (stat(path.c_str(), &info) != 0) return errno;
      }
      if (!S_ISDIR(info.st_mode)) return ENOTDIR;
      continue;
    }
    if (errno != ENOENT) return errno;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  if (lstat(folder.text().toStdString().c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (info.st_uid != geteuid()) return EACCES;
  return 0;
}

namespace {

// What a JPEG file starts with (its start-of-image marker); the save format starts with
// its version, 0.
bool isJPEG(const QByteArray& bytes) {
  return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8 &&
         static_cast<uint8_t>(bytes[2]) == 0xFF;
}

// Pictures of 8-bit samples, grey or RGB and opaque, are what the views show of a photo:
// they are kept as JPEG, a tenth of their pixels' bytes or less. Others keep every bit.
// At this quality a preview on screen shows no loss, and a small photo's pictures take
// a few tens of kilobytes where their pixels take hundreds.
constexpr int32_t kJPEGQuality = 85;
bool keptAsJPEG(__ZRImage* image) {
  const int32_t planes = ZRImageGetNumPlanes(image);
  return ZRImageGetDepth(image) == 8 && (planes == 1 || planes == 3) && ZRImageGetTransparency(image) == 0;
}

// The sides a JPEG's frame header gives, read before anything is decoded: a file that
// claims sides beyond the index's would have its pixels allocated first. False when the
// markers before the first scan hold no frame header, or run past the bytes.
bool jpegSides(const QByteArray& bytes, int32_t& width, int32_t& height) {
  const auto at = [&](int offset) { return static_cast<uint8_t>(bytes[offset]); };
  int offset = 2;
  while (offset + 4 <= bytes.size()) {
    if (at(offset) != 0xFF) return false;
    const uint8_t marker = at(offset + 1);
    if (marker == 0xFF) {  // fill byte
      ++offset;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      offset += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // a scan, or the end, before any frame
    const int length = (at(offset + 2) << 8) | at(offset + 3);
    if (length < 2 || offset + 2 + length > bytes.size()) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7) return false;
      height = (at(offset + 5) << 8) | at(offset + 6);
      width = (at(offset + 7) << 8) | at(offset + 8);
      return true;
    }
    offset += 2 + length;
  }
  return false;
}

// A picture whose samples are in a profile other than sRGB is stored after a header that
// carries the profile: "ZRCP", the form's version (2), the profile's byte count (both
// 32-bit big-endian) and the profile's bytes; then the picture in either form. Files
// without it (every sRGB picture, and every file written before pictures carried their
// profile, whose pictures were all brought to sRGB) are read as sRGB.
constexpr char kProfileMagic[] = "ZRCP";
constexpr int kProfileHeaderBytes = 12;
constexpr int32_t kProfileVersion = 2;
// Far more than the profiles pictures carry (a few hundred bytes): a larger count is damage.
constexpr int32_t kMaxProfileBytes = 64 * 1024;
constexpr int kICCHeaderBytes = 128;

bool hasProfileHeader(const QByteArray& bytes) { return bytes.startsWith(kProfileMagic); }

using HeldProfile = ZRHeld<__ZRColorProfile, ZRColorProfileRelease>;

// The ICC bytes the picture carries; empty for none, or for sRGB, which needs no header.
QByteArray carriedProfile(__ZRImage* image) {
  __ZRColorProfile* profile = ZRImageGetColorProfile(image);
  if (!ZRColorProfileIsValid(profile) || ZRColorProfileGetStandard(profile) == kZRColorProfileSRGB) return {};
  const QByteArray icc = ZRQtDisplayPicture::iccOf(profile);
  return icc.size() <= kMaxProfileBytes ? icc : QByteArray();
}

void appendBigEndian32(QByteArray& bytes, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  bytes.append(static_cast<char>(v >> 24)).append(static_cast<char>(v >> 16));
  bytes.append(static_cast<char>(v >> 8)).append(static_cast<char>(v));
}

// Splits a file with the profile header into the profile (+1 in `profile`) and the
// picture's bytes. Only RGB profiles are carried: any other, bytes the colour engine
// refuses, a count of 0 or past the end, another version or a cut header is damage.
int32_t readProfileHeader(const QByteArray& bytes, HeldProfile& profile, QByteArray& picture) {
  if (bytes.size() < kProfileHeaderBytes) return kZRInvalidDataErr;
  if (readBigEndian32(bytes, 4) != kProfileVersion) return kZRInvalidDataErr;
  const int32_t length = readBigEndian32(bytes, 8);
  if (length < kICCHeaderBytes || length > kMaxProfileBytes || length > bytes.size() - kProfileHeaderBytes)
    return kZRInvalidDataErr;
  const QByteArray icc = bytes.mid(kProfileHeaderBytes, length);
  if (icc.mid(16, 4) != QByteArrayLiteral("RGB ")) return kZRInvalidDataErr;
  profile.reset(ZRColorProfileCreate());
  if (!profile.get()) return kZRAllocationErr;
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(icc.constData()), icc.size());
  if (!data) return kZRAllocationErr;
  const int32_t result = ZRColorProfileSetICCData(profile.get(), data);
  CFRelease(data);
  if (result != 0 || !ZRColorProfileIsValid(profile.get())) return kZRInvalidDataErr;
  picture = bytes.mid(kProfileHeaderBytes + length);
  return 0;
}

int32_t decodeJPEG(const QByteArray& bytes, int32_t width, int32_t height, __ZRImage*& image) {
  // The cache writes a whole JPEG, which ends with its end-of-image marker: a file cut
  // anywhere (the decoder would fill what is missing in grey), or one with bytes after
  // the marker, is damaged.
  const int size = bytes.size();
  if (size < 4 || static_cast<uint8_t>(bytes[size - 2]) != 0xFF || static_cast<uint8_t>(bytes[size - 1]) != 0xD9)
    return kZRInvalidDataErr;
  int32_t claimedWidth = 0, claimedHeight = 0;
  if (!jpegSides(bytes, claimedWidth, claimedHeight) || claimedWidth != width || claimedHeight != height)
    return kZRInvalidDataErr;
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return kZRAllocationErr;
  int32_t result = ZRImageFormatCreateImageFromData(data, kZRImageFormatJPEG, &image);
  CFRelease(data);
  if (result == 0 && !image) result = kZRInvalidDataErr;
  if (result == 0 && (ZRImageGetWidth(image) != width || ZRImageGetHeight(image) != height)) result = kZRInvalidDataErr;
  return result;
}

// A picture in the image save format (the form of pictures that are not kept as JPEG).
int32_t decodeSaved(const QByteArray& bytes, int32_t width, int32_t height, __ZRImage*& image) {
  const int32_t version = readBigEndian32(bytes, 0);
  const int32_t storedWidth = readBigEndian32(bytes, 4);
  const int32_t storedHeight = readBigEndian32(bytes, 8);
  const int32_t depth = readBigEndian32(bytes, 12);
  const int32_t planes = readBigEndian32(bytes, 24);
  // The sides themselves were held to a preview's by decodePicture.
  if (version != 0 || storedWidth != width || storedHeight != height) return kZRInvalidDataErr;
  if ((depth != 8 && depth != 16 && depth != 32) || planes < 1 || planes > 8) return kZRInvalidDataErr;
  if (int64_t(width) * height * planes * (depth / 8) > kMaxPixelBytes) return kZRInvalidDataErr;
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return kZRAllocationErr;
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  if (!stream) return kZRAllocationErr;
  int32_t result = ZRStreamOpen(stream);
  if (result == 0) {
    ZRStreamSetByteOrder(stream, kBigEndian);
    result = ZRImageCreateFromStream(stream, &image);
  }
  ZRStreamRelease(stream);
  if (result == 0 && (ZRImageGetWidth(image) != width || ZRImageGetHeight(image) != height)) result = kZRInvalidDataErr;
  return result;
}

// The profile header before the picture's bytes, when the picture carries a profile.
void prependProfile(__ZRImage* image, QByteArray& bytes) {
  const QByteArray icc = carriedProfile(image);
  if (icc.isEmpty()) return;
  QByteArray header(kProfileMagic, 4);
  appendBigEndian32(header, kProfileVersion);
  appendBigEndian32(header, icc.size());
  bytes.prepend(header + icc);
}

}  // namespace

int32_t encodePicture(__ZRImage* image, QByteArray& bytes) {
  bytes.clear();
  if (!image) return kZRBadArgumentErr;
  if (keptAsJPEG(image)) {
    CFDataRef data = nullptr;
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    if (!options) return kZRAllocationErr;
    ZRImageFormatOptionsSetJpegQuality(options, kJPEGQuality);
    const int32_t result = ZRImageFormatSaveImageToDataWithOptions(image, kZRImageFormatJPEG, options, &data);
    ZRImageFormatOptionsRelease(options);
    if (result == 0 && data)
      bytes = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
    if (data) CFRelease(data);
    if (result != 0) return result;
    if (bytes.isEmpty()) return kZRUnexpectedErr;
    prependProfile(image, bytes);
    return 0;
  }
  const ZRImageDataSourceType source = ZRImageGetDataSourceType(image);
  __ZRImage* tiled = nullptr;
  int32_t result = 0;
  if (source == kZRImageDataSourceTiledDefault || source == kZRImageDataSourceTiled) {
    tiled = ZRImageRetain(image);
  } else {
    ZRImageCreateParams params{};
    result = ZRImageGetCreateParams(image, &params);
    const ZRRect bounds = ZRImageGetBounds(image);
    params.dataSourceType = kZRImageDataSourceTiledDefault;
    if (result == 0) result = ZRImageCreateWithParams3(&params, &tiled);
    if (result == 0) result = ZRImageBlit(image, bounds, tiled, bounds, kZRBlitModeNearest);
  }
  __ZRStream* stream = result == 0 ? ZRStreamCreateForData(nullptr) : nullptr;
  if (result == 0 && !stream) result = kZRAllocationErr;
  if (result == 0) result = ZRStreamOpen(stream);
  if (result == 0) {
    ZRStreamSetByteOrder(stream, kBigEndian);
    result = ZRImageSaveToStream(tiled, stream);
  }
  if (result == 0) {
    CFDataRef data = ZRStreamGetData(stream);
    if (!data) result = kZRUnexpectedErr;
    else bytes = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  }
  if (stream) ZRStreamRelease(stream);
  if (tiled) ZRImageRelease(tiled);
  if (result == 0) prependProfile(image, bytes);
  return result;
}

int32_t decodePicture(const QByteArray& file, int32_t width, int32_t height, __ZRImage*& image) {
  image = nullptr;
  if (file.size() > kMaxFileBytes) return kZRInvalidDataErr;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return kZRInvalidDataErr;
  HeldProfile profile;
  QByteArray bytes = file;
  int32_t result = hasProfileHeader(file) ? readProfileHeader(file, profile, bytes) : 0;
  if (result == 0 && bytes.size() < kHeaderBytes) result = kZRInvalidDataErr;
  if (result == 0) {
    if (isJPEG(bytes)) {
      result = decodeJPEG(bytes, width, height, image);
    } else {
      result = decodeSaved(bytes, width, height, image);
    }
  }
  // The profile is that of RGB samples: a picture of another kind does not fit it.
  if (result == 0 && profile.get()) {
    const bool rgb = ZRImageGetNumPlanes(image) - (ZRImageGetTransparency(image) ? 1 : 0) == 3;
    if (rgb) ZRImageSetColorProfile(image, profile.get());
    else result = kZRInvalidDataErr;
  }
  if (result != 0 && image) {
    ZRImageRelease(image);
    image = nullptr;
  }
  // Whatever the reader found wrong, to the cache it is a damaged file.
  if (result != 0 && result != kZRAllocationErr && result != kZRNoMemoryErr) result = kZRInvalidDataErr;
  return result;
}



int32_t writeNewFile(const ZRQtPath& folder, const QString& name, const QByteArray& bytes) {
  if (!isCacheFileName(name)) return kZRBadArgumentErr;
  const std::string path = nativePath(folder, name);
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return errno;
  const char* at = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  int32_t result = 0;
  while (left > 0) {
    const ssize_t written = ::write(descriptor, at, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      result = errno;
      break;
    }
    at += written;
    left -= static_cast<size_t>(written);
  }
  // A failed close can be the failed write of the last bytes.
  if (close(descriptor) != 0 && result == 0) result = errno;
  if (result != 0) unlink(path.c_str());
  return result;
}

int32_t readFile(const ZRQtPath& folder, const QString& name, int64_t expected, QByteArray& bytes) {
  bytes.clear();
  if (!isCacheFileName(name) || expected < 1 || expected > kMaxFileBytes) return kZRInvalidDataErr;
  const std::string path = nativePath(folder, name);
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return errno == ELOOP ? kZRInvalidDataErr : errno;
  struct stat info {};
  int32_t result = 0;
  if (fstat(descriptor, &info) != 0) result = errno;
  else if (!S_ISREG(info.st_mode) || info.st_size != expected) result = kZRInvalidDataErr;
  if (result == 0) {
    bytes.resize(static_cast<int>(expected));
    char* at = bytes.data();
    size_t left = static_cast<size_t>(expected);
    while (left > 0) {
      const ssize_t got = ::read(descriptor, at, left);
      if (got < 0) {
        if (errno == EINTR) continue;
        result = errno;
        break;
      }
      if (got == 0) {
        result = kZRInvalidDataErr;
        break;
      }
      at += got;
      left -= static_cast<size_t>(got);
    }
  }
  close(descriptor);
  if (result != 0) bytes.clear();
  return result;
}

int32_t removeFile(const ZRQtPath& folder, const QString& name) {
  if (!isCacheFileName(name)) return kZRBadArgumentErr;
  if (unlink(nativePath(folder, name).c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

}  // namespace imagecache
