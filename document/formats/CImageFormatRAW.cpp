/*
 * Registers a LibRaw-driven reader with the image format registry at start-up and turns an opened
 * raw file into a one-layer RGB document. Open makes a handle with its output colour space set,
 * then hands LibRaw a path or a buffer holding the whole stream. CreateDoc then works on that
 * handle in order: metadata, sidecar, orientation, thumbnail, and last the costly developing,
 * which a metadata-only request leaves out. Progress callbacks run throughout, and a cancel given
 * there comes back from LibRaw as a code that is turned into kUserCancelledErr. Close frees the
 * stream, the developed image and the handle.
 */
#include "CImageFormatRAW.h"

#include "ImageFormatRegistry.h"
#include "LibRawPreview.h"
#include "MetaData.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatErrors.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRDate.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <cstring>
#include <new>
#include <string>

namespace {

const ImageFormatRegistration kRegisterLibRaw{kZRImageFormatRaw, kZRImageFormatImplLibRaw, &CImageFormatRAW::Create};

// Bridges the registry's pointer-style callback to GetCameraListCopy, which takes a reference.
// Once the pointer is known to be non-null, the caller's list is null on failure and a +1 array on
// success.
int32_t CameraList(CFArrayRef* list) {
  if (!list) return kZRBadArgumentErr;
  *list = nullptr;
  CFArrayRef made = nullptr;
  const int32_t result = CImageFormatRAW::GetCameraListCopy(made);
  *list = made;
  return result;
}

// The LibRaw services join the raw readers' services the framework answers with.
const bool kServices = [] {
  // The current services are fetched first and only two entries replaced, so whatever else the
  // structure holds goes back unchanged. Setting a fresh structure would drop the other readers'
  // entries.
  ImageFormatRegistry::RawReaderServices services = ImageFormatRegistry::GetRawReaderServices();
  services.createCameraList = &CameraList;
  services.createLibRawVersion = &CImageFormatRAW::GetLibRawVersionCopy;
  ImageFormatRegistry::SetRawReaderServices(&services);
  return true;
}();

// These are the numbers LibRaw takes in params.output_color, so they cannot be renumbered.
// ProfileOfOutput has to know each one that Open can choose, or the document gets no profile.
constexpr int kOutputSRGB = 1;
constexpr int kOutputAdobe = 2;
constexpr int kOutputProPhoto = 4;
constexpr int kThumbnailLoading = 0x10000000;

// Gives the profile that describes pixels developed with this output setting; 0 means there is
// none to attach.
ZRColorProfileStandardProfile ProfileOfOutput(int output) {
  switch (output) {
    case kOutputSRGB: return kZRColorProfileSRGB;
    case kOutputAdobe: return kZRColorProfileAdobeRGB1998;
    case kOutputProPhoto: return kZRColorProfileProPhoto;
    default: return 0;
  }
}

// LibRaw's stages are single bits, hence the powers of two. A stage without a title here, such as
// 16, gives null, and ProgressHandler then shows LibRaw's own text.
CFStringRef StageTitle(int stage) {
  switch (stage) {
    case 0: return CFSTR("Starting");
    case 1: return CFSTR("Opening file");
    case 2: return CFSTR("Reading metadata");
    case 4: return CFSTR("Adjusting size");
    case 8: return CFSTR("Reading RAW data");
    case 32: return CFSTR("Clearing zero values");
    case 64: return CFSTR("Removing dead pixels");
    case 128: return CFSTR("Subtracting dark frame data");
    case 256: return CFSTR("Interpolating Foveon sensor data");
    case 512: return CFSTR("Scaling colors");
    case 1024: return CFSTR("Pre-interpolating");
    case 2048: return CFSTR("Interpolating");
    case 4096: return CFSTR("Mixing green channels");
    case 8192: return CFSTR("Median filter");
    case 16384: return CFSTR("Highlight recovery");
    case 32768: return CFSTR("Rotating Fuji diagonal data");
    case 65536: return CFSTR("Flipping image");
    case 131072: return CFSTR("ICC conversion");
    case 262144: return CFSTR("Converting to RGB");
    case 524288: return CFSTR("Stretching image");
    case kThumbnailLoading: return CFSTR("Loading thumbnail");
    default: return nullptr;
  }
}

// LibRaw asks after every step whether to go on: a non-zero answer (a cancel) stops it.
int ProgressHandler(void* context, enum LibRaw_progress stage, int iteration, int expected) {
  auto* progress = static_cast<__ZRProgress*>(context);
  if (!progress) return 0;
  // Iteration 0 opens a stage with its title and expected count; later iterations only move it on.
  // Either answer goes straight back to LibRaw.
  if (iteration != 0) return ZRProgressDoProgressUpdateStage(progress, iteration);
  CFStringRef title = StageTitle(stage);
  CFStringRef shown = title ? ZRLocaleGetString(title) : nullptr;
  // Only this fallback string is created here, so it alone is released below; the localised one is
  // merely borrowed.
  CFStringRef own = title ? nullptr : CFStringCreateWithCString(nullptr, libraw_strprogress(stage), kCFStringEncodingASCII);
  const int32_t result = ZRProgressDoProgressBeginStage(progress, stage, shown ? shown : own, expected);
  if (own) CFRelease(own);
  return result;
}

// Returns a +1 string, or null when the text is null, empty, longer than the limit or not valid
// UTF-8. Callers test for null and then leave the field unset, so blank camera fields never
// overwrite metadata.
CFStringRef CreateText(const char* text, size_t limit) {
  if (!text || !*text || std::strlen(text) > limit) return nullptr;
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

// A rational of the GPS words at `at` (numerator, denominator).
ZRRational Rational(const unsigned* words, int at) {
  // For at = 2 the numerator is word 2 and the denominator word 3, so successive rationals start
  // two words apart.
  ZRRational value{};
  value.numerator = static_cast<decltype(value.numerator)>(words[at]);
  value.denominator = static_cast<decltype(value.denominator)>(words[at + 1]);
  return value;
}


}  // namespace

// Whether the make and model the engine read from a file name a camera it develops.
static bool NamesKnownCamera(const char* make, const char* model) {
  if (!make || !model || !*make || !*model) return false;
  // The list holds make and model joined by one space, so make "A" and model "B1" must match "A
  // B1" exactly, case included.
  const std::string camera = std::string(make) + ' ' + model;
  for (const char** name = libraw_cameraList(); name && *name; ++name)
    if (camera == *name) return true;
  return false;
}

// Gives null rather than throwing when memory runs out.
CImageFormat* CImageFormatRAW::Create() { return new (std::nothrow) CImageFormatRAW(); }

CImageFormatRAW::~CImageFormatRAW() { Close(); }

// Each pointer is nulled once freed, so a second call, such as the destructor's after an explicit
// Close, finds nothing left to free. The file buffer stays allocated until the next stream open or
// the adapter's end.
int32_t CImageFormatRAW::Close() {
  if (mStream) {
    ZRStreamRelease(mStream);
    mStream = nullptr;
  }
  if (mImage) {
    libraw_dcraw_clear_mem(mImage);
    mImage = nullptr;
  }
  if (mRaw) {
    libraw_close(mRaw);
    mRaw = nullptr;
  }
  return 0;
}

// Replaces any earlier handle, so reopening does not leak one. The settings must be in place
// before Develop runs libraw_dcraw_process, which reads them: 16-bit samples, the camera's white
// balance and clipped highlights.
int32_t CImageFormatRAW::CreateHandle(int outputColor) {
  if (mRaw) libraw_close(mRaw);
  mRaw = libraw_init(0);
  if (!mRaw) return -2;
  libraw_set_progress_handler(mRaw, &ProgressHandler, GetProgress());
  mRaw->params.output_bps = 16;
  mRaw->params.use_camera_wb = 1;
  mRaw->params.highlight = 0;
  mRaw->params.output_color = outputColor;
  // Remembered so that Develop attaches the profile matching the pixels LibRaw was told to make.
  mOutputColor = outputColor;
  return 0;
}

// The camera check reads make and model out of the handle, so it has to come before the handle is
// closed. Afterwards mRaw is null, and a CreateDoc on this adapter answers -2 instead of using a
// dead handle.
int32_t CImageFormatRAW::OpenFailed(int code) {
  // A file the engine does not read, yet of a camera it develops, has lost its raw image:
  // a user is told it holds no image data, not that the camera is unknown.
  if (code == LIBRAW_FILE_UNSUPPORTED && mRaw && NamesKnownCamera(mRaw->idata.make, mRaw->idata.model))
    code = kZRImageFormatNoImageDataErr;
  if (mRaw) {
    libraw_recycle(mRaw);
    libraw_close(mRaw);
    mRaw = nullptr;
  }
  if (mImage) {
    libraw_dcraw_clear_mem(mImage);
    mImage = nullptr;
  }
  if (code == LIBRAW_IO_ERROR) return 13;
  if (code == LIBRAW_CANCELLED_BY_CALLBACK) return kUserCancelledErr;
  return code;
}

int32_t CImageFormatRAW::Open(CFURLRef location, CFStringRef mode) {
  __ZRImageFormatOptions* options = GetOptions();
  const uint32_t asked = options ? ZRImageFormatOptionsGetColorProfile(options) : 0;
  CFStringRef name = location ? CFURLCopyLastPathComponent(location) : nullptr;
  int output = kOutputSRGB;
  // An explicit request for Adobe RGB or ProPhoto wins over the file name. Otherwise a leading
  // underscore, the naming convention cameras use for Adobe RGB shots, selects it: "_ABC0001" with
  // no profile asked for is developed with output 2.
  if (asked == kZRColorProfileAdobeRGB1998) output = kOutputAdobe;
  else if (asked == kZRColorProfileProPhoto) output = kOutputProPhoto;
  else if (name && CFStringHasPrefix(name, CFSTR("_"))) output = kOutputAdobe;
  if (name) CFRelease(name);
  SetFilePath(location);
  // Only reading modes are accepted, in line with SaveDoc, which always refuses.
  if (!mode || !CFStringHasPrefix(mode, CFSTR("r"))) return -1;
  char path[4096];
  // A path that does not fit the 4096-byte buffer, terminator included, fails here as a bad
  // argument.
  if (!location || !CFURLGetFileSystemRepresentation(location, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return kZRBadArgumentErr;
  int32_t result = CreateHandle(output);
  if (result != 0) return result;
  const int code = libraw_open_file(mRaw, path);
  return code == LIBRAW_SUCCESS ? 0 : OpenFailed(code);
}

int32_t CImageFormatRAW::Open(__ZRStream* stream) {
  if (!stream) return kZRBadArgumentErr;
  // The new stream is retained before the old one is released; reopening with the same stream
  // could otherwise free it in between.
  ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  int32_t result = ZRStreamOpen(mStream);
  if (result == 0) result = CreateHandle(kOutputSRGB);
  int64_t length = 0;
  if (result == 0) result = ZRStreamGetLength2(mStream, length);
  if (result != 0) return result;
  // An empty stream takes the same route as a read error: the handle is dropped and 13 returned.
  if (length <= 0) return OpenFailed(LIBRAW_IO_ERROR);
  try {
    // libraw_open_buffer reads from this memory later as well, during unpacking, so the buffer
    // must neither change nor be freed while the handle is in use. That is why it is a member and
    // not a local.
    mFileBuffer.assign(static_cast<size_t>(length), 0);
  } catch (const std::exception&) {
    return kZRAllocationErr;
  }
  size_t got = 0;
  if ((result = ZRStreamRead(mStream, mFileBuffer.data(), mFileBuffer.size(), &got)) != 0) return result;
  // Only the bytes actually read are passed on, which may be fewer than the stream's stated
  // length.
  const int code = libraw_open_buffer(mRaw, mFileBuffer.data(), got);
  return code == LIBRAW_SUCCESS ? 0 : OpenFailed(code);
}

int32_t CImageFormatRAW::SaveDoc(__ZRDoc*) { return -1; }

void CImageFormatRAW::FillMetaData(__ZRDoc* doc) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (!meta) return;
  const libraw_iparams_t& id = mRaw->idata;
  if (CFStringRef make = CreateText(id.make, sizeof(id.make))) {
    ZRMetaDataSetMake(meta, make);
    CFRelease(make);
  }
  if (CFStringRef model = CreateText(id.model, sizeof(id.model))) {
    ZRMetaDataSetModel(meta, model);
    CFRelease(model);
  }
  const ZRSize size{mRaw->sizes.width, mRaw->sizes.height};
  if (size.width > 0 && size.height > 0) ZRMetaDataSetDimensions(meta, &size);
  const libraw_imgother_t& other = mRaw->other;
  ZRMetaDataSetISO(meta, static_cast<uint32_t>(other.iso_speed));
  // A timestamp of 0 means the file gave no capture time, so no date is set rather than the epoch.
  // The lens and exposure values below treat 0 as unknown in the same way.
  if (other.timestamp != 0) {
    __ZRDate* date = nullptr;
    const int32_t result = librawpreview::CreateCaptureDate(static_cast<int64_t>(other.timestamp), &date);
    if (result != 0 || !date) {
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
      return;
    }
    ZRMetaDataSetDateTime(meta, date);
    ZRDateRelease(date);
  }
  if (other.aperture > 0) ZRMetaDataSetAperture(meta, ZRUtilsFloatToRational(other.aperture));
  if (other.focal_len > 0) ZRMetaDataSetFocalLength(meta, ZRUtilsFloatToRational(other.focal_len));
  if (other.shutter > 0) ZRMetaDataSetShutterSpeed(meta, librawpreview::ExposureTime(other.shutter));
  // LibRaw's flip codes become EXIF orientations: 3 is a half turn in both, 5 (a quarter turn
  // anticlockwise) becomes 8, and 6 (a quarter turn clockwise) stays 6. Any other code keeps
  // mOrientation, which starts at 1. CreateDoc later compares this value with the wanted
  // orientation.
  int32_t camera = mOrientation;
  switch (mRaw->sizes.flip) {
    case 3: camera = 3; break;
    case 5: camera = 8; break;
    case 6: camera = 6; break;
    default: break;
  }
  ZRMetaDataSetCameraOrientation(meta, camera);
  // The GPS directory's words: three rationals each for latitude, longitude and time,
  // one for altitude, two strings and the three references.
  const unsigned* gps = other.gpsdata;
  // The latitude reference letter serves as the sign that a position exists; when it is 0 the
  // whole block is skipped, so no zero coordinates are stored.
  if (gps[29] != 0) {
    const ZRGPSCoordinate latitude{Rational(gps, 0), Rational(gps, 2), Rational(gps, 4)};
    const ZRGPSCoordinate longitude{Rational(gps, 6), Rational(gps, 8), Rational(gps, 10)};
    const ZRRational time[3] = {Rational(gps, 12), Rational(gps, 14), Rational(gps, 16)};
    ZRMetaDataSetGPSLatitude(meta, &latitude);
    ZRMetaDataSetGPSLongitude(meta, &longitude);
    ZRMetaDataSetGPSTimeStamp(meta, time);
    ZRMetaDataSetGPSAltitude(meta, Rational(gps, 18));
    // The strings lie packed in the 4-byte words: 20 to 22 give 12 bytes of datum and 23 to 28
    // give 24 bytes of date. Each buffer is one byte longer and zeroed, so the text ends even when
    // it fills its words.
    char datum[13] = {};
    std::memcpy(datum, gps + 20, 12);
    char stamp[25] = {};
    std::memcpy(stamp, gps + 23, 24);
    if (CFStringRef text = CreateText(datum, 12)) {
      ZRMetaDataSetGPSMapDatum(meta, text);
      CFRelease(text);
    }
    if (CFStringRef text = CreateText(stamp, 24)) {
      ZRMetaDataSetGPSDateStamp(meta, text);
      CFRelease(text);
    }
    // A reference is one letter in the low byte of its word; the added zero makes it a string, and
    // a zero letter becomes an empty one that CreateText turns away.
    const char latitudeRef[2] = {static_cast<char>(gps[29] & 0xFF), 0};
    const char longitudeRef[2] = {static_cast<char>(gps[30] & 0xFF), 0};
    if (CFStringRef text = CreateText(latitudeRef, 1)) {
      ZRMetaDataSetGPSLatitudeRef(meta, text);
      CFRelease(text);
    }
    if (CFStringRef text = CreateText(longitudeRef, 1)) {
      ZRMetaDataSetGPSLongitudeRef(meta, text);
      CFRelease(text);
    }
    ZRMetaDataSetGPSAltitudeRef(meta, gps[31] & 0xFF);
  }
  if (CFStringRef lens = CreateText(mRaw->lens.Lens, 128)) {
    ZRMetaDataSetLensModel(meta, lens);
    CFRelease(lens);
  }
  if (CFStringRef lensMake = CreateText(mRaw->lens.LensMake, 128)) {
    ZRMetaDataSetLensMake(meta, lensMake);
    CFRelease(lensMake);
  }
}

// A file with no thumbnail, or one that is not JPEG, is no error: the document just goes without.
// A cancel or any other LibRaw failure is returned and ends CreateDoc.
int32_t CImageFormatRAW::ReadThumbnail(__ZRDoc* doc, int32_t thumbnailOrientation) {
  const int code = libraw_unpack_thumb(mRaw);
  if (code == LIBRAW_NO_THUMBNAIL) return 0;
  if (code != LIBRAW_SUCCESS) return code == LIBRAW_CANCELLED_BY_CALLBACK ? kUserCancelledErr : code;
  const libraw_thumbnail_t& thumbnail = mRaw->thumbnail;
  if (thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG || !thumbnail.thumb || thumbnail.tlength == 0) return 0;
  CFDataRef jpeg = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(thumbnail.thumb),
                                static_cast<CFIndex>(thumbnail.tlength));
  if (!jpeg) return kZRAllocationErr;
  __ZRImage* image = nullptr;
  // A thumbnail that does not decode is left out.
  if (ZRImageFormatCreateImageFromData(jpeg, kZRImageFormatJPEG, &image) == 0 && image) {
    ZRDocSetThumbnail(doc, image);
    ZRImageRelease(image);
  }
  CFRelease(jpeg);
  return ZRDocGetThumbnail(doc) ? OrientThumbnail(doc, thumbnailOrientation) : 0;
}

// Unpacks, processes and copies the picture out of LibRaw, then writes it row by row into a new
// layer. mImage is left set on every return after it is made; CreateDoc frees it whatever the
// result.
int32_t CImageFormatRAW::Develop(__ZRDoc* doc, bool addAlpha, ZRImageDataSourceType source) {
  int code = LIBRAW_SUCCESS;
  try {
    code = libraw_unpack(mRaw);
    if (code == LIBRAW_SUCCESS) code = libraw_dcraw_process(mRaw);
  } catch (...) {
    // An exception must not travel on to the caller, so it is logged and becomes an ordinary error
    // code.
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  if (code != LIBRAW_SUCCESS) return code == LIBRAW_CANCELLED_BY_CALLBACK ? kUserCancelledErr : code;
  int error = 0;
  mImage = libraw_dcraw_make_mem_image(mRaw, &error);
  if (!mImage) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  const int32_t width = mImage->width;
  const int32_t height = mImage->height;
  const int32_t colors = mImage->colors;
  const int32_t bits = mImage->bits;
  // The processed image must be the bitmap LibRaw describes: 8 or 16-bit samples and as
  // many bytes as its rows take.
  const uint64_t rowBytes = uint64_t(width) * uint64_t(bits / 8) * uint64_t(colors);
  // The row loop below reads straight from LibRaw's buffer, so this check is what keeps it inside.
  // For example, 6000 x 4000 pixels of three 16-bit samples take 36000 bytes a row and need a
  // data_size of at least 144000000. The 64-bit arithmetic keeps the product from wrapping.
  if (mImage->type != LIBRAW_IMAGE_BITMAP || (bits != 8 && bits != 16) || width <= 0 || height <= 0 ||
      width > kZRDocMaxDimension || height > kZRDocMaxDimension || rowBytes * uint64_t(height) > mImage->data_size)
    return kZRInvalidDataErr;
  const ZRRect rect{0, 0, width, height};
  ZRDocSetBounds(doc, rect);
  ZRDocSetFilterRect(doc, rect);
  ZRDocSetImageFormat(doc, kZRImageFormatRaw);
  ZRDocSetImageMode2(doc, kZRColorSpaceRGB, bits);
  ZRDocSetOriginalDepth(doc, bits);
  if (__ZRColorProfile* profile = ProfileOfOutput(mOutputColor) ? ZRColorProfileCreateStandard(ProfileOfOutput(mOutputColor))
                                                               : nullptr) {
    ZRDocSetColorProfile(doc, profile);
    ZRColorProfileRelease(profile);
  }
  CFStringRef name = CreateLayerName(GetFilePath());
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, rect, true, addAlpha ? 1 : 0, 0, -1);
  CFRelease(name);
  if (!layer) return kZRAllocationErr;
  __ZRImage* image = nullptr;
  // Three colour planes, plus a fourth for transparency when asked for, whatever LibRaw's own
  // count: a one-colour picture is spread over the three.
  int32_t result = ZRImageCreateWithParams2(rect, bits, 3 + (addAlpha ? 1 : 0), kZRColorSpaceRGB, addAlpha ? 1 : 0, source,
                                            &image);
  if (result != 0) return result;
  ZRLayerSetImage(layer, image);
  // Our reference is given up here although the rows are still written through this pointer, so it
  // is the layer's hold on the image that must last through the loop.
  ZRImageRelease(image);
  if (addAlpha) ZRDocSetImagePlanes(doc, 4);
  // One row of all one bits, the largest value at either depth (255 or 65535), is reused for every
  // line of the transparency plane.
  const std::vector<uint8_t> opaque(static_cast<size_t>(width) * static_cast<size_t>(bits / 8), 0xFF);
  for (int32_t y = 0; y < height && result == 0; ++y) {
    const uint8_t* row = mImage->data + rowBytes * static_cast<uint64_t>(y);
    const ZRRect line{0, y, width, 1};
    if (colors == 3) {
      result = ZRImageWrite2(image, line, 0, 2, row, 0, 0);
    } else if (colors == 1) {
      // A monochrome sensor: the grey goes to all three planes.
      for (int32_t plane = 0; plane < 3 && result == 0; ++plane) result = ZRImageWrite2(image, line, plane, plane, row, 0, 0);
    }
    if (result == 0 && addAlpha) result = ZRImageWrite2(image, line, 3, 3, opaque.data(), 0, 0);
  }
  return result;
}

int32_t CImageFormatRAW::CreateDoc(__ZRDoc*& doc) {
  // The document is handed out before anything can fail and is not released here on an error, so a
  // caller may receive both a document and an error code.
  doc = ZRDocCreate();
  if (!doc) return kZRAllocationErr;
  if (!mRaw) return -2;
  __ZRImageFormatOptions* options = GetOptions();
  const ZRImageDataSourceType source = options ? ZRImageFormatOptionsGetDataSourceType(options) : kZRImageDataSourceTiled;
  const int32_t askedOrientation = options ? ZRImageFormatOptionsGetOrientation(options) : 0;
  const bool addAlpha = options && ZRImageFormatOptionsGetAddTransparency(options);
  if (options) ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplLibRaw);
  // A metadata-only request returns before Develop, so the mode is set here too; Develop later
  // replaces it with the depth LibRaw really delivered.
  ZRDocSetImageMode2(doc, kZRColorSpaceRGB, 16);
  FillMetaData(doc);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  // The sidecar is read after the camera's own values are in place and before they are reconciled.
  // The orientation is worked out only after both, so that it sees the final metadata.
  if (GetFilePath()) ReadSidecarFile(GetFilePath(), doc);
  int32_t result = ReconcileMetaData(doc);
  if (result != 0) {
    ZRLogUTF8("RAW metadata reconciliation failed: (%d).\n", result);
    return result;
  }
  int32_t orientation = 1;
  int32_t thumbnailOrientation = 1;
  ZRMetaDataOrientation camera = 0;
  const bool hasCamera = meta && ZRMetaDataGetCameraOrientation(meta, &camera);
  if (meta) {
    // An orientation asked for by the caller overrides both the stored one and the camera's, for
    // picture and thumbnail alike.
    if (askedOrientation != 0) {
      orientation = thumbnailOrientation = askedOrientation;
    } else {
      ZRMetaDataOrientation stored = 0;
      ZRMetaDataGetOrientation(meta, &stored);
      orientation = stored;
      if (hasCamera) orientation = thumbnailOrientation = MetaData::AdjustOrientation90(camera, orientation);
    }
  }
  // The embedded JPEG is used as stored, so it needs its own turning; LibRaw's processing turns
  // only the developed picture.
  if ((result = ReadThumbnail(doc, thumbnailOrientation)) != 0) return result;
  if (options && ZRImageFormatOptionsGetMetaDataOnly(options)) return 0;
  result = Develop(doc, addAlpha, source);
  // The developed copy is freed before any turning, so the two large buffers need not exist
  // together, and on failure as well as success.
  if (mImage) {
    libraw_dcraw_clear_mem(mImage);
    mImage = nullptr;
  }
  if (result != 0) return result;
  // LibRaw has turned the picture by the camera's own orientation already.
  if (orientation != 1 && orientation != 0 && !(hasCamera && orientation == camera))
    result = OrientImage(doc, orientation, source);
  return result;
}

int32_t CImageFormatRAW::GetCameraListCopy(CFArrayRef& list) {
  list = nullptr;
  CFMutableArrayRef cameras = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  if (!cameras) return kZRAllocationErr;
  // LibRaw's list ends with a null pointer. A name that cannot be made into a string is left out
  // and the rest still returned.
  for (const char** name = libraw_cameraList(); name && *name; ++name) {
    if (CFStringRef text = CFStringCreateWithCString(nullptr, *name, kCFStringEncodingUTF8)) {
      CFArrayAppendValue(cameras, text);
      CFRelease(text);
    }
  }
  list = cameras;
  return 0;
}

CFStringRef CImageFormatRAW::GetLibRawVersionCopy() {
  const char* version = libraw_version();
  // The caller gets null when LibRaw gives no version text.
  return version ? CFStringCreateWithCString(nullptr, version, kCFStringEncodingASCII) : nullptr;
}
