/*
 * Turns a camera raw file into a document that carries its embedded previews and metadata. Extract
 * opens the file, gathers picture sources, size and metadata in a Found and a MetaData record,
 * first from the TIFF directories and then, where needed, from LibRaw. A sidecar may add to the
 * record before it is reconciled. BuildDoc then sets up the document from the record, and
 * AddPreviews picks, decodes and turns a source for each wanted preview. Found's ordering,
 * smallest source first, links the gathering half to the choosing half.
 */
#include "RawPreviews.h"

#include "DocRefs.h"
#include "LibRawPreview.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaDataImageCodec.h"
#include "MetaValue.h"
#include "StreamBytes.h"
#include "TiffMetaData.h"
#include "TiffPreviews.h"
#include "XmpPacket.h"
#include "XmpSidecar.h"

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace rawpreview {

namespace {

const char* const kExtensions[] = {"nef", "nrw", "cr2", "crw", "arw", "raf", "rw2",
                                   "orf", "srw", "pef", "dng", "rwl", "mrw"};

// The size a thumbnail is made to fit.
constexpr ZRSize kThumbnailFit{160, 120};

// Gives the empty string for a null URL and for a path that cannot be represented in PATH_MAX
// bytes; Extract turns that into kZRBadArgumentErr.
std::string PathOf(CFURLRef url) {
  char buffer[PATH_MAX];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)))
    return std::string();
  return buffer;
}

