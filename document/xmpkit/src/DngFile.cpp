/*
 * Takes the bytes of a DNG held in memory and turns them into a metadata record and a developed
 * image. libtiff reads the directories through callbacks over those bytes, while LibRaw decodes
 * the pixels and supplies the exposure and lens values. Parse has to succeed before Render,
 * because it leaves the unpacked LibRaw handle and the plane count that Render works from.
 * ReadMetadata opens the TIFF structure again for itself, and without a parse it leaves out what
 * LibRaw would add. Render sets its options on the shared handle and frees only the working image,
 * so the unpacked data serves further renders.
 */
#include "DngFile.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t kUncalibrated = 65535;
constexpr int kOutputSRGB = 1;
constexpr int kOutputAdobe = 2;
// Rows copied per write to the image, which bounds the buffer: 6000 pixels of 16-bit RGB need
// 2,304,000 bytes a band, whatever the height.
constexpr int32_t kBandRows = 64;

// libtiff reading the handle's bytes in memory.
struct Memory {
  // Borrowed: the vector must outlive the open TIFF and must not be resized while it is open.
  const std::vector<uint8_t>* bytes;
  uint64_t at = 0;
};

// Gives no more than what is left: with 10 bytes remaining and 16 asked for, it copies 10 and
// stops at the end. A position at or past the end reads 0 bytes, which libtiff takes as a failed
// read.
tmsize_t ReadProc(thandle_t client, void* buffer, tmsize_t size) {
  auto* memory = static_cast<Memory*>(client);
  const uint64_t length = memory->bytes->size();
  if (size <= 0 || memory->at >= length) return 0;
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), length - memory->at);
  std::memcpy(buffer, memory->bytes->data() + memory->at, count);
  memory->at += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

// The offset is unsigned, so a backward seek arrives as a wrapped value and the addition wraps it
// back: from 100, an offset of -4 gives 96. The result is not checked against the length; ReadProc
// does that.
toff_t SeekProc(thandle_t client, toff_t offset, int whence) {
  auto* memory = static_cast<Memory*>(client);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = memory->at;
  if (whence == SEEK_END) base = memory->bytes->size();
  memory->at = base + offset;
  return memory->at;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t client) { return static_cast<Memory*>(client)->bytes->size(); }

// Nothing of libtiff's reports reaches the process's error output.
void Quiet(const char*, const char*, va_list) {}

// Keeps libtiff open for one scope. libtiff holds the address of the memory member, so the object
// must stay where it was built and not be copied. The two message handlers belong to the whole
// process, not to this one file.
struct Tiff {
  Memory memory;
  TIFF* tiff = nullptr;
  explicit Tiff(const std::vector<uint8_t>& bytes) : memory{&bytes} {
    TIFFSetErrorHandler(&Quiet);
    TIFFSetWarningHandler(&Quiet);
    // The "m" turns off memory mapping, so the two mapping callbacks can be null and reads go
    // through ReadProc. Opening also reads the first directory, and bytes with no TIFF header
    // leave the pointer null.
    tiff = TIFFClientOpen("dng", "rm", &memory, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc, nullptr,
                          nullptr);
  }
  ~Tiff() {
    if (tiff) TIFFClose(tiff);
  }
};

// Makes a string the caller owns. At most limit bytes are looked at, so a field without a
// terminator is fine. Trailing spaces are padding and are cut, "ABC  " becoming "ABC"; text that
// is empty or all spaces gives null, the record's sign for an absent value.
CFStringRef Text(const char* text, size_t limit) {
  if (!text) return nullptr;
  const size_t length = strnlen(text, limit);
  size_t end = length;
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end == 0) return nullptr;
  CFStringRef made = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text), static_cast<CFIndex>(end),
                                             kCFStringEncodingUTF8, false);
  // Text that is not UTF-8 is taken as Latin-1 rather than dropped.
  return made ? made
              : CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text), static_cast<CFIndex>(end),
                                        kCFStringEncodingISOLatin1, false);
}

// Looks in whichever directory is current, so the caller must have the right one selected. The
// pointer belongs to libtiff, and the text is copied out before the directory can change.
CFStringRef TagText(TIFF* tiff, uint32_t tag) {
  const char* value = nullptr;
  return TIFFGetField(tiff, tag, &value) == 1 ? Text(value, 4096) : nullptr;
}

// An absent tag reads as 0, the same as a stored 0.
int16_t TagShort(TIFF* tiff, uint32_t tag) {
  uint16_t value = 0;
  return TIFFGetField(tiff, tag, &value) == 1 ? static_cast<int16_t>(value) : 0;
}

