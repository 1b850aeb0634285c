// The raw engine's reader of camera raw files (type 5, implementation 3) and the engine's
// services to the rest of the library. The engine (ZRLumex) is a shared library loaded
// the first time it is needed, after the application has named its two camera files, and
// bound by name; it is initialised once per process. The engine answers 1068 for a file
// it cannot develop, and the framework then reads the file with another reader.
//
// The reader develops into one 16-bit RGB layer, or, for the GPU road, attaches the
// engine's raw data to a layerless document. It reads files only and cannot write.
//
// The static services may be called from any thread; the load is guarded by its own lock,
// and the bound entry points never change afterwards.
#pragma once

#include "CImageFormat.h"

#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

struct ZRLumexLensData;
struct ZRRAWPARAMETERS;

class CImageFormatLumex : public CImageFormat {
 public:
  CImageFormatLumex() = default;
  ~CImageFormatLumex() override = default;

  // Streams are not read: the engine reads files only (the base answers -1).
  using CImageFormat::Open;
  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

  // Loads and initialises the engine once; every later call answers the first complete
  // load's result. 1026 while the camera files are not set (nothing is loaded then).
  static int32_t InitSupport();
  // Both files retained; they reach the engine at its load, so files set later are kept
  // but not handed to an engine already loaded. Either null: 1026.
  static int32_t SetConfigFiles(CFURLRef cameras, CFURLRef cameraSpec);
  static uint32_t GetZRRawVersion();
  // The flag is false unless the engine says otherwise.
  static int32_t IsCameraSupported(CFURLRef file, bool& supported);
  static int32_t IsCameraSupported(CFStringRef make, CFStringRef model, bool& supported);
  static int32_t LookupCameraData(CFStringRef make, CFStringRef model, ZRSize& sensorSize, float& scale);
  static int32_t BuildProxy3(CFURLRef file, int32_t threads, const ZRLumexLensData* lens,
                             const ZRRAWPARAMETERS* parameters, __ZRImage* reference, __ZRProgress* progress,
                             ZRSize size, __ZRImage*& proxy, ZRLumexData*& data);
  static int32_t BuildProxyFromData(ZRLumexData* data, int32_t threads, const ZRRAWPARAMETERS* parameters,
                                    __ZRProgress* progress, __ZRImage*& proxy);
  static int32_t ReleaseGPUData(ZRLumexData* data);
  static int32_t CreateCopy(ZRLumexData* data, ZRLumexData*& copy);

 private:
  int32_t CreateGPUDoc(__ZRDoc* doc, int32_t threads, int32_t orientation, __ZRImage* reference);
  int32_t CreateDevelopedDoc(__ZRDoc* doc, CFStringRef name, int32_t threads, int32_t orientation, bool addAlpha,
                             __ZRImage* reference, CImageFormatLensData* lens, ZRImageDataSourceType source);
};