std::string LowerExtension(CFURLRef location) {
  const std::string path = PathOf(location);
  // The dot counts only when it belongs to the last path component: in "/a.b/photo" the last dot
  // (2) lies before the last slash (4), so there is no extension, while "/a.b/photo.NEF" gives
  // "nef".
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string extension = path.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, so a plain char holding a
  // non-ASCII byte has to pass through unsigned char first.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// One picture the file holds: a byte range of the file, JPEG bytes in memory, or an RGB
// bitmap.
struct Source {
  // The kind decides which fields Decode reads: a FileRange is fetched from the stream by offset
  // and length at decoding time, while Jpeg and Bitmap sources carry their data in `bytes`. Width
  // and height are needed for each kind, since Choose compares them.
  enum class Kind { FileRange, Jpeg, Bitmap } kind = Kind::FileRange;
  uint64_t offset = 0, length = 0;
  std::vector<uint8_t> bytes;
  int32_t width = 0, height = 0;
  int64_t Pixels() const { return static_cast<int64_t>(width) * height; }
};

struct Found {
  // AddPreviews relies on this order: front() serves the thumbnail, back() the full size, and
  // Choose stops at the first source that is large enough.
  std::vector<Source> sources;  // smallest first
  ZRSize rawSize{0, 0};
};

// What the request asks for.
struct Wants {
  bool thumbnail = false, intermediate = false, full = false;
};

// Maps the request's bits to the three previews, with the metadata-only forms overriding the rest.
// For example 0x001 wants all three, 0x00C the thumbnail and the intermediate one, and 0x101 none.
Wants WantsOf(const Request& request) {
  const int32_t types = request.previewTypes;
  Wants wants;
  const int32_t pair = kPreviewMetaDataPair | kPreviewEmbeddedOnly;
  // Both bits of the pair must be set: 0x042 means metadata only, whereas 0x040 alone does not
  // stop previews from being made.
  const bool metaOnly = (types & kPreviewMetaDataOnly) || (types & pair) == pair;
  if (metaOnly) return wants;
  const bool all = types & kPreviewIntermediate;
  wants.thumbnail = !request.skipThumbnail && (all || (types & kPreviewThumbnail));
  wants.intermediate = all || (types & kPreviewRequestedSize);
  wants.full = all || (types & kPreviewFullSize);
  return wants;
}

// ---- Reading the file ------------------------------------------------------------------------

// The TIFF walk: metadata, the file's own XMP packet, previews and the raw size.
int32_t ReadTiff(TiffDoc& doc, StreamBytes& file, MetaData& meta, Found* found) {
  // A failure to load the directories ends the walk, unlike the XMP packet and the bitmap previews
  // below, whose failures only leave that item out.
  int32_t result = tiffmeta::Load(meta, doc, kZRMetaDataNameSpaceTIFF);
  if (result != 0) return result;
  if (const TiffIFDEntry* xmp = doc.GetIFD(0)->GetEntry(exiftags::kTagXmp)) {
    std::vector<uint8_t> bytes;
    if (doc.ReadValue(*xmp, xmppacket::kMaxPacketSize, &bytes) == 0) {
      ZRCFRef<CFDataRef> packet(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
      // A packet that does not parse is left out; the directories still describe the photo.
      if (packet.get() && xmppacket::Parse(meta, packet.get(), true) == 0) meta.SetRawXMP(packet.get());
    }
  }
  for (const tiffpreviews::Candidate& candidate : tiffpreviews::Find(doc, file)) {
    Source source;
    if (candidate.IsBitmap()) {
      // Uncompressed previews are small: read now, no decoder needed.
      if (!tiffpreviews::ReadBitmap(file, candidate, &source.bytes)) continue;
      source.kind = Source::Kind::Bitmap;
    }
    // JPEG candidates keep the default kind FileRange: only their position is noted, and the bytes
    // are read if Decode picks that source.
    source.offset = candidate.offset;
    source.length = candidate.length;
    source.width = candidate.info.width;
    source.height = candidate.info.height;
    found->sources.push_back(std::move(source));
  }
  found->rawSize = tiffpreviews::RawSize(doc);
  return 0;
}

ZRRational Rational(float value) { return ZRUtilsFloatToRational(value); }

// LibRaw's identification into the record, as the LibRaw reader fills it.
void FillFromLibRaw(const librawpreview::Result& raw, MetaData& meta) {
  // Each value is set only when LibRaw reported one, so an empty string or a zero leaves what the
  // record already holds.
  if (!raw.make.empty()) {
    ZRCFRef<CFStringRef> make(metavalue::CreateString(raw.make));
    if (make.get()) ZRMetaDataSetMake(&meta, make.get());
  }
  if (!raw.model.empty()) {
    ZRCFRef<CFStringRef> model(metavalue::CreateString(raw.model));
    if (model.get()) ZRMetaDataSetModel(&meta, model.get());
  }
  if (!raw.lens.empty()) {
    ZRCFRef<CFStringRef> lens(metavalue::CreateString(raw.lens));
    if (lens.get()) ZRMetaDataSetLensModel(&meta, lens.get());
  }
  if (!raw.lensMake.empty()) {
    ZRCFRef<CFStringRef> lensMake(metavalue::CreateString(raw.lensMake));
    if (lensMake.get()) ZRMetaDataSetLensMake(&meta, lensMake.get());
  }
  // The upper bound keeps the float within uint32_t, whose largest value is 4294967295; converting
  // a larger float would be undefined. A NaN fails both comparisons and is skipped as well.
  if (raw.iso > 0 && raw.iso < 4.0e9f) ZRMetaDataSetISO(&meta, static_cast<uint32_t>(raw.iso));
  if (raw.aperture > 0) ZRMetaDataSetAperture(&meta, Rational(raw.aperture));
  if (raw.focalLength > 0) ZRMetaDataSetFocalLength(&meta, Rational(raw.focalLength));
  if (raw.shutter > 0) ZRMetaDataSetShutterSpeed(&meta, ZRUtilsGetRationalForCameraExposureTime(raw.shutter));
  if (raw.timestamp > 0) {
    __ZRDate* date = nullptr;
    if (librawpreview::CreateCaptureDate(raw.timestamp, &date) == 0) {
      ZRMetaDataSetDateTime(&meta, date);
      ZRDateRelease(date);
    }
  }
  // LibRaw's flip: 3 half round, 5 a quarter anticlockwise, 6 a quarter clockwise.
  const int32_t orientation = raw.flip == 3 ? 3 : raw.flip == 5 ? 8 : raw.flip == 6 ? 6 : 1;
  ZRMetaDataSetCameraOrientation(&meta, orientation);
  // An orientation already in the record wins, for instance one the directory walk loaded;
  // LibRaw's is only the fallback. The camera orientation above is set either way.
  ZRMetaDataOrientation held = 0;
  if (!ZRMetaDataGetOrientation(&meta, &held)) ZRMetaDataSetOrientation(&meta, orientation);
}

// LibRaw's reading of the file. With `identify` its identification goes into the record;
// without (the walk read the file's directories already) only what they may lack: the ISO
// speed of a camera that kept it in its maker notes only. Either way the size is LibRaw's, the picture's size
// after the sensor's masked borders are cropped (the directories give the sensor's), as the
// raw engine develops it.
int32_t ReadLibRaw(const std::string& path, bool wantPreview, bool identify, MetaData& meta, Found* found) {
  // Callers ask for the preview only while found->sources is empty, so the one source added here
  // at most cannot upset the smallest-first order.
  librawpreview::Result raw;
  const int32_t result = librawpreview::Read(path, wantPreview, &raw);
  if (result != 0) return result;
  if (identify) {
    FillFromLibRaw(raw, meta);
  } else if (raw.iso > 0 && raw.iso < 4.0e9f) {
    // A fallback: taken only where no block of the file names the speed.
    ZRCFRef<CFMutableDictionaryRef> speed(ZRUtilsCFDictionaryCreateMutable2());
    // The speed is stored as a whole number; the cast drops any fraction.
    ZRCFRef<CFNumberRef> number(metavalue::CreateNumber(static_cast<int64_t>(raw.iso)));
    if (!speed.get() || !number.get()) return kZRAllocationErr;
    CFDictionarySetValue(speed.get(), metafields::Key(metafields::kMakerNoteISO), number.get());
    meta.Load(kZRMetaDataNameSpaceEXIF, speed.get());
  }
  // Overrides the size from the directories, but only with a complete one; if either side is
  // missing, the earlier size stays.
  if (raw.width > 0 && raw.height > 0) found->rawSize = ZRSize{raw.width, raw.height};
  Source source;
  // A JPEG takes precedence over the RGB bitmap. If the probe rejects it, no source is added and
  // the bitmap is not tried, yet the reading still succeeds, because the metadata and size remain
  // useful.
  if (!raw.jpeg.empty()) {
    jpegprobe::Info info;
    if (jpegprobe::ProbeBytes(raw.jpeg.data(), raw.jpeg.size(), &info) && info.decodable) {
      source.kind = Source::Kind::Jpeg;
      source.bytes = std::move(raw.jpeg);
      // The size comes from the JPEG's own header as probed, so that Choose compares the
      // dimensions of the picture that will be decoded.
      source.width = info.width;
      source.height = info.height;
      found->sources.push_back(std::move(source));
    }
  } else if (!raw.rgb.empty()) {
    source.kind = Source::Kind::Bitmap;
    source.bytes = std::move(raw.rgb);
    source.width = raw.bitmapWidth;
    source.height = raw.bitmapHeight;
    found->sources.push_back(std::move(source));
  }
  return 0;
}

// ---- Making the document ---------------------------------------------------------------------

int32_t Decode(const Source& source, StreamBytes* file, ZRSize fit, __ZRImage** image) {
  *image = nullptr;
  // Bitmaps are already decoded: they need neither the codec nor the stream, and `fit` does not
  // apply, so they come out at full size. If the write fails, *image stays set along with the
  // error, and Place releases it.
  if (source.kind == Source::Kind::Bitmap) {
    int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, source.width, source.height}, 8, 3, 2, 0,
                                              kZRImageDataSourceMemory, image);
    if (result == 0)
      result = ZRImageWrite(*image, ZRRect{0, 0, source.width, source.height}, 0, -1, source.bytes.data(), 0);
    return result;
  }
  const MetaDataImageCodec codec = MetaDataGetImageCodec();
  if (!codec.decode) return kZRObjectNotObtainedErr;
  std::vector<uint8_t> read;
  // Points at the in-memory JPEG or at the range read below, so that JPEG bytes held by the source
  // are not copied a second time.
  const std::vector<uint8_t>* bytes = &source.bytes;
  if (source.kind == Source::Kind::FileRange) {
    // Reports the stream's own error where there is one. A missing stream, or a failure without a
    // code, becomes kZRInvalidDataErr.
    if (!file || !file->Read(source.offset, source.length, &read))
      return file && file->LastResult() != 0 ? file->LastResult() : kZRInvalidDataErr;
    bytes = &read;
  }
  ZRCFRef<CFDataRef> jpeg(CFDataCreate(nullptr, bytes->data(), static_cast<CFIndex>(bytes->size())));
  if (!jpeg.get()) return kZRAllocationErr;
  return codec.decode(jpeg.get(), fit, image);
}

