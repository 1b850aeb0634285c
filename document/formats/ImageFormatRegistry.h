// How adapters and the raw readers' services join the framework without the framework
// knowing them.
//
// An adapter registers one maker per format type it serves (and, for camera raw files, per
// reader implementation) from its own source file:
//
//   static const ImageFormatRegistration kRegisterPNG{kZRImageFormatPNG, kAnyImpl, &MakePNG};
//
// The factory (CImageFormat::CreateFromTypeImpl) applies the rules that choose a maker;
// when none is registered for what the rules pick, it gives no adapter (1026 to callers).
// The raw engine and the embedded-preview extractors install their services the same way
// (SetRawReaderServices, SetPreviewExtractor); without them raw questions answer 1026.
//
// Thread-safe: registration happens while the library loads; the tables are read under
// their own lock afterwards.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class CImageFormat;
struct ZRDocRawParameters;

// A maker hands out a new adapter (+1) or null without memory.
typedef CImageFormat* (*ImageFormatMaker)();

// The implementation value that matches any: the maker serves the type whatever reader
// the options ask for (all but camera raw files).
constexpr ZRImageFormatImplementation kAnyImpl = -1;

struct ImageFormatRegistration {
  ImageFormatRegistration(ZRImageFormatType type, ZRImageFormatImplementation impl, ImageFormatMaker maker);
};

namespace ImageFormatRegistry {

// The maker registered for the type and implementation (an exact implementation first,
// then kAnyImpl), or null.
ImageFormatMaker Find(ZRImageFormatType type, ZRImageFormatImplementation impl);
// Puts `maker` in the place of the one registered for exactly that type and implementation
// (null: none serves it) and returns the one it replaced, so that a stand-in can serve for
// a while and the registered maker be put back.
ImageFormatMaker Replace(ZRImageFormatType type, ZRImageFormatImplementation impl, ImageFormatMaker maker);
// A new adapter of that registration (+1), or null when none is registered.
CImageFormat* Make(ZRImageFormatType type, ZRImageFormatImplementation impl);

// What the raw readers offer the framework. Every member may be null (not offered).
struct RawReaderServices {
  // Camera support of the raw engine, by file or by make and model.
  int32_t (*isCameraSupportedByFile)(CFURLRef location, bool* supported);
  int32_t (*isCameraSupportedByName)(CFStringRef make, CFStringRef model, bool* supported);
  // A proxy image (+1) and the engine's raw data for a raw file.
  int32_t (*buildProxy)(CFURLRef location, int32_t threads, __ZRImageFormatOptions* options,
                        __ZRProgress* progress, ZRSize requestedSize, __ZRImage** image, CImageDocRawData** rawData);
  int32_t (*buildProxyFromData)(CImageDocRawData* rawData, int32_t threads, const ZRDocRawParameters* parameters,
                                __ZRProgress* progress, __ZRImage** proxy);
  void (*setConfigFiles)(CFURLRef first, CFURLRef second);
  int32_t (*engineVersion)();                    // the raw engine's version number
  CFStringRef (*createLibRawVersion)();          // +1
  int32_t (*createCameraList)(CFArrayRef* list); // +1, LibRaw's cameras
};
void SetRawReaderServices(const RawReaderServices* services);  // copied; null removes them
RawReaderServices GetRawReaderServices();

// The embedded-preview extractors of camera raw files.
struct PreviewExtractor {
  bool (*isSupported)(CFURLRef location);
  // A new document (+1 in *doc) of the file's embedded previews, dimensions and metadata.
  int32_t (*extract)(CFURLRef location, __ZRImageFormatOptions* options, __ZRProgress* progress,
                     __ZRMetaData* meta, __ZRDoc** doc);
};
void SetPreviewExtractor(const PreviewExtractor* extractor);  // copied; null removes it
PreviewExtractor GetPreviewExtractor();

}  // namespace ImageFormatRegistry
