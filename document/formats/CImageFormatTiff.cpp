#include "CImageFormatTiff.h"

#include "ImageFormatICC.h"
#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <CoreFoundation/ZRCFRef.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

const ImageFormatRegistration kRegisterTIFF{kZRImageFormatTIFF, kAnyImpl, &CImageFormatTiff::Create};

// libtiff would print its warnings and errors; every failure reaches callers as a result.
const bool kSilenced = [] {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  return true;
}();

constexpr uint16_t kPhotometricGrey = 1;
constexpr uint16_t kPhotometricRGB = 2;
constexpr uint16_t kPhotometricSeparated = 5;
constexpr int32_t kInkPlanes = 4;
// The largest tile a picture smaller than it may come in: 1024 x 1024 pixels of 16-bit RGBA
// (writers use 256 or 512).
constexpr size_t kLargestSpareTileBytes = size_t{1024} * 1024 * 4 * 2;

// The colour space of a photometric interpretation, 0 for those not read.
ZRColorSpaceType SpaceOfPhotometric(uint16_t photometric) {
  switch (photometric) {
    case kPhotometricGrey: return kZRColorSpaceGray;
    case kPhotometricRGB: return kZRColorSpaceRGB;
    case kPhotometricSeparated: return kZRColorSpaceCMYK;
    default: return kZRColorSpaceNone;
  }
}

// The compressions that lose nothing and that libtiff can write here.
bool KeepsCompression(uint16_t compression) {
  const bool lossless = compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
                        compression == COMPRESSION_DEFLATE || compression == COMPRESSION_PACKBITS;
  return lossless && TIFFIsCODECConfigured(compression);
}

int32_t ColourPlanes(ZRColorSpaceType space) {
  return space == kZRColorSpaceGray ? 1 : space == kZRColorSpaceCMYK ? kInkPlanes : 3;
}

// Inverts the ink samples of `pixels` interleaved pixels (`samples` each, the first four
// ink); an alpha sample after them keeps its value.
void InvertInks(uint8_t* row, size_t pixels, int32_t samples, size_t sampleBytes) {
  const size_t ink = kInkPlanes * sampleBytes;
  const size_t stride = static_cast<size_t>(samples) * sampleBytes;
  for (size_t x = 0; x < pixels; ++x)
    for (size_t i = 0; i < ink; ++i) row[x * stride + i] = static_cast<uint8_t>(~row[x * stride + i]);
}

// How the document's samples are read for the file: 16-bit documents of option 1 hold 15-bit
// values, those of option 2 are written with 8 bits; `bits` is the file's sample size.
ZRImageIOFlags WriteFlags(__ZRDoc* doc, int32_t depth, int32_t& bits) {
  const ZRDocOption options = ZRDocGetOptions(doc);
  bits = depth;
  if (depth == 16 && options == static_cast<ZRDocOption>(1)) return kZRImageIOExpand15To16;
  if (depth == 16 && options == static_cast<ZRDocOption>(2)) {
    bits = 8;
    return kZRImageIORead16As8;
  }
  return 0;
}

// Whether the image's last plane, its transparency, is opaque everywhere as the file would
// store it: such a plane says nothing, and a photo without transparency is written without
// one. A failed read counts as not opaque, so the plane is kept.
bool OpaqueEverywhere(__ZRDoc* doc, __ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t alpha = ZRImageGetNumPlanes(image) - 1;
  int32_t bits = 8;
  const ZRImageIOFlags flags = WriteFlags(doc, ZRImageGetDepth(image), bits);
  std::vector<uint8_t> row;
  try {
    row.assign(static_cast<size_t>(bounds.width) * static_cast<size_t>(bits / 8), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y = 0; y < bounds.height; ++y) {
    if (ZRImageRead2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, alpha, alpha, row.data(), 0, flags) != 0)
      return false;
    // The largest value of either sample size is all one bits.
    for (const uint8_t byte : row)
      if (byte != 0xFF) return false;
  }
  return true;
}