// The image turned upright (+1): a new image for the turns, the image itself otherwise.
int32_t Upright(__ZRImage* image, int32_t orientation, __ZRImage** out) {
  *out = nullptr;
  switch (orientation) {
    case 3: return ZRImageRotate180(image, kZRImageDataSourceMemory, out);
    case 6: return ZRImageRotate90CW(image, kZRImageDataSourceMemory, out);
    case 8: return ZRImageRotate90CCW(image, kZRImageDataSourceMemory, out);
    default:
      // The extra reference makes both outcomes alike for Place: *out carries a reference of its
      // own, and the decoded image can be released whether or not it was turned. Values other than
      // 3, 6 and 8 leave the picture as it is.
      ZRImageRetain(image);
      *out = image;
      return 0;
  }
}

// The smallest source covering `fit` in both directions (either way round), else the largest.
const Source* Choose(const std::vector<Source>& sources, ZRSize fit) {
  if (sources.empty()) return nullptr;
  // With no requested size there is nothing to cover, so the largest source is taken.
  if (fit.width <= 0 || fit.height <= 0) return &sources.back();
  // Long side is compared with long side and short with short, so a portrait request can match a
  // landscape source. With sources of 160x120, 1620x1080 and 6000x4000, a fit of 1000x1500 gives
  // 1500 and 1000 and picks 1620x1080; a fit of 2000x2000 needs 6000x4000.
  const int32_t longFit = std::max(fit.width, fit.height), shortFit = std::min(fit.width, fit.height);
  for (const Source& source : sources)
    if (std::max(source.width, source.height) >= longFit && std::min(source.width, source.height) >= shortFit)
      return &source;
  return &sources.back();
}

