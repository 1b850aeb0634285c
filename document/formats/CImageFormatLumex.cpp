/*
 * Reads camera raw files through the ZRLumex engine and lends the engine's services to the format
 * registry and the raw-data class. A read runs Open, which loads the engine, then CreateDoc, which
 * prepares metadata and a ProPhoto profile and lets CreateGPUDoc or CreateDevelopedDoc supply the
 * pixels. The free functions in the unnamed namespace turn pointer arguments into the references
 * the static methods take, and a start-up initialiser installs them. Entry points come from
 * lumexlibrary::Get() and are tested for null before use, and the decoding calls go through
 * Guarded.
 */
#include "CImageFormatLumex.h"

#include "CImageDocRawData.h"
#include "CImageFormatLensData.h"
#include "ImageFormatRegistry.h"
#include "LumexLibrary.h"
#include "TiffDoc.h"
#include "TiffPreviews.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRLumex/ZRLumex.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <new>

namespace {

const ImageFormatRegistration kRegisterLumex{kZRImageFormatRaw, kZRImageFormatImplLumex, &CImageFormatLumex::Create};

// The colour space code of a document holding undeveloped raw data.
constexpr ZRColorSpaceType kRawColorSpace = 9;

// Hands its argument back unchanged, so a failure can be logged inside the return statement that
// reports it. A cancel by the user is an answer, not a fault, and leaves no entry.
int32_t Logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// An engine result: 0, 1007 and 1068 pass without a log entry, the others are logged.
int32_t EngineResult(int32_t result) {
  // Giving up is how the engine passes a file on to another reader, so it is kept out of the log;
  // the code itself still reaches the caller.
  if (result != kZRRawEngineGaveUpErr) Logged(result);
  return result;
}

// A plain function with the exact signature ZRHeld takes as its template argument.
void ReleaseFileStream(__ZRStream* stream) { ZRStreamRelease(stream); }

// A TIFF-structured raw whose directory names pixels past the end of the file was cut
// short: the engine would develop what it could read and leave the rest black without a
// word. 1006 for such a file; a file of another structure is the engine's to judge.
int32_t PixelsInside(CFURLRef file) {
  // Without a file there is nothing to measure, and 0 lets the caller go on to its next step.
  if (!file) return 0;
  __ZRStream* stream = ZRStreamCreateForFile(file, CFSTR("re"));
  if (!stream) return Logged(kZRAllocationErr);
  // From here on each return path drops the stream through this holder.
  ZRHeld<__ZRStream, ReleaseFileStream> held(stream);
  if (ZRStreamOpen(stream) != 0) return 0;  // the engine reports a file it cannot open
  TiffDoc* tiff = new (std::nothrow) TiffDoc();
  if (!tiff) return Logged(kZRAllocationErr);
  tiff->SetStream(stream);
  // A non-zero Read means the file could not be read as a TIFF; the test then stops there and the
  // file passes. RawPixelsInside therefore runs only on a directory that was read.
  const bool inside = tiff->Read() != 0 || tiffpreviews::RawPixelsInside(*tiff);
  // The TIFF reader goes before the stream it was given, which the holder releases at the end of
  // the scope.
  tiff->Release();
  return inside ? 0 : Logged(kZRInvalidDataErr);
}

// Calls into the engine: memory running out inside it becomes 1002.
template <typename Call>
int32_t Guarded(Call&& call) {
  // Only std::bad_alloc is turned into a result; an exception of another type passes through to
  // the caller.
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return Logged(kZRAllocationErr);
  }
}

// The static methods that may be called before a reader has been opened start here, so the engine
// is loaded on first need. A failed load is logged for each call that meets it.
int32_t Load() {
  const int32_t result = lumexlibrary::Load();
  return result == 0 ? 0 : Logged(result);
}