void InvertBytes(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

std::string PathOf(CFURLRef location) {
  char path[4096];
  if (!location || !CFURLGetFileSystemRepresentation(location, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return std::string();
  return path;
}

// +1: the bytes of a counted tag of the current directory, or null.
CFDataRef CopyTagData(TIFF* tiff, ttag_t tag) {
  uint32_t count = 0;
  void* data = nullptr;
  if (!TIFFGetField(tiff, tag, &count, &data) || !data || count == 0) return nullptr;
  const TIFFField* field = TIFFFieldWithTag(tiff, tag);
  const int width = field ? TIFFDataWidth(TIFFFieldDataType(field)) : 1;
  const uint64_t bytes = uint64_t{count} * static_cast<uint64_t>(width > 0 ? width : 1);
  if (bytes > 0x7FFFFFFF) return nullptr;
  return CFDataCreate(nullptr, static_cast<const UInt8*>(data), static_cast<CFIndex>(bytes));
}

// +1: the IPTC-IIM block of the current directory (tag 33723), or null. Writers type the tag
// LONG as often as UNDEFINED or BYTE, its bytes the block's in the file's order either way;
// libtiff turns LONG values of a file in the other byte order into this machine's, which
// reverses the block's bytes within each 4-byte word. A block starts with its dataset
// marker (0x1C): one that does not, but has it where a reversed word puts it, is turned back.
CFDataRef CopyIptcBlock(TIFF* tiff) {
  CFDataRef block = CopyTagData(tiff, TIFFTAG_RICHTIFFIPTC);
  if (!block || !TIFFIsByteSwapped(tiff)) return block;
  constexpr UInt8 kMarker = 0x1C;
  const CFIndex length = CFDataGetLength(block);
  const UInt8* bytes = CFDataGetBytePtr(block);
  if (length < 4 || length % 4 != 0 || bytes[0] == kMarker || bytes[3] != kMarker) return block;
  std::vector<UInt8> turned(bytes, bytes + length);
  for (auto word = turned.begin(); word != turned.end(); word += 4) std::reverse(word, word + 4);
  CFRelease(block);
  return CFDataCreate(nullptr, turned.data(), length);
}

}  // namespace

CImageFormat* CImageFormatTiff::Create() { return new (std::nothrow) CImageFormatTiff(); }

CImageFormatTiff::~CImageFormatTiff() {
  Close();
  if (mStream) ZRStreamRelease(mStream);
}

int32_t CImageFormatTiff::Close() {
  if (!mTiff) return 0;
  // What the library still buffers goes out here; a write it cannot make fails the close
  // (the save's final flush to the disk catches what the system itself failed to write).
  const bool flushed = TIFFGetMode(mTiff) == O_RDONLY || TIFFFlush(mTiff) == 1;
  TIFFClose(mTiff);
  mTiff = nullptr;
  return flushed ? 0 : WriteFailure();
}

int32_t CImageFormatTiff::WriteFailure() const { return mDeviceError != 0 ? mDeviceError : -1; }

int32_t CImageFormatTiff::Open(CFURLRef location, CFStringRef mode) {
  Close();
  mDeviceError = 0;
  SetFilePath(location);
  const std::string path = PathOf(location);
  if (path.empty()) return kZRBadArgumentErr;
  const bool reading = mode && CFStringHasPrefix(mode, CFSTR("r"));
  const int fd = reading ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                         : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  TIFFOpenOptions* options = CreateOpenOptions();
  mTiff = options ? TIFFFdOpenExt(fd, path.c_str(), reading ? "r" : "w", options) : nullptr;
  if (options) TIFFOpenOptionsFree(options);
  if (!mTiff) {
    ::close(fd);
    return -1;
  }
  return 0;
}

int32_t CImageFormatTiff::Open(__ZRStream* stream) {
  if (!stream) return kZRBadArgumentErr;
  Close();
  mDeviceError = 0;
  ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  const int32_t result = ZRStreamOpen(mStream);
  if (result != 0) return result;
  TIFFOpenOptions* options = CreateOpenOptions();
  mTiff = options ? TIFFClientOpenExt("dummy", "r", this, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc, nullptr,
                                      nullptr, options)
                  : nullptr;
  if (options) TIFFOpenOptionsFree(options);
  return mTiff ? 0 : -1;
}

TIFFOpenOptions* CImageFormatTiff::CreateOpenOptions() {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, &ErrorHandler, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &WarningHandler, this);
  return options;
}

int CImageFormatTiff::ErrorHandler(TIFF*, void* client, const char* module, const char* format, va_list arguments) {
  // libtiff reports a failed write of the file right after it: the system's code tells a
  // full disk from any other failure, and the save answers with it.
  const int error = errno;
  char message[512] = {};
  std::vsnprintf(message, sizeof message, format ? format : "", arguments);
  auto* self = static_cast<CImageFormatTiff*>(client);
  // The module is libtiff's file name ("dummy" for a stream) or the routine that failed.
  if (self) self->SetLastErrorText(std::string("TIFF ") + (module ? module : "") + ": " + message);
  if (self && self->mDeviceError == 0 && (error == ENOSPC || error == EDQUOT || error == EFBIG)) self->mDeviceError = error;
  return 1;  // handled: nothing goes to the process's error output
}

int CImageFormatTiff::WarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// ---- Stream procedures ----------------------------------------------------------------------

tmsize_t CImageFormatTiff::ReadProc(thandle_t client, void* buffer, tmsize_t size) {
  auto* self = static_cast<CImageFormatTiff*>(client);
  size_t got = 0;
  if (size < 0 || ZRStreamRead(self->mStream, buffer, static_cast<size_t>(size), &got) != 0) return 0;
  return static_cast<tmsize_t>(got);
}

tmsize_t CImageFormatTiff::WriteProc(thandle_t client, void* buffer, tmsize_t size) {
  auto* self = static_cast<CImageFormatTiff*>(client);
  if (size < 0) return 0;
  const int32_t written = ZRStreamWrite(self->mStream, buffer, static_cast<size_t>(size));
  if (written != 0) {
    if (self->mDeviceError == 0 && (written == ENOSPC || written == EDQUOT || written == EFBIG)) self->mDeviceError = written;
    return 0;
  }
  return size;
}

toff_t CImageFormatTiff::SeekProc(thandle_t client, toff_t offset, int whence) {
  auto* self = static_cast<CImageFormatTiff*>(client);
  int64_t base = 0;
  if (whence == SEEK_CUR && ZRStreamGetPos2(self->mStream, base) != 0) return static_cast<toff_t>(-1);
  if (whence == SEEK_END && ZRStreamGetLength2(self->mStream, base) != 0) return static_cast<toff_t>(-1);
  const int64_t target = base + static_cast<int64_t>(offset);
  if (target < 0 || ZRStreamSetPos2(self->mStream, target) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(target);
}

int CImageFormatTiff::CloseProc(thandle_t client) {
  ZRStreamClose(static_cast<CImageFormatTiff*>(client)->mStream);
  return 0;
}

toff_t CImageFormatTiff::SizeProc(thandle_t client) {
  int64_t length = 0;
  if (ZRStreamGetLength2(static_cast<CImageFormatTiff*>(client)->mStream, length) != 0) return 0;
  return static_cast<toff_t>(length);
}

// ---- Reading --------------------------------------------------------------------------------

int32_t CImageFormatTiff::CreateDoc(__ZRDoc*& doc) {
  doc = ZRDocCreate();
  if (!doc) return kZRAllocationErr;
  if (!mTiff) return kZRBadArgumentErr;
  const int32_t result = ReadDirectory(doc, true);
  if (result != 0) return result;
  ReadThumbnail(doc);
  return 0;
}

int32_t CImageFormatTiff::ReadDirectory(__ZRDoc* doc, bool main) {
  __ZRImageFormatOptions* options = main ? GetOptions() : nullptr;
  __ZRProgress* progress = main ? GetProgress() : nullptr;
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(mTiff, TIFFTAG_COMPRESSION, &compression);
  if (compression == COMPRESSION_JPEG) TIFFSetField(mTiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  uint16_t predictor = PREDICTOR_NONE;
  if (compression != COMPRESSION_NONE) TIFFGetField(mTiff, TIFFTAG_PREDICTOR, &predictor);
  if (main) ZRDocSetFileCompression(doc, compression, predictor);
  uint16_t bits = 0;
  uint16_t samples = 0;
  uint16_t planar = 0;
  uint16_t photometric = 0;
  uint32_t width = 0;
  uint32_t length = 0;
  if (!TIFFGetFieldDefaulted(mTiff, TIFFTAG_BITSPERSAMPLE, &bits) ||
      !TIFFGetFieldDefaulted(mTiff, TIFFTAG_SAMPLESPERPIXEL, &samples) ||
      !TIFFGetFieldDefaulted(mTiff, TIFFTAG_PLANARCONFIG, &planar) ||
      !TIFFGetField(mTiff, TIFFTAG_PHOTOMETRIC, &photometric) || !TIFFGetField(mTiff, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(mTiff, TIFFTAG_IMAGELENGTH, &length))
    return -1;
  const ZRColorSpaceType space = SpaceOfPhotometric(photometric);
  // Only what the layer's planes hold is read: 8 or 16 bits, the colour samples and at most
  // one extra sample, which becomes the transparency.
  const int32_t colour = ColourPlanes(space);
  const int32_t extra = samples - colour;
  if (space == kZRColorSpaceNone || (bits != 8 && bits != 16) || extra < 0 || extra > 1) return kZRUnsupportedKindErr;
  if (width == 0 || length == 0 || width > static_cast<uint32_t>(kZRDocMaxDimension) ||
      length > static_cast<uint32_t>(kZRDocMaxDimension))
    return -1;

  int32_t depth = bits;
  ZRImageIOFlags flags = 0;
  if (options && ZRImageFormatOptionsGetLoad15Bit(options) && bits == 16) {
    ZRDocSetOptions(doc, static_cast<ZRDocOption>(1));
    flags = kZRImageIOReduce16To15;
  } else if (options && ZRImageFormatOptionsGetLoad16Bit(options) && bits == 8) {
    ZRDocSetOptions(doc, static_cast<ZRDocOption>(2));
    depth = 16;
    flags = kZRImageIOWrite8Into16;
  }
  const ZRRect rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(length)};
  ZRDocSetImageFormat(doc, kZRImageFormatTIFF);
  ZRDocSetImageMode2(doc, space, depth);
  ZRDocSetOriginalDepth(doc, bits);
  ZRDocSetBounds(doc, rect);
  ZRDocSetFilterRect(doc, rect);

  float resolutionX = 72.0f;
  float resolutionY = 72.0f;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetField(mTiff, TIFFTAG_XRESOLUTION, &resolutionX);
  TIFFGetField(mTiff, TIFFTAG_YRESOLUTION, &resolutionY);
  TIFFGetField(mTiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  ZRDocSetDensityUnit(doc, ZRDocExifToLocalDensityUnits(unit));
  ZRDocSetDensityX(doc, resolutionX);
  ZRDocSetDensityY(doc, resolutionY);

  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (CFDataRef icc = CopyTagData(mTiff, TIFFTAG_ICCPROFILE)) {
    const ZRColorProfileStandardProfile code = imageformat::SetProfileFromICC(doc, icc);
    if (code != 0 && meta) ZRMetaDataSetColorSpace(meta, code);
    CFRelease(icc);
  } else {
    uint32_t code = 0;
    if (!meta || !ZRMetaDataGetColorSpace(meta, &code) || code == 0 || code == kZRColorProfileOther)
      code = kZRColorProfileSRGB;
    if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(code)) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
  }

  int32_t result = 0;
  if (main) {
    if ((result = ReadMetaData(doc)) != 0) return result;
    if (GetFilePath()) ReadSidecarFile(GetFilePath(), doc);
    if ((result = ReconcileMetaData(doc)) != 0) {
      ZRLogUTF8("TIFF metadata reconciliation failed: (%d).\n", result);
      return result;
    }
  }
  int32_t stored = 0;
  if (meta && metabridge::GetOrientation(meta, stored)) {
    uint16_t tag = 0;
    if (TIFFGetField(mTiff, TIFFTAG_ORIENTATION, &tag) && tag != stored) metabridge::SetOrientation(meta, tag);
  }
  if (meta) {
    const bool turned = stored == 6 || stored == 8;
    metabridge::SetDimensions(meta, turned ? ZRSize{rect.height, rect.width} : ZRSize{rect.width, rect.height});
    metabridge::SetResolution(meta, resolutionX, resolutionY);
    metabridge::SetResolutionUnit(meta, ZRDocGetDensityUnit(doc));
  }
  if (options && ZRImageFormatOptionsGetMetaDataOnly(options)) return 0;

  const bool addAlpha = extra == 0 && options && ZRImageFormatOptionsGetAddTransparency(options);
  CFStringRef name = CreateLayerName(GetFilePath());
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, rect, true, (extra > 0 || addAlpha) ? 1 : 0, 0, -1);
  CFRelease(name);
  if (!layer) return kZRAllocationErr;
  if ((result = ZRLayerCreateImage(layer)) != 0) return result;
  __ZRImage* image = ZRLayerGetImage(layer);
  if (!image || ZRImageGetNumPlanes(image) < samples) return kZRInvalidDataErr;
  if (addAlpha) ZRDocSetImagePlanes(doc, ZRImageGetNumPlanes(image));

  const bool cmyk = space == kZRColorSpaceCMYK;
  if (TIFFIsTiled(mTiff))
    result = ReadTiles(image, samples, planar == PLANARCONFIG_CONTIG, cmyk, flags, progress);
  else
    result = planar == PLANARCONFIG_CONTIG ? ReadScanlines(image, samples, cmyk, flags, progress)
                                           : ReadStrips(image, samples, cmyk, flags, progress);
  if (result != 0) return result;
  if (addAlpha) {
    // An opaque transparency plane: every byte 255 is the largest value at either depth.
    const int32_t plane = ZRImageGetNumPlanes(image) - 1;
    const std::vector<uint8_t> opaque(static_cast<size_t>(rect.width) * static_cast<size_t>(depth / 8), 0xFF);
    for (int32_t y = 0; y < rect.height && result == 0; ++y)
      result = ZRImageWrite2(image, ZRRect{0, y, rect.width, 1}, plane, plane, opaque.data(), 0, 0);
    if (result != 0) return result;
  }
  if (!main || !meta) return 0;
  int32_t orientation = options ? ZRImageFormatOptionsGetOrientation(options) : 0;
  if (orientation == 0 && !metabridge::GetOrientation(meta, orientation)) {
    ZRMetaDataOrientation camera = 0;
    ZRMetaDataGetCameraOrientation(meta, &camera);
    orientation = camera;
  }
  if (orientation == 0 || orientation == 1) return 0;
  const ZRImageDataSourceType source = options ? ZRImageFormatOptionsGetDataSourceType(options) : kZRImageDataSourceTiled;
  result = OrientImage(doc, orientation, source);
  if (result == 0) metabridge::SetOrientation(meta, orientation);
  return result;
}

int32_t CImageFormatTiff::ReadScanlines(__ZRImage* image, int32_t samples, bool invert, ZRImageIOFlags flags,
                                        __ZRProgress* progress) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const size_t sampleBytes = static_cast<size_t>(TIFFScanlineSize(mTiff)) / (static_cast<size_t>(bounds.width) * samples);
  const size_t rowBytes = static_cast<size_t>(bounds.width) * samples * sampleBytes;
  // The scan line must be exactly the row the image takes: never more than the buffer.
  if (sampleBytes == 0 || static_cast<size_t>(TIFFScanlineSize(mTiff)) != rowBytes) return kZRUnsupportedKindErr;
  try {
    mBuffer.assign(rowBytes, 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, bounds.height);
  for (int32_t y = 0; y < bounds.height && result == 0; ++y) {
    if (TIFFReadScanline(mTiff, mBuffer.data(), static_cast<uint32_t>(y), 0) < 0) {
      result = -1;
      break;
    }
    result = ZRProgressDoProgressUpdateStage(progress, y);
    if (result != 0) break;
    if (invert) InvertInks(mBuffer.data(), static_cast<size_t>(bounds.width), samples, sampleBytes);
    result = ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, samples - 1, mBuffer.data(), 0,
                           flags);
  }
  const int32_t ended = ZRProgressDoProgressEndStage(progress);
  return result != 0 ? result : ended;
}

int32_t CImageFormatTiff::ReadStrips(__ZRImage* image, int32_t samples, bool invert, ZRImageIOFlags flags,
                                     __ZRProgress* progress) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const tmsize_t scan = TIFFScanlineSize(mTiff);
  const tmsize_t stripSize = TIFFStripSize(mTiff);
  const uint32_t strips = TIFFNumberOfStrips(mTiff);
  // One plane's scan line is one sample a pixel.
  if (scan <= 0 || stripSize <= 0 || scan % bounds.width != 0 || scan / bounds.width > 2) return kZRUnsupportedKindErr;
  try {
    mBuffer.assign(static_cast<size_t>(stripSize), 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, static_cast<int32_t>(strips));
  int32_t row = 0;
  int32_t plane = 0;
  for (uint32_t s = 0; s < strips && plane < samples && result == 0; ++s) {
    const tmsize_t read = TIFFReadEncodedStrip(mTiff, s, mBuffer.data(), stripSize);
    if (read < 0) {
      result = -1;
      break;
    }
    if (invert && plane < kInkPlanes) InvertBytes(mBuffer.data(), static_cast<size_t>(read));
    const tmsize_t rows = read / scan;
    for (tmsize_t r = 0; r < rows && plane < samples && result == 0; ++r) {
      result = ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + row, bounds.width, 1}, plane, plane,
                             mBuffer.data() + r * scan, 0, flags);
      if (++row == bounds.height) {
        row = 0;
        ++plane;
      }
    }
    if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, static_cast<int32_t>(s));
  }
  const int32_t ended = ZRProgressDoProgressEndStage(progress);
  return result != 0 ? result : ended;
}

