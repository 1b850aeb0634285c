// ZRLumex, the raw engine: camera support from its camera files, development of camera raw
// files into 16-bit RGB images, small developed proxies, and the decoded raw data that a
// proxy can be developed again from. It is loaded at run time and bound by name by the
// document library's raw engine adapter; the entry points below are its whole interface.
//
// Results are the system's 32-bit codes: 0 for success, 1005 for a missing argument, 1007
// when the progress report cancelled, 1026 before ZRLumexInit succeeded, 1068 when the
// engine cannot read the file or does not support its camera (the caller then tries
// another reader), 1002 when memory ran out. No exception leaves an entry point.
//
// The engine develops with LibRaw into ProPhoto RGB with a gamma of 2.2. Thread-safe: every
// entry point may be called from several threads at once.
#pragma once

#include <ZRLumex/ZRLumexExport.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/CBaseProgress.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>

// Decoded raw data. Callers read only the fields below at their fixed offsets; the record
// is made, copied and freed by the engine alone.
struct ZRLumexData {
  __ZRImage* proxy;        // 0: a developed 8-bit RGB proxy, or null
  void* source;            // 8: the engine's decoded sensor data
  uint64_t reserved16;     // 16
  ZRSize fullFrameSize;    // 24: width (32-bit) and height (32-bit) of the developed frame
  uint32_t reserved32;     // 32
  float scale35mm;         // 36: focal length factor to 35 mm film, 0 when unknown
  uint64_t isRawProxy;     // 40: non-zero when the record came with a proxy build
  uint64_t reserved48;     // 48
  int32_t orientation;     // 56: EXIF orientation of the frame (1, 3, 6 or 8)
  int32_t reserved60;      // 60
  // What the develop stage renders a raw photo from; records from ZRLumexDecodeForGPU
  // (and their copies) carry it, other records leave `linear` null and the rest zero.
  // 64: linear camera RGB of the full frame, three samples a pixel, rows of
  // linearSize.width pixels: demosaiced, black level subtracted, white level scaled to
  // 65535, no white balance. Owned by the record.
  const uint16_t* linear;
  ZRSize linearSize;          // 72: the developed frame (fullFrameSize but for non-square pixels)
  // 80: white-balanced camera RGB to CIE XYZ (D65), rows X, Y, Z: (1, 1, 1) maps to the
  // D65 white. The matrix is made for the daylight multipliers below; a rendering that
  // balances with the as-shot ones instead lands the as-shot neutral on that white.
  float cameraToXYZ[3][3];
  float asShotMultipliers[4];  // 116: R, G, B, G2 of the camera's white balance, G = 1
  uint32_t blackLevel;         // 132: the sensor's black level, in raw units
  uint32_t whiteLevel;         // 136: the sensor's white level, in raw units
  // 140: R, G, B multipliers that make the camera's response to D65 neutral, G = 1: the
  // balance the matrix was made for. All zero when the engine has no colour matrix for
  // the camera (the matrix is then only sRGB's guess).
  float daylightMultipliers[3];
};
static_assert(offsetof(ZRLumexData, source) == 8 && offsetof(ZRLumexData, fullFrameSize) == 24 &&
                  offsetof(ZRLumexData, scale35mm) == 36 && offsetof(ZRLumexData, isRawProxy) == 40 &&
                  offsetof(ZRLumexData, orientation) == 56 && offsetof(ZRLumexData, linear) == 64 &&
                  offsetof(ZRLumexData, linearSize) == 72 && offsetof(ZRLumexData, cameraToXYZ) == 80 &&
                  offsetof(ZRLumexData, asShotMultipliers) == 116 && offsetof(ZRLumexData, blackLevel) == 132 &&
                  offsetof(ZRLumexData, whiteLevel) == 136 && offsetof(ZRLumexData, daylightMultipliers) == 140 &&
                  sizeof(ZRLumexData) == 152,
              "callers read these fields at fixed offsets");

// Lens-correction input: the seven fields of a lens-correction record in their order.
struct ZRLumexLensData {
  CFStringRef cameraMake;
  CFStringRef cameraModel;
  CFStringRef lensMake;
  CFStringRef lensModel;
  float first;
  float second;
  float third;
};