ZRLumexLensData LensOf(CImageFormatLensData* lens) {
  // The record starts zeroed, so a field the call below does not fill reads as null or 0.
  ZRLumexLensData data{};
  ZRImageFormatGetLensCorrectionData2(lens, &data.cameraMake, &data.cameraModel, &data.lensMake, &data.lensModel,
                                      &data.first, &data.second, &data.third);
  return data;
}

// ---- The services the framework and the raw-development data ask for --------------------------

int32_t SupportedByFile(CFURLRef file, bool* supported) {
  // The method behind this takes a reference, so a null pointer has to be refused before it is
  // dereferenced.
  if (!supported) return Logged(kZRBadArgumentErr);
  return CImageFormatLumex::IsCameraSupported(file, *supported);
}

int32_t SupportedByName(CFStringRef make, CFStringRef model, bool* supported) {
  if (!supported) return Logged(kZRBadArgumentErr);
  return CImageFormatLumex::IsCameraSupported(make, model, *supported);
}

// Unpacks the options record for BuildProxy3 and wraps the engine's record in a CImageDocRawData
// for the caller. Both outputs are cleared first. Without options the engine gets no parameters,
// no lens and no reference image.
int32_t BuildProxy(CFURLRef location, int32_t threads, __ZRImageFormatOptions* options, __ZRProgress* progress,
                   ZRSize size, __ZRImage** image, CImageDocRawData** rawData) {
  if (!image || !rawData) return Logged(kZRBadArgumentErr);
  *image = nullptr;
  *rawData = nullptr;
  const auto* parameters = static_cast<const ZRRAWPARAMETERS*>(options ? ZRImageFormatOptionsGetRawParams(options) : nullptr);
  CImageFormatLensData* lens = options ? ZRImageFormatOptionsGetLensCorrectionData(options) : nullptr;
  __ZRImage* reference = options ? ZRImageFormatOptionsGetRefImage(options) : nullptr;
  // The strings and values stay in this local for the whole engine call. Without a lens a null
  // pointer is passed below instead of the zeroed record, which keeps "no lens" apart from "all
  // values 0".
  const ZRLumexLensData lensData = lens ? LensOf(lens) : ZRLumexLensData{};
  ZRLumexData* data = nullptr;
  const int32_t result = CImageFormatLumex::BuildProxy3(location, threads, lens ? &lensData : nullptr, parameters,
                                                        reference, progress, size, *image, data);
  // Success without a record is a valid outcome: the caller then gets the image alone and a null
  // rawData.
  if (result != 0 || !data) return result;
  *rawData = ZRDocRawDataCreate(data);
  // No wrapper took the record, so it is still ours to release. The image goes too, so that a
  // failure leaves both outputs null.
  if (!*rawData) {
    CImageFormatLumex::ReleaseGPUData(data);
    ZRImageRelease(*image);
    *image = nullptr;
    return Logged(kZRAllocationErr);
  }
  return 0;
}

// Develops a proxy again from raw data kept by an earlier call, with new parameters and without
// going back to the file.
int32_t ProxyFromData(CImageDocRawData* rawData, int32_t threads, const ZRDocRawParameters* parameters,
                      __ZRProgress* progress, __ZRImage** proxy) {
  if (!proxy) return Logged(kZRBadArgumentErr);
  *proxy = nullptr;
  ZRLumexData* data = nullptr;
  int32_t result = ZRDocRawDataGetLumexData(rawData, &data);
  if (result != 0) return result;
  // The caller's record and the engine's have the same fields in the same order; what the
  // caller does not give stays zero.
  ZRRAWPARAMETERS engine{};
  // With null parameters the engine still receives a record, with all its fields zero, and not a
  // null pointer.
  if (parameters) {
    engine.exposure = parameters->exposure;
    for (int index = 0; index < 4; ++index) engine.whiteBalance[index] = parameters->whiteBalance[index];
    engine.highlightMode = parameters->highlightMode;
  }
  __ZRImage* made = nullptr;
  result = CImageFormatLumex::BuildProxyFromData(data, threads, &engine, progress, made);
  *proxy = made;
  return result;
}

