// Saving a document as a linear DNG: the composite (or first layer) in 16-bit linear
// samples of its RGB space, described by the matrix from XYZ (D65) to that space, with the
// camera's make and model and the document's XMP packet.
#include "DngWriter.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The photometric value for samples that are already full colour at each pixel, so a reader has no
// mosaic to interpolate.
constexpr uint16_t kLinearRaw = 34892;
constexpr uint16_t kD65 = 21;
constexpr uint16_t kExifSRGB = 1;
// EXIF has no number of its own for Adobe RGB. Render takes this value as Adobe RGB when such a
// file is opened again.
constexpr uint16_t kExifUncalibrated = 65535;

// XYZ (D65) to linear sRGB and to linear Adobe RGB (1998).
constexpr float kXYZToSRGB[9] = {3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                                 0.0415560f, 0.0556434f,  -0.2040259f, 1.0572252f};
constexpr float kXYZToAdobe[9] = {2.0413690f, -0.5649464f, -0.3446944f, -0.9692660f, 1.8760108f,
                                  0.0415560f, 0.0134474f,  -0.1183897f, 1.0154096f};

// The file is put together in memory, where libtiff can read back what it wrote (the
// EXIF directory's place is set after it is written), and then goes to the stream whole.
struct Memory {
  std::vector<uint8_t> bytes;
  // May lie past the end after a seek; the next write then grows the buffer and the gap is filled
  // with zeros.
  uint64_t at = 0;
};

tmsize_t ReadProc(thandle_t client, void* buffer, tmsize_t size) {
  auto* memory = static_cast<Memory*>(client);
  if (size <= 0 || memory->at >= memory->bytes.size()) return 0;
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), memory->bytes.size() - memory->at);
  std::memcpy(buffer, memory->bytes.data() + memory->at, count);
  memory->at += count;
  return static_cast<tmsize_t>(count);
}

// Overwrites in place or extends as needed: writing 8 bytes at 96 of a 100-byte buffer grows it to
// 104. Running out of memory is caught here, because an exception must not pass through libtiff's
// C code; returning 0 tells libtiff that the write failed.
tmsize_t WriteProc(thandle_t client, void* buffer, tmsize_t size) {
  auto* memory = static_cast<Memory*>(client);
  if (size < 0) return 0;
  try {
    const uint64_t end = memory->at + static_cast<uint64_t>(size);
    if (end > memory->bytes.size()) memory->bytes.resize(end);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(memory->bytes.data() + memory->at, buffer, static_cast<size_t>(size));
  memory->at += static_cast<uint64_t>(size);
  return size;
}

toff_t SeekProc(thandle_t client, toff_t offset, int whence) {
  auto* memory = static_cast<Memory*>(client);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = memory->at;
  if (whence == SEEK_END) base = memory->bytes.size();
  memory->at = base + offset;
  return memory->at;
}

// The bytes are still needed after TIFFClose, when Save hands them to the stream.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t client) { return static_cast<Memory*>(client)->bytes.size(); }

// Null text and text that cannot be converted both give an empty string, which Save treats as no
// value.
std::string Utf8(CFStringRef text) {
  if (!text) return {};
  // Room for the longest possible encoding plus the terminator that CFStringGetCString writes; the
  // string is cut to its real length afterwards.
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1;
  std::string out(static_cast<size_t>(size), '\0');
  if (!CFStringGetCString(text, out.data(), size, kCFStringEncodingUTF8)) return {};
  out.resize(std::strlen(out.c_str()));
  return out;
}

// The linear value (0..65535) of an encoded sample (0..1): sRGB's curve or a 2.2 power.
uint16_t Linear(double encoded, bool adobe) {
  // A half-way sample of 0.5 comes out as about 14027 by the sRGB curve and 14263 by the 2.2
  // power. Below 0.04045 sRGB is a straight line.
  double linear;
  if (adobe) linear = std::pow(encoded, 2.2);
  else linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
  return static_cast<uint16_t>(std::lround(std::clamp(linear, 0.0, 1.0) * 65535.0));
}

}  // namespace