int32_t CImageFormatTiff::ReadTiles(__ZRImage* image, int32_t samples, bool contiguous, bool invert,
                                    ZRImageIOFlags flags, __ZRProgress* progress) {
  const ZRRect bounds = ZRImageGetBounds(image);
  uint32_t tileWidth = 0;
  uint32_t tileLength = 0;
  if (!TIFFGetField(mTiff, TIFFTAG_TILEWIDTH, &tileWidth) || !TIFFGetField(mTiff, TIFFTAG_TILELENGTH, &tileLength) ||
      tileWidth == 0 || tileLength == 0)
    return kZRUnsupportedKindErr;
  // A tile is whole rows of whole samples, one or two bytes each: never more than the buffer.
  const size_t perPixel = contiguous ? static_cast<size_t>(samples) : 1;
  const tmsize_t tileRow = TIFFTileRowSize(mTiff);
  const tmsize_t tileSize = TIFFTileSize(mTiff);
  if (tileRow <= 0 || tileSize <= 0 || static_cast<size_t>(tileRow) % (tileWidth * perPixel) != 0) return kZRUnsupportedKindErr;
  const size_t sampleBytes = static_cast<size_t>(tileRow) / (tileWidth * perPixel);
  if ((sampleBytes != 1 && sampleBytes != 2) || static_cast<size_t>(tileSize) != static_cast<size_t>(tileRow) * tileLength ||
      tileRow > std::numeric_limits<int32_t>::max())
    return kZRUnsupportedKindErr;
  // Writers keep one tile size for small pictures too, so a tile may reach far past the
  // picture; but a tile that costs more than the whole picture and more than any writer's
  // tile is a file's lie, refused before its buffer is held.
  const size_t pictureBytes = static_cast<size_t>(bounds.width) * static_cast<size_t>(bounds.height) *
                              static_cast<size_t>(samples) * sampleBytes;
  if (static_cast<size_t>(tileSize) > std::max(pictureBytes, kLargestSpareTileBytes)) return kZRUnsupportedKindErr;
  try {
    mBuffer.assign(static_cast<size_t>(tileSize), 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  const int32_t planes = contiguous ? 1 : samples;
  const uint32_t across = (static_cast<uint32_t>(bounds.width) + tileWidth - 1) / tileWidth;
  const uint32_t down = (static_cast<uint32_t>(bounds.height) + tileLength - 1) / tileLength;
  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, static_cast<int32_t>(down) * planes);
  int32_t done = 0;
  for (int32_t plane = 0; plane < planes && result == 0; ++plane)
    for (uint32_t ty = 0; ty < down && result == 0; ++ty) {
      for (uint32_t tx = 0; tx < across && result == 0; ++tx) {
        const uint32_t x = tx * tileWidth;
        const uint32_t y = ty * tileLength;
        if (TIFFReadTile(mTiff, mBuffer.data(), x, y, 0, static_cast<uint16_t>(plane)) < 0) {
          result = -1;
          break;
        }
        if (invert && contiguous)
          InvertInks(mBuffer.data(), static_cast<size_t>(tileWidth) * tileLength, samples, sampleBytes);
        else if (invert && plane < kInkPlanes)
          InvertBytes(mBuffer.data(), mBuffer.size());
        // The tiles at the right and bottom edges reach past the picture.
        const int32_t width = static_cast<int32_t>(std::min<uint32_t>(tileWidth, static_cast<uint32_t>(bounds.width) - x));
        const int32_t height = static_cast<int32_t>(std::min<uint32_t>(tileLength, static_cast<uint32_t>(bounds.height) - y));
        const int32_t lo = contiguous ? 0 : plane;
        const int32_t hi = contiguous ? samples - 1 : plane;
        result = ZRImageWrite2(image, ZRRect{bounds.x + static_cast<int32_t>(x), bounds.y + static_cast<int32_t>(y), width, height},
                               lo, hi, mBuffer.data(), static_cast<int32_t>(tileRow), flags);
      }
      if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, ++done);
    }
  const int32_t ended = ZRProgressDoProgressEndStage(progress);
  return result != 0 ? result : ended;
}