void SetConfig(CFURLRef cameras, CFURLRef cameraSpec) { CImageFormatLumex::SetConfigFiles(cameras, cameraSpec); }

// Reads 0 when the engine cannot be loaded or has no version entry point.
int32_t Version() { return static_cast<int32_t>(CImageFormatLumex::GetZRRawVersion()); }

int32_t ReleaseRecord(ZRLumexData* data) { return CImageFormatLumex::ReleaseGPUData(data); }

int32_t CopyRecord(ZRLumexData* data, ZRLumexData** copy) {
  if (!copy) return Logged(kZRBadArgumentErr);
  ZRLumexData* made = nullptr;
  const int32_t result = CImageFormatLumex::CreateCopy(data, made);
  *copy = made;
  return result;
}

// The flag exists for its initialiser, which runs while the program's static objects are set up.
// It reads the current table, replaces six entries and writes the table back, so that entries set
// by others survive.
const bool kServices = [] {
  ImageFormatRegistry::RawReaderServices services = ImageFormatRegistry::GetRawReaderServices();
  services.isCameraSupportedByFile = &SupportedByFile;
  services.isCameraSupportedByName = &SupportedByName;
  services.buildProxy = &BuildProxy;
  services.buildProxyFromData = &ProxyFromData;
  services.setConfigFiles = &SetConfig;
  services.engineVersion = &Version;
  ImageFormatRegistry::SetRawReaderServices(&services);
  // CImageDocRawData gets the engine's release and copy through these two functions, and so needs
  // no knowledge of the entry points.
  const CImageDocRawData::EngineProcs procs{&ReleaseRecord, &CopyRecord};
  CImageDocRawData::SetEngine(&procs);
  return true;
}();

}  // namespace

// Answers null when memory runs out, where a plain new would throw.
CImageFormat* CImageFormatLumex::Create() { return new (std::nothrow) CImageFormatLumex(); }

// ---- Static services ------------------------------------------------------------------------

int32_t CImageFormatLumex::InitSupport() { return Load(); }

int32_t CImageFormatLumex::SetConfigFiles(CFURLRef cameras, CFURLRef cameraSpec) {
  return lumexlibrary::SetConfigFiles(cameras, cameraSpec);
}

uint32_t CImageFormatLumex::GetZRRawVersion() {
  if (Load() != 0) return 0;
  const auto& engine = lumexlibrary::Get();
  return engine.getVersion ? engine.getVersion() : 0;
}

int32_t CImageFormatLumex::IsCameraSupported(CFURLRef file, bool& supported) {
  // Cleared before the first test, so that each early return leaves a plain "no".
  supported = false;
  if (!file) return Logged(kZRBadArgumentErr);
  int32_t result = Load();
  if (result != 0) return result;
  const auto& engine = lumexlibrary::Get();
  // An engine without this entry point cannot confirm a camera: the answer is success with the
  // flag false, unlike the decoding calls, which report the missing entry point as an error.
  if (!engine.isCameraSupported) return 0;
  // Logged is used here and not EngineResult, so a 1068 in reply to this question is logged.
  return Guarded([&] { return Logged(engine.isCameraSupported(file, &supported)); });
}

int32_t CImageFormatLumex::IsCameraSupported(CFStringRef make, CFStringRef model, bool& supported) {
  supported = false;
  if (!make || !model) return Logged(kZRBadArgumentErr);
  int32_t result = Load();
  if (result != 0) return result;
  const auto& engine = lumexlibrary::Get();
  if (!engine.isCameraModelSupported) return 0;
  return Guarded([&] { return Logged(engine.isCameraModelSupported(make, model, &supported)); });
}