// Development parameters. All zero develops as the camera shot it.
struct ZRRAWPARAMETERS {
  float exposure;              // stops added to the camera's exposure, -2 to +3
  float whiteBalance[4];       // channel multipliers (R, G, B, G2); all zero: the camera's
  int32_t highlightMode;       // 0 clip, 1 unclip, 2 blend, 3 to 9 rebuild
};

// What the camera-spec file knows of a camera.
struct ZRLumexCameraData {
  ZRSize sensorSize;  // pixels
  float scale;        // focal length factor to 35 mm film
};

extern "C" {

// The engine's version number.
ZRLUMEX_EXPORT uint32_t ZRLumexGetVersion(void);
// Reads the cameras file (the cameras supported) and the camera-spec file (their sensor
// data). Called once per process before anything else; a later call changes nothing and
// answers the first one's result. An unreadable or malformed file: 1026.
ZRLUMEX_EXPORT int32_t ZRLumexInit(CFURLRef cameras, CFURLRef cameraSpec);
// Whether the engine develops the camera of the file. A file that is no camera raw file
// is answered with 0 and false.
ZRLUMEX_EXPORT int32_t ZRLumexIsCameraSupported(CFURLRef file, bool* supported);
// Whether the engine develops the camera by make and model.
ZRLUMEX_EXPORT int32_t ZRLumexIsCameraModelSupported(CFStringRef make, CFStringRef model, bool* supported);
// The camera's sensor data, from the camera-spec file or from a file of that camera the
// engine decoded since; 1068 when neither knows the camera.
ZRLUMEX_EXPORT int32_t ZRLumexLookupCameraData(CFStringRef make, CFStringRef model, ZRLumexCameraData* data);
// Develops the file into a new 16-bit RGB image (+1 in *image), with an opaque fourth
// plane when asked. `reference` and `lens` are accepted for the interface's sake: this
// engine has neither a reference rendering nor lens profiles.
ZRLUMEX_EXPORT int32_t ZRLumexDecode3(CFURLRef file, int32_t threads, bool addTransparency, __ZRImage* reference,
                                      const ZRLumexLensData* lens, __ZRProgress* progress, __ZRImage** image);
// Decodes the file's sensor data into a new record (+1 in *data) with a half-size proxy
// and the linear camera RGB, colour matrix, multipliers and levels the develop stage needs.
ZRLUMEX_EXPORT int32_t ZRLumexDecodeForGPU(CFURLRef file, int32_t threads, __ZRImage* reference,
                                           __ZRProgress* progress, ZRLumexData** data);
// Decodes the file and develops an 8-bit RGB proxy that fits `size` (+1 in *proxy), and
// hands out the record it was made from (+1 in *data; the record keeps a reference to the
// proxy). `parameters` may be null.
ZRLUMEX_EXPORT int32_t ZRLumexBuildProxy3(CFURLRef file, int32_t threads, const ZRRAWPARAMETERS* parameters,
                                          const ZRLumexLensData* lens, __ZRImage* reference, __ZRProgress* progress,
                                          ZRSize size, __ZRImage** proxy, ZRLumexData** data);
// Develops a new proxy (+1 in *proxy) from a record, at the size of the record's proxy
// (half the frame without one), with the parameters.
ZRLUMEX_EXPORT int32_t ZRLumexBuildProxyFromData(ZRLumexData* data, int32_t threads,
                                                 const ZRRAWPARAMETERS* parameters, __ZRProgress* progress,
                                                 __ZRImage** proxy);
// An independent copy of a record (+1 in *copy).
ZRLUMEX_EXPORT int32_t ZRLumexCreateCopy(ZRLumexData* data, ZRLumexData** copy);
// Frees a record; null is ignored.
ZRLUMEX_EXPORT void ZRLumexRelease(ZRLumexData* data);

// The lens profiles the engine offers: the makers (+1: a new array of strings, sorted by
// name without regard to case), and the models of one maker, whose name may be given in
// any case (+1, sorted; empty for an unknown maker). The engine ships with no profiles of
// its own; the lenses of the photos it decoded in this process are offered. Null only
// when memory ran out. Usable before ZRLumexInit.
ZRLUMEX_EXPORT CFArrayRef ZRLumexCreateLensMakersList(void);
ZRLUMEX_EXPORT CFArrayRef ZRLumexCreateLensModelsList(CFStringRef maker);

}  // extern "C"
