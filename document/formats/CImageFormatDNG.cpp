/*
 * Reads and writes DNG documents through a shared library whose entry points are bound at run time
 * into one process-wide table. Making an adapter triggers the load; Open then wraps the file or
 * stream in a library handle, which CreateDoc or SaveDoc works on and Close releases. CreateDoc
 * decodes first, then takes geometry, thumbnail, metadata and sidecar, and leaves the pixels,
 * reconciliation and turning for last, so that a metadata-only read can stop early. Failures
 * travel as result codes.
 */
#include "CImageFormatDNG.h"

#include "ImageFormatRegistry.h"
#include "MetaValue.h"
#include "RuntimeLibrary.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRXmpKit/ZRDNG.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <mutex>
#include <new>

namespace {

const ImageFormatRegistration kRegisterDNG{kZRImageFormatDNG, kAnyImpl, &CImageFormatDNG::Create};

constexpr const char* kLibraryName = "libZRXmpKit.so";
constexpr uint32_t kUncalibrated = 65535;

// One pointer per library function, typed from the header's declarations. InitLibrary fills it
// through a void** as if it were an array, so it may hold nothing but function pointers, in the
// order of kNames.
struct Wrapper {
  decltype(&ZRDNGInit) init;
  decltype(&ZRDNGMergeSidecar) mergeSidecar;
  decltype(&ZRDNGOpen) open;
  decltype(&ZRDNGRead2) read2;
  decltype(&ZRDNGSave) save;
  decltype(&ZRDNGRetain) retain;
  decltype(&ZRDNGRelease) release;
  decltype(&ZRDNGGetDimensions) getDimensions;
  decltype(&ZRDNGGetPlanes) getPlanes;
  decltype(&ZRDNGGetMetadata) getMetadata;
  decltype(&ZRDNGMetadataRelease) metadataRelease;
  decltype(&ZRDNGMakeThumbnail) makeThumbnail;
  decltype(&ZRDNGCreateComposite) createComposite;
};
constexpr const char* kNames[] = {"ZRDNGInit",          "ZRDNGMergeSidecar",   "ZRDNGOpen",        "ZRDNGRead2",
                                  "ZRDNGSave",          "ZRDNGRetain",         "ZRDNGRelease",     "ZRDNGGetDimensions",
                                  "ZRDNGGetPlanes",     "ZRDNGGetMetadata",    "ZRDNGMetadataRelease",
                                  "ZRDNGMakeThumbnail", "ZRDNGCreateComposite"};
constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
// Catches a name or field added on one side only: 13 names need 13 pointer-sized slots. It cannot
// see two entries exchanged, which would bind a function under the wrong type.
static_assert(sizeof(Wrapper) == kCount * sizeof(void*), "one slot per name, in the names' order");

struct State {
  std::mutex lock;
  bool attempted = false;  // the first load's result stands
  int32_t loadResult = kZRObjectNotObtainedErr;
  Wrapper entries{};
};

State& TheState() {
  static State* const state = new State();
  return *state;
}

// Read without the lock. The entries are written once, inside InitLibrary, which the adapter's
// constructor and MergeSidecar go through first; until a load succeeds the pointers are null.
const Wrapper& Entries() { return TheState().entries; }

int32_t Logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// Calls into the wrapper: an exception escaping it becomes 1001.
template <typename Call>
int32_t Guarded(Call&& call) {
  try {
    return call();
  } catch (...) {
    return Logged(kZRUnexpectedErr);
  }
}

// The setters differ in return type, hence two overloads; the setter's address picks one. A null
// text leaves the field as it was.
void StoreText(__ZRMetaData* meta, CFStringRef text, void (*store)(__ZRMetaData*, CFStringRef)) {
  if (text) store(meta, text);
}

void StoreText(__ZRMetaData* meta, CFStringRef text, int32_t (*store)(__ZRMetaData*, CFStringRef)) {
  if (text) store(meta, text);
}

}  // namespace