int32_t CImageFormatLumex::LookupCameraData(CFStringRef make, CFStringRef model, ZRSize& sensorSize, float& scale) {
  sensorSize = ZRSize{0, 0};
  scale = 0;
  if (!make || !model) return Logged(kZRBadArgumentErr);
  int32_t result = Load();
  if (result != 0) return result;
  const auto& engine = lumexlibrary::Get();
  if (!engine.lookupCameraData) return 0;
  ZRLumexCameraData data{};
  result = Guarded([&] { return EngineResult(engine.lookupCameraData(make, model, &data)); });
  // Any other failure leaves the outputs at zero. After 1002 they take what the record holds by
  // then, which is zero where the engine wrote nothing.
  if (result == 0 || result == kZRAllocationErr) {
    sensorSize = data.sensorSize;
    scale = data.scale;
  }
  return result;
}

int32_t CImageFormatLumex::BuildProxy3(CFURLRef file, int32_t threads, const ZRLumexLensData* lens,
                                       const ZRRAWPARAMETERS* parameters, __ZRImage* reference,
                                       __ZRProgress* progress, ZRSize size, __ZRImage*& proxy, ZRLumexData*& data) {
  proxy = nullptr;
  data = nullptr;
  int32_t result = Load();
  if (result != 0) return result;
  const auto& engine = lumexlibrary::Get();
  if (!engine.buildProxy3) return Logged(kZRRawEntryPointErr);
  // Tested after the entry point and before the engine runs: a file cut short is refused with 1006
  // and no partly black proxy is made.
  if ((result = PixelsInside(file)) != 0) return result;
  return Guarded([&] {
    // The engine takes the parameters before the lens, the reverse of this method's own order.
    return EngineResult(engine.buildProxy3(file, threads, parameters, lens, reference, progress, size, &proxy, &data));
  });
}

int32_t CImageFormatLumex::BuildProxyFromData(ZRLumexData* data, int32_t threads, const ZRRAWPARAMETERS* parameters,
                                              __ZRProgress* progress, __ZRImage*& proxy) {
  proxy = nullptr;
  int32_t result = Load();
  if (result != 0) return result;
  const auto& engine = lumexlibrary::Get();
  if (!engine.buildProxyFromData) return Logged(kZRRawEntryPointErr);
  if (!data) return Logged(kZRBadArgumentErr);
  return Guarded([&] { return EngineResult(engine.buildProxyFromData(data, threads, parameters, progress, &proxy)); });
}

int32_t CImageFormatLumex::ReleaseGPUData(ZRLumexData* data) {
  // The record is needed by the engine, so null is an error here and not a silent success.
  if (!data) return Logged(kZRBadArgumentErr);
  // A record exists only where the engine was loaded and made it.
  const auto& engine = lumexlibrary::Get();
  if (!engine.release) return Logged(kZRRawEntryPointErr);
  // The lambda supplies the 0 itself because Guarded has to return an int32_t.
  return Guarded([&] {
    engine.release(data);
    return 0;
  });
}

int32_t CImageFormatLumex::CreateCopy(ZRLumexData* data, ZRLumexData*& copy) {
  copy = nullptr;
  if (!data) return Logged(kZRBadArgumentErr);
  // As in ReleaseGPUData, no load is attempted: a record to copy implies a loaded engine.
  const auto& engine = lumexlibrary::Get();
  if (!engine.createCopy) return Logged(kZRRawEntryPointErr);
  return Guarded([&] { return EngineResult(engine.createCopy(data, &copy)); });
}

// ---- The reader --------------------------------------------------------------------------------

int32_t CImageFormatLumex::Open(CFURLRef, CFStringRef) {
  // The file is the one the factory recorded; only the engine needs opening.
  return Guarded([] { return Load(); });
}

// Open holds no file or stream, so there is nothing to give back; the engine stays loaded for the
// next reader.
int32_t CImageFormatLumex::Close() { return 0; }

int32_t CImageFormatLumex::SaveDoc(__ZRDoc*) { return kZRNotSupportedErr; }