// A metadata block that cannot be parsed is logged and left: the picture still opens.
int32_t CImageFormatTiff::ReadMetaData(__ZRDoc* doc) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (!meta) return 0;
  // The file's own directories; a stream has no file to read them from.
  if (GetFilePath()) {
    const int32_t result = ZRMetaDataLoadFromTiff(meta, kZRMetaDataNameSpaceTIFF, GetFilePath());
    if (result != 0) return result;
  }
  if (CFDataRef xmp = CopyTagData(mTiff, TIFFTAG_XMLPACKET)) {
    if (ZRMetaDataSetRawXMP(meta, xmp, kZRMetaDataParse) != 0) ZR_LOG_EVENT(kZRInvalidDataErr);
    CFRelease(xmp);
  }
  const auto readIptc = [&](CFDataRef iptc) {
    if (ZRMetaDataSetRawIptc(meta, iptc, kZRMetaDataParse) != 0)
      ZRLogUTF8("Failed to parse IPTC-IIM Data size=%d.", static_cast<int>(CFDataGetLength(iptc)));
  };
  const ZRCFRef<CFDataRef> ownIptc(CopyIptcBlock(mTiff));
  if (ownIptc) readIptc(ownIptc.get());
  if (CFDataRef resources = CopyTagData(mTiff, TIFFTAG_PHOTOSHOP)) {
    __ZRDoc* blocks = nullptr;
    const int32_t result = ZRImageFormatCreateDocFromPSDResource(
        CFDataGetBytePtr(resources), static_cast<uint32_t>(CFDataGetLength(resources)), &blocks);
    if (result != 0) ZR_LOG_EVENT(result);
    if (__ZRMetaData* from = blocks ? ZRDocGetMetaData(blocks) : nullptr) {
      if (__ZRImage* thumbnail = ZRDocGetThumbnail(blocks)) ZRDocSetThumbnail(doc, thumbnail);
      // The digest the resources store, not the one computed for their IPTC block, which
      // replaces it in Global when the block comes after it.
      if (CFDataRef digest = ZRMetaDataGetStoredIptcDigest(from)) ZRMetaDataSetIptcDigest(meta, digest);
      // The resources' IPTC block stands in for the file's own tag; where a file has both,
      // the tag's is read: it is TIFF's own place for the block, the one this program saves
      // into and the one programs that know only TIFF change.
      if (CFDataRef iptc = ZRMetaDataGetRawIptc(from); iptc && !ownIptc) readIptc(iptc);
    }
    if (blocks) ZRDocRelease(blocks);
    CFRelease(resources);
  }
  int32_t orientation = 1;
  if (metabridge::GetOrientation(meta, orientation) && orientation != 1) return OrientThumbnail(doc, orientation);
  return 0;
}