CImageFormat* CImageFormatDNG::Create() { return new (std::nothrow) CImageFormatDNG(); }

// A failed load is remembered, and later calls return its code without trying again. The lock is
// held through init too, so threads making adapters initialise the library one after the other.
int32_t CImageFormatDNG::InitLibrary() {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.attempted) {
    state.attempted = true;
    // Binding goes into a local first, so a partly bound set never reaches the shared entries and
    // a null check on one pointer answers for all.
    Wrapper bound{};
    state.loadResult = runtimelibrary::Bind(kLibraryName, kNames, reinterpret_cast<void**>(&bound), kCount);
    if (state.loadResult == 0) state.entries = bound;
    else ZRLogUTF8("Failed to load ZRXmpKit! (Error: %d)\n", static_cast<int>(state.loadResult));
  }
  if (state.loadResult != 0) return state.loadResult;
  const int32_t result = state.entries.init();
  return Logged(result);
}

int32_t CImageFormatDNG::MergeSidecar(CFURLRef file, CFDataRef xmp) {
  const int32_t loaded = InitLibrary();
  if (loaded != 0) return Logged(loaded);
  return Guarded([&] { return Logged(Entries().mergeSidecar(file, xmp)); });
}

// A constructor cannot return the result; after a failed load the entries stay null and Open
// answers with kZRObjectNotObtainedErr.
CImageFormatDNG::CImageFormatDNG() { InitLibrary(); }

CImageFormatDNG::~CImageFormatDNG() {
  Close();
  if (mStream) ZRStreamRelease(mStream);
}

int32_t CImageFormatDNG::Open(CFURLRef location, CFStringRef mode) {
  __ZRStream* stream = ZRStreamCreateForFile(location, mode);
  if (!stream) return Logged(kZRAllocationErr);
  SetFilePath(location);
  const int32_t result = Open(stream);
  ZRStreamRelease(stream);
  return result;
}

int32_t CImageFormatDNG::Open(__ZRStream* stream) {
  if (!stream) return Logged(kZRBadArgumentErr);
  if (!Entries().open) return Logged(kZRObjectNotObtainedErr);
  // The old handle goes before its stream is let go. The new stream is retained before the old one
  // is released, so passing the stream already held does not destroy it.
  Close();
  ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  int32_t result = ZRStreamOpen(mStream);
  if (result != 0) return Logged(result);
  // The handle is the outcome, so the lambda returns 0 and a null handle is judged below. After an
  // exception mDNG is still null from Close.
  result = Guarded([&] {
    mDNG = Entries().open(mStream);
    return 0;
  });
  if (result != 0) return result;
  return mDNG ? 0 : Logged(kZRAllocationErr);
}

// Releases the handle before closing the stream it was opened on. The reference in mStream stays
// until the next Open or the destructor; clearing mDNG keeps a second call from releasing it
// again.
int32_t CImageFormatDNG::Close() {
  if (mDNG && Entries().release) Entries().release(mDNG);
  mDNG = nullptr;
  return mStream ? ZRStreamClose(mStream) : 0;
}

int32_t CImageFormatDNG::SaveDoc(__ZRDoc* doc) {
  if (!mDNG || !doc) return Logged(kZRBadArgumentErr);
  return Guarded([&] { return Logged(Entries().save(mDNG, doc)); });
}