// Carries one result through the steps, each of which runs only while it is 0, so that the layer
// name and a half-made document are released in one place. The caller's doc is set at the very end
// and is null after any failure.
int32_t CImageFormatLumex::CreateDoc(__ZRDoc*& doc) {
  doc = nullptr;
  CFURLRef location = GetFilePath();
  CFStringRef name = CreateLayerName(location);
  // The engine is not loaded here: Open must have succeeded first.
  const auto& engine = lumexlibrary::Get();
  int32_t result = 0;
  // Both decoders are required whichever the options ask for, even when only metadata is wanted.
  if (!engine.decode3 || !engine.decodeForGPU) result = Logged(kZRRawEntryPointErr);
  else if (!location) result = Logged(kZRBadArgumentErr);
  __ZRImageFormatOptions* options = GetOptions();
  ZRImageDataSourceType source = kZRImageDataSourceTiled;
  int32_t threads = 1, orientation = 0;
  bool addAlpha = false, gpu = false;
  __ZRImage* reference = nullptr;
  CImageFormatLensData* lens = nullptr;
  if (result == 0 && options) {
    source = ZRImageFormatOptionsGetDataSourceType(options);
    threads = ZRImageFormatOptionsGetThreadCount(options);
    orientation = ZRImageFormatOptionsGetOrientation(options);
    addAlpha = ZRImageFormatOptionsGetAddTransparency(options) != 0;
    gpu = ZRImageFormatOptionsGetLoadGPUData(options);
    reference = ZRImageFormatOptionsGetRefImage(options);
    lens = ZRImageFormatOptionsGetLensCorrectionData(options);
    // Tells the caller which reader took the file. It is written before any decoding, so it is
    // also set when the read fails later.
    ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplLumex);
    if (threads < 1) result = Logged(kZRBadArgumentErr);
  }
  __ZRDoc* made = nullptr;
  if (result == 0) {
    made = ZRDocCreate();
    if (!made) result = Logged(kZRObjectNotObtainedErr);
  }
  if (result == 0) {
    ZRDocSetImageFormat(made, kZRImageFormatRaw);
    // The raw colour space is the starting state; CreateDevelopedDoc changes it to RGB, while a
    // GPU or metadata-only document keeps it.
    ZRDocSetImageMode2(made, kRawColorSpace, 16);
    // The sidecar comes first so that the reconciliation sees what it brought. A failure of either
    // ends the read.
    result = ReadSidecarFile(location, made);
    if (result == 0) result = ReconcileMetaData(made);
    if (result != 0) Logged(result);
  }
  if (result == 0) {
    if (__ZRMetaData* meta = ZRDocGetMetaData(made)) ZRMetaDataSetColorSpace(meta, kZRColorProfileProPhoto22);
    __ZRColorProfile* proPhoto = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
    if (ZRColorProfileIsValid(proPhoto)) ZRDocSetColorProfile(made, proPhoto);
    else result = Logged(kZRStandardProfileErr1);
    if (proPhoto) ZRColorProfileRelease(proPhoto);
  }
  const bool metaDataOnly = options && ZRImageFormatOptionsGetMetaDataOnly(options);
  // A metadata-only read stops with the profile and metadata in place and no layer. On the GPU
  // road the alpha, lens and data source options have no effect.
  if (result == 0 && !metaDataOnly) {
    result = gpu ? CreateGPUDoc(made, threads, orientation, reference)
                 : CreateDevelopedDoc(made, name, threads, orientation, addAlpha, reference, lens, source);
  }
  CFRelease(name);
  if (result != 0) {
    if (made) ZRDocRelease(made);
    return result;
  }
  doc = made;
  return 0;
}