// The second directory of a file with an EXIF directory is its thumbnail; what it holds
// does not change the read's result.
void CImageFormatTiff::ReadThumbnail(__ZRDoc* doc) {
  __ZRImageFormatOptions* options = GetOptions();
  if ((options && ZRImageFormatOptionsGetSkipThumbnail(options) > 0) || ZRDocGetThumbnail(doc)) return;
  if (options && ZRImageFormatOptionsGetMetaDataOnly(options)) return;
  uint64_t exif = 0;
  if (!TIFFSetDirectory(mTiff, 0) || !TIFFGetField(mTiff, TIFFTAG_EXIFIFD, &exif) || TIFFNumberOfDirectories(mTiff) != 2 ||
      !TIFFSetDirectory(mTiff, 1))
    return;
  __ZRDoc* small = ZRDocCreate();
  if (!small) return;
  if (ReadDirectory(small, false) == 0 && ZRDocGetLayerCount(small) > 0) {
    if (__ZRImage* image = ZRLayerGetImage(ZRDocGetLayerAtIndex(small, 0))) {
      ZRDocSetThumbnail(doc, image);
      int32_t orientation = 1;
      if (ZRDocGetMetaData(doc) && metabridge::GetOrientation(ZRDocGetMetaData(doc), orientation) && orientation != 1)
        OrientThumbnail(doc, orientation);
    }
  }
  ZRDocRelease(small);
}