namespace dngwriter {

// Rows pass from the image through the curve table into a TIFF built in memory, and the stream is
// written once at the end, only if every step succeeded. A failure while the file is being built
// therefore puts nothing in the stream.
int32_t Save(__ZRStream* stream, CImageDoc* doc) {
  if (!stream || !doc) return kZRBadArgumentErr;
  __ZRImage* image = ZRDocGetCompositeOrFirstLayerImage(doc);
  if (!image) return kZRInvalidDataErr;
  const ZRColorSpaceType space = ZRDocGetColorSpaceType(doc);
  if (space != kZRColorSpaceRGB && space != kZRColorSpaceGray) return kZRUnsupportedKindErr;
  const int32_t colorPlanes = space == kZRColorSpaceRGB ? 3 : 1;
  const int32_t depth = ZRImageGetDepth(image);
  // Extra planes, such as transparency, are allowed but not read; only the colour planes are
  // written.
  if ((depth != 8 && depth != 16) || ZRImageGetNumPlanes(image) < colorPlanes) return kZRUnsupportedKindErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  if (bounds.width <= 0 || bounds.height <= 0) return kZRInvalidDataErr;
  // This one choice sets the curve, the colour matrix and the EXIF colour space, and the three
  // must agree for the colours to come back right.
  const bool adobe = ZRColorProfileGetStandard(ZRDocGetColorProfile(doc)) == kZRColorProfileAdobeRGB1998;
  // The curve as a table over the encoded values.
  const int32_t levels = depth == 8 ? 256 : 65536;
  std::vector<uint16_t> curve;
  std::vector<uint8_t> in;
  std::vector<uint16_t> out;
  // The buffers are allocated before libtiff is opened, so this early return has nothing to close.
  try {
    curve.resize(static_cast<size_t>(levels));
    in.resize(static_cast<size_t>(bounds.width) * colorPlanes * (depth / 8));
    out.resize(static_cast<size_t>(bounds.width) * 3);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  // Dividing by levels - 1 makes the top level exactly 1: in 8-bit sRGB, 255 becomes 65535 and 128
  // becomes 14146.
  for (int32_t level = 0; level < levels; ++level)
    curve[static_cast<size_t>(level)] = Linear(static_cast<double>(level) / (levels - 1), adobe);

  Memory memory;
  TIFF* tiff = TIFFClientOpen("dng", "w", &memory, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc, nullptr,
                              nullptr);
  if (!tiff) return kZRInvalidDataErr;
  // Written to DNG 1.4, while the backward version lets readers that know only 1.1 open it.
  const uint8_t version[4] = {1, 4, 0, 0};
  const uint8_t backward[4] = {1, 1, 0, 0};
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, backward);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  CFStringRef make = meta ? ZRMetaDataGetMakeCopy(meta) : nullptr;
  CFStringRef model = meta ? ZRMetaDataGetModelCopy(meta) : nullptr;
  const std::string makeText = Utf8(make);
  const std::string modelText = Utf8(model);
  if (make) CFRelease(make);
  if (model) CFRelease(model);
  if (!makeText.empty()) TIFFSetField(tiff, TIFFTAG_MAKE, makeText.c_str());
  if (!modelText.empty()) TIFFSetField(tiff, TIFFTAG_MODEL, modelText.c_str());
  // DNG requires this tag, so it gets a text even when the document names no camera.
  const std::string unique = makeText.empty() && modelText.empty() ? "Unknown" : makeText + " " + modelText;
  TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, unique.c_str());
  if (CFDataRef xmp = meta ? ZRMetaDataGetRawXMP(meta) : nullptr)
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(CFDataGetLength(xmp)), CFDataGetBytePtr(xmp));
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bounds.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bounds.height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, kLinearRaw);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // Aims at strips of about 64 KB: a row 4000 pixels wide takes 24000 bytes, so 2 rows go in a
  // strip. From 10923 pixels the division gives 0, and the minimum of 1 takes over.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(std::max(1, 65536 / (bounds.width * 6))));
  TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, adobe ? kXYZToAdobe : kXYZToSRGB);
  TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, kD65);
  // The matrices turn D65 white into equal red, green and blue, so the neutral colour is 1, 1, 1
  // and readers apply no further balance.
  const float neutral[3] = {1.0f, 1.0f, 1.0f};
  TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  const uint32_t white = 65535;
  TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
  // Only a first value: the offset is not known until the EXIF directory has been written, and it
  // is set near the end.
  TIFFSetField(tiff, TIFFTAG_EXIFIFD, static_cast<uint64_t>(0));
  int32_t result = 0;
  for (int32_t y = 0; result == 0 && y < bounds.height; ++y) {
    // The bounds need not start at zero, so their origin is added to each row.
    result = ZRImageRead2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, colorPlanes - 1, in.data(), 0, 0);
    if (result != 0) break;
    for (int32_t x = 0; x < bounds.width; ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        // A grey image uses its one sample for all three colours; in RGB, pixel 2's green is
        // sample 7.
        const int32_t from = x * colorPlanes + (colorPlanes == 1 ? 0 : c);
        uint32_t level;
        if (depth == 8) {
          level = in[static_cast<size_t>(from)];
        } else {
          // Copied byte by byte because the buffer holds plain bytes and promises no alignment for
          // 16-bit values.
          uint16_t sample;
          std::memcpy(&sample, in.data() + static_cast<size_t>(from) * 2, 2);
          level = sample;
        }
        out[static_cast<size_t>(x) * 3 + c] = curve[level];
      }
    }
    if (TIFFWriteScanline(tiff, out.data(), static_cast<uint32_t>(y), 0) != 1) result = kZRUnexpectedErr;
  }
  // Finishes the image's directory, which must be stored before the EXIF directory takes its place
  // as the current one.
  if (result == 0 && TIFFWriteDirectory(tiff) != 1) result = kZRUnexpectedErr;
  // The EXIF directory names the colour space the samples are in.
  uint64_t exif = 0;
  // This call returns 0 for success, unlike the directory calls around it, which return 1.
  if (result == 0 && TIFFCreateEXIFDirectory(tiff) != 0) result = kZRUnexpectedErr;
  if (result == 0) {
    TIFFSetField(tiff, EXIFTAG_COLORSPACE, adobe ? kExifUncalibrated : kExifSRGB);
    // Writing the custom directory yields its offset in exif; going back to directory 0 makes the
    // image's tags current again so that the offset can be set there.
    if (TIFFWriteCustomDirectory(tiff, &exif) != 1 || TIFFSetDirectory(tiff, 0) != 1) result = kZRUnexpectedErr;
  }
  if (result == 0) {
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, exif);
    // Replaces the image's directory; TIFFWriteDirectory would add a second one instead.
    if (TIFFRewriteDirectory(tiff) != 1) result = kZRUnexpectedErr;
  }
  // Closing lets libtiff finish its writes, so it comes before the bytes are used, and it runs
  // after failures too.
  TIFFClose(tiff);
  if (result == 0) result = ZRStreamWrite(stream, memory.bytes.data(), memory.bytes.size());
  return result;
}

}  // namespace dngwriter