// Decodes one source and turns it upright. On success the caller owns the image in *out; on
// failure *out is null and nothing is left to release. `source` must not be null, which holds
// because AddPreviews returns early when there are no sources.
int32_t Place(const Source* source, StreamBytes* file, ZRSize fit, int32_t orientation, __ZRImage** out) {
  *out = nullptr;
  __ZRImage* decoded = nullptr;
  int32_t result = Decode(*source, file, fit, &decoded);
  if (result == 0 && decoded) result = Upright(decoded, orientation, out);
  // Runs after a failure too, since Decode can return an error together with an image it had
  // already created.
  if (decoded) ZRImageRelease(decoded);
  if (result != 0 && *out) {
    ZRImageRelease(*out);
    *out = nullptr;
  }
  return result;
}

int32_t AddPreviews(__ZRDoc* doc, const Found& found, StreamBytes* file, const Request& request, int32_t orientation) {
  const Wants wants = WantsOf(request);
  // A file without pictures is not an error: the document is still made, with its metadata and
  // bounds only.
  if (found.sources.empty() || !(wants.thumbnail || wants.intermediate || wants.full)) return 0;
  // The codec is checked before any work, so its absence is logged once for the request. Bitmaps
  // do without it, so the request fails only if at least one source is a JPEG, even when a bitmap
  // would have been the one chosen.
  if (!MetaDataGetImageCodec().decode) {
    bool onlyBitmaps = true;
    for (const Source& source : found.sources) onlyBitmaps = onlyBitmaps && source.kind == Source::Kind::Bitmap;
    if (!onlyBitmaps) {
      ZR_LOG_EVENT(kZRObjectNotObtainedErr);
      return kZRObjectNotObtainedErr;
    }
  }
  __ZRImage* image = nullptr;
  int32_t result = 0;
  // The three steps run in turn and stop at the first error, which BuildDoc passes on; a document
  // with only some of the wanted previews is not returned. After each step the local image
  // reference is released.
  if (wants.thumbnail && (result = Place(&found.sources.front(), file, kThumbnailFit, orientation, &image)) == 0) {
    ZRDocSetThumbnail(doc, image);
    ZRImageRelease(image);
  }
  const bool sized = request.requestedSize.width > 0 && request.requestedSize.height > 0;
  if (result == 0 && wants.intermediate) {
    // A size with only one positive side counts as none; {0, 0} makes Choose take the largest
    // source and is also passed on to the decoder as the fit.
    const ZRSize fit = sized ? request.requestedSize : ZRSize{0, 0};
    if ((result = Place(Choose(found.sources, fit), file, fit, orientation, &image)) == 0) {
      ZRDocSetIntermediatePreview(doc, image);
      ZRImageRelease(image);
    }
  }
  if (result == 0 && wants.full) {
    if ((result = Place(&found.sources.back(), file, ZRSize{0, 0}, orientation, &image)) == 0) {
      ZRDocSetFullSizePreview(doc, image);
      ZRImageRelease(image);
    }
  }
  return result;
}