ZRRational Rational(double value) { return ZRUtilsFloatToRational(static_cast<float>(value)); }

// A rational tag's value: libtiff keeps some as float and others as double, and fills
// whichever the tag has.
bool TagReal(TIFF* tiff, uint32_t tag, double& value) {
  // The tag's definition decides which type of variable libtiff writes to. Passing a float's
  // address for a tag kept as double would write 8 bytes into 4. When the tag is absent, value
  // keeps what it had.
  const TIFFField* field = TIFFFieldWithTag(tiff, tag);
  if (!field) return false;
  if (TIFFFieldSetGetSize(field) == 4) {
    float single = 0;
    if (TIFFGetField(tiff, tag, &single) != 1) return false;
    value = single;
    return true;
  }
  return TIFFGetField(tiff, tag, &value) == 1;
}

}  // namespace

namespace dngfile {

int32_t Result(int libraw) {
  switch (libraw) {
    case LIBRAW_SUCCESS: return 0;
    case LIBRAW_CANCELLED_BY_CALLBACK: return kUserCancelledErr;
    case LIBRAW_UNSUFFICIENT_MEMORY: return kZRAllocationErr;
    default: return kZRInvalidDataErr;
  }
}

namespace {

// LibRaw reports iteration 0 when a stage starts, which begins a stage here; later iterations
// update it. A nonzero return makes LibRaw stop with its cancelled code, which Result turns into
// the user-cancelled error. Without a progress object the work just continues.
int ProgressHandler(void* context, enum LibRaw_progress stage, int iteration, int expected) {
  auto* progress = static_cast<__ZRProgress*>(context);
  if (!progress) return 0;
  if (iteration != 0) return ZRProgressDoProgressUpdateStage(progress, iteration) != 0;
  return ZRProgressDoProgressBeginStage(progress, static_cast<int32_t>(stage), nullptr, expected) != 0;
}

}  // namespace

// A second call after a success returns at once. After a failure the handle stays unparsed with
// raw null, so the call can be repeated.
int32_t Parse(ZRDNG& dng, __ZRProgress* progress) {
  if (dng.parsed) return 0;
  {
    // The structure: a TIFF file that names a DNG version in its first directory.
    Tiff file(dng.bytes);
    if (!file.tiff) return kZRInvalidDataErr;
    void* version = nullptr;
    uint32_t count = 0;
    if (TIFFGetField(file.tiff, TIFFTAG_DNGVERSION, &count, &version) != 1 && TIFFGetField(file.tiff, TIFFTAG_DNGVERSION, &version) != 1)
      return kZRInvalidDataErr;
    uint64_t exif = 0;
    // Reading the EXIF directory makes it the current one, so first-directory tags have to be
    // asked for before this. A file without one is not refused: colorSpace stays 0 and Render uses
    // sRGB.
    if (TIFFGetField(file.tiff, TIFFTAG_EXIFIFD, &exif) == 1 && TIFFReadEXIFDirectory(file.tiff, exif) == 1) {
      uint16_t space = 0;
      if (TIFFGetField(file.tiff, EXIFTAG_COLORSPACE, &space) == 1) dng.colorSpace = space;
    }
  }
  dng.raw = libraw_init(0);
  if (!dng.raw) return kZRAllocationErr;
  libraw_set_dataerror_handler(dng.raw, [](void*, const char*, const int) {}, nullptr);
  libraw_set_progress_handler(dng.raw, &ProgressHandler, progress);
  // LibRaw reads from this buffer without copying it, so dng.bytes must stay unchanged as long as
  // raw is open.
  int code = libraw_open_buffer(dng.raw, dng.bytes.data(), dng.bytes.size());
  // LibRaw opens many raw formats; one it does not see as a DNG is turned away here, and Result
  // reports it as invalid data.
  if (code == LIBRAW_SUCCESS && !dng.raw->idata.dng_version) code = LIBRAW_FILE_UNSUPPORTED;
  if (code == LIBRAW_SUCCESS) code = libraw_unpack(dng.raw);
  // The progress object is the caller's and may be gone after this call, so the lasting handle
  // must not keep it. Later renders therefore report no progress.
  libraw_set_progress_handler(dng.raw, nullptr, nullptr);
  if (code != LIBRAW_SUCCESS) {
    libraw_close(dng.raw);
    dng.raw = nullptr;
    return Result(code);
  }
  // The full size, kept as a copy that renders do not alter: a half-size render of a 4000 by 3000
  // file yields a smaller image while this stays 4000 by 3000.
  dng.rect = ZRRect{0, 0, dng.raw->sizes.width, dng.raw->sizes.height};
  // Only a single-colour file counts as grey; a four-colour sensor is also reported as 3, since it
  // is developed to RGB.
  dng.planes = dng.raw->idata.colors == 1 ? 1 : 3;
  dng.parsed = true;
  return 0;
}

int32_t ReadMetadata(ZRDNG& dng, ZRDNGMetadata& metadata) {
  Tiff file(dng.bytes);
  if (!file.tiff) return kZRInvalidDataErr;
  TIFF* tiff = file.tiff;
  uint16_t orientation = 0;
  if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) == 1) metadata.orientation = orientation;
  metadata.make = TagText(tiff, TIFFTAG_MAKE);
  metadata.model = TagText(tiff, TIFFTAG_MODEL);
  metadata.artist = TagText(tiff, TIFFTAG_ARTIST);
  metadata.copyright = TagText(tiff, TIFFTAG_COPYRIGHT);
  uint32_t xmpLength = 0;
  void* xmp = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &xmpLength, &xmp) == 1 && xmp && xmpLength > 0)
    metadata.xmp = CFDataCreate(nullptr, static_cast<const UInt8*>(xmp), static_cast<CFIndex>(xmpLength));
  uint64_t exif = 0;
  // Taken from what Parse stored, so it is 0 when the file has not been parsed.
  metadata.colorSpace = dng.colorSpace;
  if (TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exif) == 1 && TIFFReadEXIFDirectory(tiff, exif) == 1) {
    double value = 0;
    // A bias may well be zero or negative, so the tag's presence decides, not a test above zero as
    // for the LibRaw values below.
    if (TagReal(tiff, EXIFTAG_EXPOSUREBIASVALUE, value)) metadata.exposureBias = Rational(value);
    metadata.exposureProgram = TagShort(tiff, EXIFTAG_EXPOSUREPROGRAM);
    metadata.meteringMode = TagShort(tiff, EXIFTAG_METERINGMODE);
    metadata.flash = TagShort(tiff, EXIFTAG_FLASH);
    metadata.whiteBalance = TagShort(tiff, EXIFTAG_WHITEBALANCE);
    // The capture time from the file's own tag: LibRaw's timestamp would stand in the
    // image's modification time for a file that has none, and has no zone of its own.
    metadata.dateTimeOriginal = TagText(tiff, EXIFTAG_DATETIMEORIGINAL);
    // A count of 13 means 8 bytes of code and 5 of text. The test for more than 8 comes before the
    // comparisons, so they stay inside the value.
    uint32_t length = 0;
    const uint8_t* comment = nullptr;
    // The EXIF comment starts with an 8-byte character code; ASCII and undefined ones
    // are read as text.
    if (TIFFGetField(tiff, EXIFTAG_USERCOMMENT, &length, &comment) == 1 && comment && length > 8 &&
        (std::memcmp(comment, "ASCII\0\0\0", 8) == 0 || std::memcmp(comment, "\0\0\0\0\0\0\0\0", 8) == 0))
      metadata.userComment = Text(reinterpret_cast<const char*>(comment) + 8, length - 8);
  }
  // The exposure values as LibRaw read them from wherever the camera put them.
  if (dng.raw) {
    const libraw_imgother_t& other = dng.raw->other;
    if (other.aperture > 0) metadata.aperture = Rational(other.aperture);
    if (other.shutter > 0) metadata.exposureTime = ZRUtilsGetRationalForCameraExposureTime(other.shutter);
    if (other.focal_len > 0) metadata.focalLength = Rational(other.focal_len);
    // Converting a negative float to an unsigned type is undefined, so the speed is held at 0 or
    // above first; a fraction is dropped.
    metadata.iso = static_cast<uint32_t>(std::max(0.0f, other.iso_speed));
    metadata.lensMake = Text(dng.raw->lens.LensMake, sizeof(dng.raw->lens.LensMake));
    metadata.lensModel = Text(dng.raw->lens.Lens, sizeof(dng.raw->lens.Lens));
  }
  return 0;
}