// Attaches the undeveloped engine record to the document; no layer is made. On failure the
// document stays with CreateDoc, which releases it.
int32_t CImageFormatLumex::CreateGPUDoc(__ZRDoc* doc, int32_t threads, int32_t orientation, __ZRImage* reference) {
  const auto& engine = lumexlibrary::Get();
  ZRLumexData* data = nullptr;
  int32_t result = PixelsInside(GetFilePath());
  if (result != 0) return result;
  result = Guarded([&] {
    return EngineResult(engine.decodeForGPU(GetFilePath(), threads, reference, GetProgress(), &data));
  });
  if (result != 0) return result;
  if (!data) return Logged(kZRObjectNotObtainedErr);
  CImageDocRawData* rawData = ZRDocRawDataCreate(data);
  // Once the wrapper exists it owns the record. Only when its creation fails must the record be
  // released directly.
  if (!rawData) {
    ReleaseGPUData(data);
    return Logged(kZRAllocationErr);
  }
  ZRDocSetRawData(doc, rawData);
  // Drops the reference from the creation; the document's own keeps the wrapper alive, and with it
  // the record that is still read below.
  ZRDocRawDataRelease(rawData);
  ZRSize frame = data->fullFrameSize;
  // Orientations 6 and 8 are quarter turns, so a 6000 by 4000 frame gives a document of 4000 by
  // 6000. The raw data itself is not turned.
  if (orientation == 6 || orientation == 8) frame = ZRSize{frame.height, frame.width};
  ZRDocSetBounds(doc, ZRRect{0, 0, frame.width, frame.height});
  // A factor of 0 counts as not given and leaves the metadata as it is.
  if (data->scale35mm != 0) {
    if (__ZRMetaData* meta = ZRDocGetMetaData(doc)) {
      result = ZRMetaDataSet35mmScaleFactor(meta, data->scale35mm);
      if (result != 0) return Logged(result);
    }
  }
  ZRDocSetImageMode2(doc, kRawColorSpace, 16);
  return 0;
}

int32_t CImageFormatLumex::CreateDevelopedDoc(__ZRDoc* doc, CFStringRef name, int32_t threads, int32_t orientation,
                                              bool addAlpha, __ZRImage* reference, CImageFormatLensData* lens,
                                              ZRImageDataSourceType source) {
  const auto& engine = lumexlibrary::Get();
  // Declared at this level because decode3 is handed its address further down.
  ZRLumexLensData lensData{};
  if (lens) {
    const int32_t result = ZRImageFormatGetLensCorrectionData2(lens, &lensData.cameraMake, &lensData.cameraModel,
                                                               &lensData.lensMake, &lensData.lensModel,
                                                               &lensData.first, &lensData.second, &lensData.third);
    if (result != 0) return Logged(result);
  }
  __ZRImage* image = nullptr;
  int32_t result = PixelsInside(GetFilePath());
  if (result != 0) return result;
  result = Guarded([&] {
    return EngineResult(engine.decode3(GetFilePath(), threads, addAlpha, reference, lens ? &lensData : nullptr,
                                       GetProgress(), &image));
  });
  if (result != 0) return result;
  if (!image) return Logged(kZRObjectNotObtainedErr);
  ZRDocSetImageMode2(doc, kZRColorSpaceRGB, 16);
  const ZRRect bounds = ZRImageGetBounds(image);
  ZRRect docBounds{0, 0, bounds.width, bounds.height};
  // The document takes its final, turned size at once, while the layer is added below with the
  // untouched bounds of the image: for orientation 6 and a 6000 by 4000 image, a 4000 by 6000
  // document with a 6000 by 4000 layer until OrientImage has run.
  if (orientation == 6 || orientation == 8) docBounds = ZRRect{0, 0, bounds.height, bounds.width};
  ZRDocSetBounds(doc, docBounds);
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, bounds, true, addAlpha ? 1 : 0, 0, -1);
  // Without a layer the image has no other owner and is released here.
  if (!layer) {
    ZRImageRelease(image);
    return Logged(kZRObjectNotObtainedErr);
  }
  ZRLayerSetImage(layer, image);
  ZRImageRelease(image);
  if (addAlpha) ZRDocSetImagePlanes(doc, 4);
  // 0 asks for no turn and 1 is upright already, so both leave the pixels alone.
  if (orientation >= 2) {
    result = OrientImage(doc, orientation, source);
    if (result != 0) return Logged(result);
  }
  return 0;
}