// The document around what was found. `meta` already holds the file's metadata.
int32_t BuildDoc(MetaData& meta, const Found& found, StreamBytes* file, const Request& request, CFURLRef location,
                 bool dng, __ZRDoc** out) {
  ZRMetaDataOrientation orientation = 1;
  if (!ZRMetaDataGetOrientation(&meta, &orientation)) orientation = 1;

  // Without a raw size the largest source stands in for it, so the record and the bounds still get
  // dimensions when a preview was found.
  ZRSize size = found.rawSize;
  if ((size.width <= 0 || size.height <= 0) && !found.sources.empty())
    size = ZRSize{found.sources.back().width, found.sources.back().height};
  if (size.width > 0 && size.height > 0) ZRMetaDataSetDimensions(&meta, &size);
  // Orientations 6 and 8 are quarter turns, so the bounds swap their sides while the record keeps
  // the stored size. A 6000x4000 raw with orientation 6 gets bounds of 4000x6000, matching the
  // previews that Upright turns.
  const bool turned = orientation == 6 || orientation == 8;

  // Holds the new document until release() hands it to the caller; an error return before that
  // drops it and leaves *out null.
  ZRHeld<__ZRDoc, ZRDocRelease> doc(ZRDocCreate());
  if (!doc) return kZRAllocationErr;
  ZRDocSetImageFormat(doc.get(), dng ? kZRImageFormatDNG : kZRImageFormatRaw);
  ZRDocSetImageMode2(doc.get(), 2, 8);
  // ExtractFromStream has no file and passes null, so its document gets no path here.
  if (location) ZRDocSetPath(doc.get(), location);
  ZRDocSetBounds(doc.get(), ZRRect{0, 0, turned ? size.height : size.width, turned ? size.width : size.height});
  ZRDocSetMetaData(doc.get(), &meta);

  // Previews are rendered in sRGB unless the camera says Adobe RGB.
  int64_t exifSpace = 0;
  // A missing value and one other than 1 or 2 both lead to the sRGB profile, but `stated` keeps
  // them from being recorded as sRGB. A ColorSpace of 65535, for instance, gets the profile and no
  // entry in the record.
  const bool stated = metavalue::GetInteger(meta.GetValue(kZRMetaDataNameSpaceEXIF, CFSTR("ColorSpace")), &exifSpace);
  const bool adobe = stated && exifSpace == 2;
  const ZRColorProfileStandardProfile code = adobe ? kZRColorProfileAdobeRGB1998 : kZRColorProfileSRGB;
  if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(code)) {
    ZRDocSetColorProfile(doc.get(), profile);
    ZRColorProfileRelease(profile);
  }
  // The record names the colour space the file states (sRGB or Adobe RGB), not the one the
  // previews are rendered in: none where the file names none or one no standard space is.
  if (stated && (exifSpace == 1 || exifSpace == 2)) ZRMetaDataSetColorSpace(&meta, static_cast<uint32_t>(code));

  const int32_t result = AddPreviews(doc.get(), found, file, request, orientation);
  if (result != 0) return result;
  *out = doc.release();
  return 0;
}