// ---- Writing --------------------------------------------------------------------------------

int32_t CImageFormatTiff::WriteMetaDataTags(__ZRDoc* doc, __ZRImage* image) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  // The image stands in as the composite while the resources (its thumbnail) are made.
  __ZRImage* composite = ZRDocGetCompositeImage(doc);
  if (composite) ZRImageRetain(composite);
  ZRDocSetCompositeImage(doc, image);
  CFDataRef resources = nullptr;
  int32_t result = 0;
  if (ZRDocGetColorSpaceType(doc) != kZRColorSpaceGray) result = ZRImageFormatCreatePSDResource(doc, 0x22, &resources);
  ZRDocSetCompositeImage(doc, composite);
  if (composite) ZRImageRelease(composite);
  if (result != 0) return result;

  const auto setData = [&](ttag_t tag, CFDataRef data) {
    return TIFFSetField(mTiff, tag, static_cast<uint32_t>(CFDataGetLength(data)), CFDataGetBytePtr(data)) ? 0 : -1;
  };
  CFDataRef xmp = nullptr;
  if (meta && ZRMetaDataGetXMP(meta, &xmp, 0) == 0 && xmp) result = setData(TIFFTAG_XMLPACKET, xmp);
  if (xmp) CFRelease(xmp);
  if (CFDataRef iptc = (result == 0 && meta) ? ZRMetaDataGetIptcCopy(meta, false) : nullptr) {
    // The block is padded to whole 4-byte values (the tag is made LONG once the file is
    // written). libtiff counts the tag's values in the type it defines the tag with: LONG in
    // older releases, bytes (UNDEFINED) since 4.5; counted in LONGs there, three quarters
    // of the block were left out.
    std::vector<uint8_t> padded(CFDataGetBytePtr(iptc), CFDataGetBytePtr(iptc) + CFDataGetLength(iptc));
    padded.resize((padded.size() + 3) / 4 * 4, 0);
    const TIFFField* field = TIFFFieldWithTag(mTiff, TIFFTAG_RICHTIFFIPTC);
    const int width = field ? TIFFDataWidth(TIFFFieldDataType(field)) : 4;
    const size_t count = padded.size() / static_cast<size_t>(width == 1 ? 1 : 4);
    result = TIFFSetField(mTiff, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(count), padded.data()) ? 0 : -1;
    CFRelease(iptc);
  }
  if (result == 0 && resources) result = setData(TIFFTAG_PHOTOSHOP, resources);
  if (resources) CFRelease(resources);
  if (result != 0) return result;
  if (CFDataRef icc = ZRColorProfileGetICCData(ZRDocGetColorProfile(doc))) {
    setData(TIFFTAG_ICCPROFILE, icc);  // a refused profile is left out
    CFRelease(icc);
  }
  if (!meta) return 0;
  for (auto [tag, copy] : {std::pair{TIFFTAG_MAKE, &ZRMetaDataGetMakeCopy}, std::pair{TIFFTAG_MODEL, &ZRMetaDataGetModelCopy}}) {
    if (CFStringRef text = copy(meta)) {
      char utf8[1024];
      if (CFStringGetCString(text, utf8, sizeof(utf8), kCFStringEncodingUTF8) && !TIFFSetField(mTiff, tag, utf8))
        result = -1;
      CFRelease(text);
      if (result != 0) return result;
    }
  }
  if (ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceEXIF) &&
      !TIFFSetField(mTiff, TIFFTAG_EXIFIFD, uint64_t{kDirectoryPlaceholder}))
    return -1;
  if (ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceGPS) &&
      !TIFFSetField(mTiff, TIFFTAG_GPSIFD, uint64_t{kDirectoryPlaceholder}))
    return -1;
  return 0;
}