// Copies the library's record into the document's metadata and colour profile. There is no early
// return, because the record's release at the end has to run after a failure too.
int32_t CImageFormatDNG::ReadMetadata(__ZRDoc* doc) {
  ZRDNGMetadata record{};
  int32_t result = Guarded([&] { return Entries().getMetadata(mDNG, &record); });
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (result == 0 && meta) {
    if (ZRMetaDataCheckOrientationValid(record.orientation)) ZRMetaDataSetOrientation(meta, record.orientation);
    StoreText(meta, record.make, &ZRMetaDataSetMake);
    StoreText(meta, record.model, &ZRMetaDataSetModel);
    if (record.artist) {
      const void* artists[] = {record.artist};
      CFArrayRef list = CFArrayCreate(nullptr, artists, 1, &kCFTypeArrayCallBacks);
      if (list) {
        ZRMetaDataSetArtists(meta, list);
        CFRelease(list);
      }
    }
    StoreText(meta, record.copyright, &ZRMetaDataSetCopyright);
    StoreText(meta, record.userComment, &ZRMetaDataSetUserComments);
    // An uncalibrated EXIF colour space is Adobe RGB (1998); any other sRGB. The record
    // names it only where the file states one.
    const ZRColorProfileStandardProfile standard =
        record.colorSpace == kUncalibrated ? kZRColorProfileAdobeRGB1998 : kZRColorProfileSRGB;
    // With 65535 the metadata and the profile both become Adobe RGB, with 1 both sRGB. With 0 the
    // metadata's colour space is left alone, yet the document still gets the sRGB profile.
    if (record.colorSpace != 0) ZRMetaDataSetColorSpace(meta, standard);
    if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(standard)) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
    ZRDateComponents captured{};
    if (record.dateTimeOriginal && metavalue::ParseExifDate(metavalue::Utf8(record.dateTimeOriginal), &captured)) {
      __ZRDate* date = nullptr;
      if (ZRDateCreate(&captured, &date) == 0) {
        ZRMetaDataSetDateTime(meta, date);
        ZRDateRelease(date);
      }
    }
    ZRMetaDataSetAperture(meta, record.aperture);
    ZRMetaDataSetShutterSpeed(meta, record.exposureTime);
    ZRMetaDataSetExposureBias(meta, record.exposureBias);
    ZRMetaDataSetFocalLength(meta, record.focalLength);
    ZRMetaDataSetISO(meta, record.iso);
    StoreText(meta, record.lensMake, &ZRMetaDataSetLensMake);
    StoreText(meta, record.lensModel, &ZRMetaDataSetLensModel);
    ZRMetaDataSetExposureProgram(meta, record.exposureProgram);
    ZRMetaDataSetMeteringMode(meta, record.meteringMode);
    ZRMetaDataSetFlash(meta, record.flash);
    ZRMetaDataSetWhiteBalance(meta, record.whiteBalance);
    // The one setter whose result counts: if it fails, ReadMetadata fails and CreateDoc with it.
    if (record.xmp) result = ZRMetaDataSetRawXMP(meta, record.xmp, kZRMetaDataParse);
  }
  Entries().metadataRelease(&record);
  return Logged(result);
}

