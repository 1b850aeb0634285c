// Stand-alone colour cubes: a table (CColorCubeData.h) that samples the conversion
// between two colour profiles, for consumers that interpolate colours in it themselves.
// Nothing in this library looks a colour up in a cube: the cube's own conversions call
// the colour engine directly.
//
// IImageColorCube is the interface; LCMSColorCube its only implementation, and the handle
// __ZRColorCube is that object. A new cube is empty (no data, no profiles, grid size 32,
// mode 0) until CreateRGBColorCube fills it; it can be built again and then holds the
// newer profiles.
//
// No lock: like a document, a cube is used by one thread at a time. The profiles it holds
// may be shared with other threads; conversions take their locks as CColorTransform.h says.
#pragma once

#include "CBaseCore.h"
#include "LCMSColorProfile.h"
#include "ZRCoreExport.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>

#include <stdint.h>

class ZRCORE_EXPORT IImageColorCube : public CBaseCore {
 public:
  // Builds the table from `source` to `destination` (borrowed; the cube retains both).
  virtual int32_t CreateRGBColorCube(IImageColorProfile* source, IImageColorProfile* destination,
                                     ZRColorSpaceType space) = 0;
  // The table (lent, or null) and its replacement (borrowed, retained).
  virtual CFDataRef GetData() = 0;
  virtual void SetData(CFDataRef data) = 0;
  // The table's first float (lent, valid while the data is held), or null.
  virtual const float* GetColorCubeDataPtr() = 0;
  // Converts one 8-bit colour from the source to the destination profile with the engine.
  virtual int32_t ConvertRGBToRGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t* outRed, uint8_t* outGreen,
                                  uint8_t* outBlue) = 0;
  virtual int32_t GetGridSize() = 0;
  // Takes effect at the next build.
  virtual void SetGridSize(int32_t gridSize) = 0;
  // A caller's value, kept and handed back; used by nothing here.
  virtual uint32_t GetMode() = 0;
  virtual void SetMode(uint32_t mode) = 0;
  // Converts the whole image (borrowed) in place from the source to the destination
  // profile in one pass; the table takes no part.
  virtual int32_t ApplyToImage(__ZRImage* image) = 0;

 protected:
  ~IImageColorCube() override = default;
};

class ZRCORE_EXPORT LCMSColorCube : public IImageColorCube {
 public:
  static constexpr int32_t kDefaultGridSize = 32;

  LCMSColorCube() = default;

  // 1005 for a null profile; 1026 for a profile without engine profile (both profiles are
  // kept even then); 1052 for a colour space other than RGB; 1002. Logged.
  int32_t CreateRGBColorCube(IImageColorProfile* source, IImageColorProfile* destination,
                             ZRColorSpaceType space) override;
  CFDataRef GetData() override { return mData; }
  void SetData(CFDataRef data) override;
  const float* GetColorCubeDataPtr() override;
  // 1005 for a null out pointer; 1003 (logged) for a cube without profiles; else the
  // relative colorimetric conversion of the source profile's ConvertColor.
  int32_t ConvertRGBToRGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t* outRed, uint8_t* outGreen,
                          uint8_t* outBlue) override;
  int32_t GetGridSize() override { return mGridSize; }
  void SetGridSize(int32_t gridSize) override { mGridSize = gridSize; }
  uint32_t GetMode() override { return mMode; }
  void SetMode(uint32_t mode) override { mMode = mode; }
  // 1005 for a null image; 1003 (logged) for a cube without profiles; else the result of
  // the relative colorimetric one-pass conversion of the image's bounds.
  int32_t ApplyToImage(__ZRImage* image) override;

 protected:
  ~LCMSColorCube() override;  // releases the data and both profiles

 private:
  void ReplaceProfiles(LCMSColorProfile* source, LCMSColorProfile* destination);

  uint32_t mMode = 0;
  int32_t mGridSize = kDefaultGridSize;
  CFDataRef mData = nullptr;                    // retained, or null
  LCMSColorProfile* mSource = nullptr;          // retained, or null
  LCMSColorProfile* mDestination = nullptr;     // retained, or null
};

typedef LCMSColorCube __ZRColorCube;