int32_t CImageFormatTiff::WriteRows(__ZRDoc* doc, __ZRImage* image, int32_t planes) {
  const ZRRect bounds = ZRImageGetBounds(image);
  int32_t bits = 8;
  const ZRImageIOFlags flags = WriteFlags(doc, ZRImageGetDepth(image), bits);
  const size_t sampleBytes = static_cast<size_t>(bits / 8);
  try {
    mBuffer.assign(static_cast<size_t>(bounds.width) * planes * sampleBytes, 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  __ZRProgress* progress = GetProgress();
  const bool cmyk = ZRDocGetColorSpaceType(doc) == kZRColorSpaceCMYK;
  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, bounds.height);
  for (int32_t y = 0; y < bounds.height && result == 0; ++y) {
    result = ZRImageRead2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, planes - 1, mBuffer.data(), 0, flags);
    if (result != 0) break;
    if (cmyk) InvertInks(mBuffer.data(), static_cast<size_t>(bounds.width), planes, sampleBytes);
    if (TIFFWriteScanline(mTiff, mBuffer.data(), static_cast<uint32_t>(y), 0) < 0) result = WriteFailure();
    if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, y);
  }
  if (result == 0 && !TIFFWriteDirectory(mTiff)) result = WriteFailure();
  const int32_t ended = ZRProgressDoProgressEndStage(progress);
  return result != 0 ? result : ended;
}