int32_t CImageFormatDNG::CreateDoc(__ZRDoc*& doc) {
  doc = nullptr;
  if (!mDNG) return Logged(kZRBadArgumentErr);
  const Wrapper& wrapper = Entries();
  __ZRImageFormatOptions* options = GetOptions();
  // Held at +1 before the document exists, hence the release by hand if that allocation fails;
  // from then on nameHolder covers the returns.
  CFStringRef name = CreateLayerName(GetFilePath());
  bool addAlpha = false, skipThumbnail = false, metaDataOnly = false, sixteen = false;
  int32_t orientation = 0, threads = 1;
  if (options) {
    addAlpha = ZRImageFormatOptionsGetAddTransparency(options) != 0;
    orientation = ZRImageFormatOptionsGetOrientation(options);
    skipThumbnail = ZRImageFormatOptionsGetSkipThumbnail(options) >= 1;
    metaDataOnly = ZRImageFormatOptionsGetMetaDataOnly(options) != 0;
    sixteen = ZRImageFormatOptionsGetLoad16Bit(options) != 0;
    if (ZRImageFormatOptionsGetThreadCount(options) > 0) threads = ZRImageFormatOptionsGetThreadCount(options);
    ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplDNG);
  }
  const int32_t depth = sixteen ? 16 : 8;
  doc = ZRDocCreate();
  if (!doc) {
    CFRelease(name);
    return Logged(kZRAllocationErr);
  }
  if (sixteen) ZRDocSetOptions(doc, static_cast<ZRDocOption>(2));
  const ZRCFRef<CFStringRef> nameHolder(name);
  if (__ZRProgress* progress = GetProgress()) {
    if (CFStringRef title = ZRLocaleGetString(CFSTR("Parsing DNG"))) ZRProgressDoProgressBeginStage(progress, 0, title, 0);
  }
  int32_t result = Guarded([&] { return wrapper.read2(mDNG, 0, threads, GetProgress()); });
  if (result != 0) return Logged(result);
  ZRRect rect{};
  wrapper.getDimensions(mDNG, &rect);
  if (rect.width <= 0 || rect.height <= 0) return Logged(kZRInvalidDataErr);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  const ZRSize size{rect.width, rect.height};
  if (meta) ZRMetaDataSetDimensions(meta, &size);
  ZRDocSetBounds(doc, rect);
  ZRDocSetFilterRect(doc, rect);
  const int32_t planes = wrapper.getPlanes(mDNG);
  // Three planes give RGB, one gives gray; a count such as 4 gives kZRColorSpaceNone and the read
  // goes on.
  const ZRColorSpaceType space = planes == 3 ? kZRColorSpaceRGB : planes == 1 ? kZRColorSpaceGray : kZRColorSpaceNone;
  ZRDocSetImageMode2(doc, space, depth);
  ZRDocSetImageFormat(doc, kZRImageFormatRaw);
  if (!skipThumbnail) {
    __ZRImage* thumbnail = nullptr;
    result = Guarded([&] { return wrapper.makeThumbnail(mDNG, &thumbnail); });
    if (result != 0) return Logged(result);
    if (thumbnail) {
      ZRDocSetThumbnail(doc, thumbnail);
      ZRImageRelease(thumbnail);
    }
  }
  result = ReadMetadata(doc);
  if (result != 0) return result;
  if (GetFilePath()) {
    result = ReadSidecarFile(GetFilePath(), doc);
    if (result != 0) return Logged(result);
  }
  // The document now has its size, mode, metadata and any thumbnail, but no layer. Reconciliation
  // and turning are skipped on this path.
  if (metaDataOnly) return 0;
  __ZRImage* composite = nullptr;
  result = Guarded([&] { return wrapper.createComposite(mDNG, depth, addAlpha, &composite); });
  if (result != 0) return Logged(result);
  if (!composite) return Logged(kZRObjectNotObtainedErr);
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, rect, true, addAlpha ? 1 : 0, 0, -1);
  if (!layer) {
    // A read that cannot hold its pixels fails instead of handing out a document
    // without a layer.
    ZRImageRelease(composite);
    return Logged(kZRAllocationErr);
  }
  ZRLayerSetImage(layer, composite);
  // Asked of the composite, since added alpha may change the count taken earlier; this has to come
  // before the release below.
  if (addAlpha) ZRDocSetImagePlanes(doc, ZRImageGetNumPlanes(composite));
  ZRImageRelease(composite);
  result = ReconcileMetaData(doc);
  if (result != 0) return Logged(result);
  // An orientation in the options wins: with option 3 and stored 6, code 3 is used; with option 0
  // the stored 6 is. The stored value is read this late because the sidecar and reconciliation may
  // have changed it.
  if (orientation == 0 && meta) {
    ZRMetaDataOrientation stored = 0;
    if (ZRMetaDataGetOrientation(meta, &stored)) orientation = stored;
  }
  const ZRImageDataSourceType source = options ? ZRImageFormatOptionsGetDataSourceType(options) : kZRImageDataSourceTiled;
  if (orientation != 0) return Logged(OrientImage(doc, orientation, source));
  return 0;
}