// Takes an extra reference on a caller's record, so the scoped holder gives up its own and not the
// caller's. Without one a new record is made; creation can fail, so callers test the result.
docref::ScopedCore<MetaData> Record(__ZRMetaData* meta) {
  if (meta) {
    meta->AddRef();
    return docref::ScopedCore<MetaData>(meta);
  }
  return docref::ScopedCore<MetaData>(ZRMetaDataCreate());
}

void ReleaseStream(__ZRStream* stream) { ZRStreamRelease(stream); }

// Reports a finished step. A result other than 0 makes Extract stop and return it; without a
// progress object the work is never interrupted.
int32_t Cancelled(__ZRProgress* progress, int32_t step) {
  return progress ? ZRProgressDoProgressUpdateStage(progress, step) : 0;
}

}  // namespace

bool IsSupported(CFURLRef location) {
  if (!location) return false;
  const std::string extension = LowerExtension(location);
  if (extension.empty()) return false;
  // A substring match, so a longer extension that contains a known one, such as "nefx", is
  // accepted too.
  for (const char* raw : kExtensions)
    if (extension.find(raw) != std::string::npos) return true;
  return false;
}

int32_t Extract(CFURLRef location, const Request& request, __ZRProgress* progress, __ZRMetaData* meta,
                __ZRDoc** doc) {
  *doc = nullptr;
  const std::string path = PathOf(location);
  if (path.empty()) return kZRBadArgumentErr;
  docref::ScopedCore<MetaData> record(Record(meta));
  if (!record) return kZRAllocationErr;

  __ZRStream* stream = ZRStreamCreateForFile(location, CFSTR("re"));
  if (!stream) return kZRAllocationErr;
  // Declared before `file` and `tiff`, which use the stream, so it is destroyed after them; early
  // returns also let go of the stream through it.
  ZRHeld<__ZRStream, ReleaseStream> held(stream);
  int32_t result = ZRStreamOpen(stream);
  if (result != 0) return result;

  Found found;
  StreamBytes file(stream);
  docref::ScopedCore<TiffDoc> tiff(new (std::nothrow) TiffDoc());
  if (!tiff) return kZRAllocationErr;
  tiff->SetStream(stream);
  // A file that is not TIFF is no error yet, since LibRaw may know it. Once the structure has been
  // read, however, a failing walk ends the extraction.
  const bool isTiff = tiff->Read() == 0;
  if (isTiff && (result = ReadTiff(*tiff.get(), file, *record.get(), &found)) != 0) return result;
  if ((result = Cancelled(progress, 1)) != 0) return result;

  // LibRaw where the structure is not TIFF, or where the walk found no preview; its
  // identification also fills in a size the directories did not give.
  const Wants wants = WantsOf(request);
  const bool previewWanted = wants.thumbnail || wants.intermediate || wants.full;
  const bool dng = LowerExtension(location) == "dng";
  // A RAF that does not read as TIFF is identified by LibRaw. A NEF with previews and a size is
  // not, but LibRaw still reads it for its size and ISO. A DNG with both skips LibRaw altogether.
  const bool identify = !isTiff || (found.sources.empty() && previewWanted) || found.rawSize.width == 0;
  // Other raws than DNG (whose directories name the crop it is shown at) take LibRaw's size.
  if (identify || !dng) {
    const int32_t raw = ReadLibRaw(path, previewWanted && found.sources.empty(), identify, *record.get(), &found);
    // For a TIFF structure LibRaw only supplements the walk, so its failure is ignored. Otherwise
    // it was the sole reader: kZRObjectNotObtainedErr is passed through and other failures become
    // kZRInvalidDataErr.
    if (!isTiff && raw != 0) return raw == kZRObjectNotObtainedErr ? raw : kZRInvalidDataErr;
  }
  if ((result = Cancelled(progress, 2)) != 0) return result;

  if (!(request.previewTypes & kPreviewSkipSidecar)) {
    bool read = false;
    const int32_t sidecar = xmpsidecar::Read(*record.get(), xmpsidecar::SidecarPath(location), &read);
    if (sidecar != 0) ZR_LOG_EVENT(sidecar);  // a broken sidecar does not hide the previews
  }
  // Comes after the directories, LibRaw and the sidecar have filled the record, and before
  // BuildDoc reads the orientation and colour space from it.
  if ((result = record->Reconcile()) != 0) return result;
  result = BuildDoc(*record.get(), found, &file, request, location, dng, doc);
  // A cancellation can still arrive after the document is complete; it is then released below, so
  // that an error never comes with a document.
  if (result == 0) result = Cancelled(progress, 3);
  if (result != 0 && *doc) {
    ZRDocRelease(*doc);
    *doc = nullptr;
  }
  return result;
}