int32_t CImageFormatTiff::SaveDoc(__ZRDoc* doc) {
  if (!mTiff || !doc || !GetFilePath()) return kZRBadArgumentErr;
  // The file holds the first layer's image: without one there is nothing to write, and a
  // file of a header alone is no saved document (the JPEG and PNG writers refuse the same).
  __ZRImage* image = ZRDocGetLayerCount(doc) > 0 ? ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)) : nullptr;
  if (!image) return kZRNotFoundErr;
  int32_t result = SyncMetaDataForWrite(doc, true);
  if (result != 0) return result;
  const ZRColorSpaceType space = ZRDocGetColorSpaceType(doc);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t depth = ZRImageGetDepth(image);
  int32_t extra = planes - ColourPlanes(space);
  const bool known = space == kZRColorSpaceGray || space == kZRColorSpaceRGB || space == kZRColorSpaceCMYK;
  if (!known || extra < 0 || extra > 1 || (depth != 8 && depth != 16)) return kZRUnsupportedKindErr;
  if (extra == 1 && OpaqueEverywhere(doc, image)) extra = 0;
  const int32_t samples = ColourPlanes(space) + extra;
  const bool narrow = depth == 16 && ZRDocGetOptions(doc) == static_cast<ZRDocOption>(2);
  const uint16_t bits = static_cast<uint16_t>(narrow ? 8 : depth);
  const uint16_t photometric =
      space == kZRColorSpaceGray ? kPhotometricGrey : space == kZRColorSpaceCMYK ? kPhotometricSeparated : kPhotometricRGB;

  bool tagged = true;
  if (__ZRProduct* product = ZRProductGetProduct(CFSTR("Corvane Lumex"))) {
    char name[128];
    if (CFStringRef text = ZRProductGetName(product); text && CFStringGetCString(text, name, sizeof(name), kCFStringEncodingUTF8))
      tagged = TIFFSetField(mTiff, TIFFTAG_SOFTWARE, name);
  }
  const ZRRect bounds = ZRImageGetBounds(image);
  tagged = tagged && TIFFSetField(mTiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bounds.width)) &&
           TIFFSetField(mTiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bounds.height)) &&
           TIFFSetField(mTiff, TIFFTAG_BITSPERSAMPLE, bits) &&
           TIFFSetField(mTiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
  if (tagged && extra == 1) {
    // The document's transparency is not premultiplied into the colour.
    const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    tagged = TIFFSetField(mTiff, TIFFTAG_EXTRASAMPLES, uint16_t{1}, &kind);
  }
  tagged = tagged && TIFFSetField(mTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(mTiff, TIFFTAG_PHOTOMETRIC, photometric) &&
           TIFFSetField(mTiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(mTiff, TIFFTAG_XRESOLUTION, static_cast<float>(ZRDocGetDensityX(doc))) &&
           TIFFSetField(mTiff, TIFFTAG_YRESOLUTION, static_cast<float>(ZRDocGetDensityY(doc))) &&
           TIFFSetField(mTiff, TIFFTAG_RESOLUTIONUNIT,
                        static_cast<uint16_t>(ZRDocLocalToExifDensityUnits(ZRDocGetDensityUnit(doc))));
  // A file read with a lossless compression is written back with it: saving it would
  // otherwise make it many times larger. Lossy and unknown compressions write it plain.
  const uint16_t compression = ZRDocGetFileCompression(doc);
  if (tagged && KeepsCompression(compression)) {
    tagged = TIFFSetField(mTiff, TIFFTAG_COMPRESSION, compression);
    if (tagged && compression != COMPRESSION_PACKBITS && ZRDocGetFilePredictor(doc) == PREDICTOR_HORIZONTAL)
      tagged = TIFFSetField(mTiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  }
  tagged = tagged && TIFFSetField(mTiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(mTiff, 0));
  if (!tagged) return -1;
  if ((result = WriteMetaDataTags(doc, image)) != 0) return result;
  if ((result = WriteRows(doc, image, samples)) != 0) return result;
  Close();
  // The EXIF and GPS directories go at the end of the closed file; a file whose
  // placeholders could not be given their directories is a failed write.
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  return meta ? ZRMetaDataAppendToTiffFile(meta, GetFilePath()) : 0;
}