int32_t Render(ZRDNG& dng, int32_t depth, bool half, bool addAlpha, __ZRImage** image) {
  *image = nullptr;
  if (!dng.parsed || !dng.raw) return kZRBadArgumentErr;
  if (depth != 8 && depth != 16) return kZRBadArgumentErr;
  // These settings stay on the handle between calls, so each one is set every time; a full render
  // after a half-size one must put half_size back to 0.
  libraw_output_params_t& params = dng.raw->params;
  const bool adobe = dng.colorSpace == kUncalibrated;
  params.output_bps = depth;
  params.output_color = adobe ? kOutputAdobe : kOutputSRGB;
  // The curves of the two spaces: sRGB's, and Adobe RGB's pure 2.2 power.
  params.gamm[0] = adobe ? 1.0 / 2.2 : 1.0 / 2.4;
  // The slope of the straight piece near black: 12.92 for sRGB, while 0 leaves the curve without
  // one.
  params.gamm[1] = adobe ? 0.0 : 12.92;
  // Keeps LibRaw from turning the picture by the file's orientation, so width and height agree
  // with dng.rect.
  params.user_flip = 0;
  params.half_size = half ? 1 : 0;
  // LibRaw would otherwise brighten by the picture's histogram, and the result would depend on its
  // content.
  params.no_auto_bright = 1;
  params.use_camera_wb = 1;
  int code = libraw_dcraw_process(dng.raw);
  libraw_processed_image_t* developed = nullptr;
  if (code == LIBRAW_SUCCESS) developed = libraw_dcraw_make_mem_image(dng.raw, &code);
  int32_t result = Result(code);
  if (result == 0 && !developed) result = kZRAllocationErr;
  const int colors = developed ? developed->colors : 0;
  // The copy below works out its offsets from the depth and from 1 or 3 colours, so any other
  // layout is refused before a byte is read.
  if (result == 0 && (developed->type != LIBRAW_IMAGE_BITMAP || (colors != 1 && colors != 3) || developed->bits != depth ||
                      developed->width == 0 || developed->height == 0))
    result = kZRInvalidDataErr;
  if (result != 0) {
    if (developed) libraw_dcraw_clear_mem(developed);
    // Drops the working image but keeps the unpacked raw data, so the handle can be rendered
    // again.
    libraw_free_image(dng.raw);
    return result;
  }
  const int32_t width = developed->width;
  const int32_t height = developed->height;
  const int32_t colorPlanes = dng.planes;
  const int32_t planes = colorPlanes + (addAlpha ? 1 : 0);
  const size_t sample = static_cast<size_t>(depth / 8);
  __ZRImage* made = nullptr;
  // Sized from the developed picture and not from dng.rect, because a half-size render is smaller.
  result = ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, planes,
                                    colorPlanes == 1 ? kZRColorSpaceGray : kZRColorSpaceRGB, addAlpha ? 1 : 0,
                                    kZRImageDataSourceTiled, &made);
  std::vector<uint8_t> band;
  // Rows are packed without padding: 100 pixels of 16-bit RGB take 600 bytes here, and 800 in the
  // band when a transparency plane is added.
  const size_t fromRow = static_cast<size_t>(width) * colors * sample;
  const size_t toRow = static_cast<size_t>(width) * planes * sample;
  if (result == 0) {
    try {
      band.resize(toRow * kBandRows);
    } catch (const std::bad_alloc&) {
      result = kZRAllocationErr;
    }
  }
  // The last band may be short: 150 rows go out as 64, 64 and 22. A failed write ends the loop.
  for (int32_t top = 0; result == 0 && top < height; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, height - top);
    for (int32_t row = 0; row < rows; ++row) {
      const uint8_t* in = developed->data + fromRow * static_cast<size_t>(top + row);
      uint8_t* out = band.data() + toRow * static_cast<size_t>(row);
      for (int32_t x = 0; x < width; ++x) {
        // Grey from a three-colour rendering takes its green.
        if (colorPlanes == 1 && colors == 3) std::memcpy(out, in + sample, sample);
        else if (colorPlanes == 3 && colors == 1) for (int c = 0; c < 3; ++c) std::memcpy(out + c * sample, in, sample);
        else std::memcpy(out, in, colorPlanes * sample);
        // Filling every byte with 0xFF gives 255 or 65535, so the plane is opaque at both depths.
        if (addAlpha) std::memset(out + colorPlanes * sample, 0xFF, sample);
        in += colors * sample;
        out += planes * sample;
      }
    }
    result = ZRImageWrite2(made, ZRRect{0, top, width, rows}, 0, -1, band.data(), static_cast<int32_t>(toRow), 0);
  }
  libraw_dcraw_clear_mem(developed);
  libraw_free_image(dng.raw);
  // A partly filled image is released here and not handed out, leaving *image null.
  if (result != 0) {
    if (made) ZRImageRelease(made);
    return result;
  }
  *image = made;
  return 0;
}

}  // namespace dngfile