int32_t ExtractFromStream(__ZRStream* stream, const Request& request, __ZRMetaData* meta, __ZRDoc** doc) {
  *doc = nullptr;
  docref::ScopedCore<MetaData> record(Record(meta));
  docref::ScopedCore<TiffDoc> tiff(new (std::nothrow) TiffDoc());
  if (!record || !tiff) return kZRAllocationErr;
  // The stream is expected to be open already: unlike Extract, this neither opens nor releases it.
  tiff->SetStream(stream);
  int32_t result = tiff->Read();
  // With no LibRaw to fall back on, a stream that is not TIFF fails here with the reader's own
  // code.
  if (result != 0) return result;
  Found found;
  StreamBytes file(stream);
  if ((result = ReadTiff(*tiff.get(), file, *record.get(), &found)) != 0) return result;
  if ((result = record->Reconcile()) != 0) return result;
  // No location means no path and no extension to judge by, so the format is set to raw and not
  // DNG, whatever the stream holds.
  return BuildDoc(*record.get(), found, &file, request, nullptr, false, doc);
}

}  // namespace rawpreview

bool isFormatSupportedForPreviewExtraction(CFURLRef location) { return rawpreview::IsSupported(location); }

int32_t extractPreviews(CFURLRef location, __ZRImageFormatOptions* options, __ZRProgress* progress,
                        __ZRMetaData* meta, __ZRDoc** doc) {
  // Cleared before the arguments are checked, so the caller sees null after a rejected call too.
  if (doc) *doc = nullptr;
  if (!location || !options || !doc) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  rawpreview::Request request;
  request.previewTypes = ZRImageFormatOptionsGetPreviewTypes(options);
  request.requestedSize = ZRImageFormatOptionsGetRequestedPreviewSize(options);
  request.skipThumbnail = ZRImageFormatOptionsGetSkipThumbnail(options) > 0;
  // The request's copy was taken before this bit is added. Read afterwards, a plain 0x002 would
  // become 0x042, which WantsOf takes as metadata only.
  ZRImageFormatOptionsSetPreviewTypes(options, request.previewTypes | rawpreview::kPreviewEmbeddedOnly);
  return rawpreview::Extract(location, request, progress, meta, doc);
}
