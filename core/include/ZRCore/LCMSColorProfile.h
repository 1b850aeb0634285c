// Colour profiles: an ICC profile opened in the colour engine (Little CMS 2) with the
// names under which the system shows and stores it and, optionally, a display cube that
// maps its colours to the monitor's.
//
// IImageColorProfile is the interface; LCMSColorProfile its only implementation, and the
// handle __ZRColorProfile is that object. A new profile is empty and invalid; it becomes
// valid when an engine profile is loaded (LoadStandard, LoadNamed, Load(description),
// SetICCData) and invalid again when SetICCData fails.
//
// The process-wide state behind the profiles (profile folders, the four shared standard
// profiles, the monitor profile) lives in CColorProfileState.h.
//
// Locking. Each profile owns a recursive mutex (mLock), taken for the whole of
// GetICCData, SetICCData and LoadStandard, and whenever the engine profile or the display
// cube data is replaced, so that a profile is never seen with a half-replaced engine
// profile. Names and the grid size are not locked: a profile is set up by one thread
// before others use it. Profiles that other threads may hold (the shared standard
// profiles, the monitor profile) are fully loaded before they are published. A conversion
// takes the locks of its two profiles, in address order, only while it creates its engine
// transform (CColorTransformEngine.h); no thread holding a profile's lock may start a
// conversion.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "CBaseProgress.h"
#include "CColorProfileTypes.h"
#include "CColorTransformTypes.h"
#include "CImageColorProfileDesc.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <lcms2.h>

#include <stdint.h>

// Keys of the profile information dictionary (lent constants).
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileInfoRawKey;       // "raw": display cube data
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileInfoGridSizeKey;  // "grid_size": its grid size
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileInfoICCKey;       // "icc": the ICC bytes

class ZRCORE_EXPORT IImageColorProfile : public CBaseCore {
 public:
  // Loads the profile file the description names. The description is borrowed.
  virtual int32_t Load(CImageColorProfileDesc* desc) = 0;
  // The display cube data (lent, or null) and its replacement (borrowed, retained).
  virtual CFDataRef GetData() = 0;
  virtual void SetData(CFDataRef data) = 0;
  virtual int32_t GetGridSize() = 0;
  virtual void SetGridSize(int32_t gridSize) = 0;
  virtual bool IsValid() = 0;
  // The ICC name: replaced with a retained string (borrowed); handed out lent.
  virtual void SetICCName(CFStringRef name) = 0;
  virtual CFStringRef GetICCName() = 0;
  // +1: a copy of the display name, or null when there is none.
  virtual CFStringRef GetDisplayNameCopy() = 0;
  // +1: the profile saved to memory, or null.
  virtual CFDataRef GetICCData() = 0;
  // Loads ICC bytes (borrowed; the engine keeps its own copy).
  virtual int32_t SetICCData(CFDataRef data) = 0;
  // Loads a profile information dictionary (borrowed).
  virtual int32_t Load(CFDictionaryRef info) = 0;
  virtual int32_t LoadStandard(ZRColorProfileStandardProfile code) = 0;
  // Finds and loads a profile by name (borrowed).
  virtual int32_t LoadNamed(CFStringRef name) = 0;
  // The display cube (LCMSColorCube.h): built once from this profile to the monitor profile
  // and kept; the unsigned argument of the second form is not used.
  virtual int32_t CreateRGBColorCube(ZRColorSpaceType space) = 0;
  virtual int32_t CreateRGBColorCube2(ZRColorSpaceType space, uint32_t unused) = 0;
  // A cube to the monitor profile with that grid size, handed to the caller (*data +1)
  // and not kept.
  virtual int32_t CreateRGBColorCube(ZRColorSpaceType space, int32_t gridSize, CFDataRef* data) = 0;
  // +1: the profile information dictionary.
  virtual CFDictionaryRef GetInfoCopy() = 0;
  // Conversions (CColorTransform.h). Images and profiles are borrowed; the progress
  // report (may be null) too. Converts the rectangle of `source` into `destination`, into
  // the monitor profile, in one pass.
  virtual int32_t ApplyToImageRect(__ZRImage* source, __ZRImage* destination, ZRRect rect) = 0;
  // Converts the whole image in place into the monitor profile, in up to `taskCount`
  // bands.
  virtual int32_t ApplyToImage(__ZRImage* image, int32_t taskCount, __ZRProgress* progress) = 0;
  // *out receives a new profile (+1) or null.
  virtual int32_t CreateCopy(IImageColorProfile** out) = 0;
  // Converts the rectangle of `source` into `destination` from this profile into
  // `destinationProfile`, in up to `taskCount` bands.
  virtual int32_t ConvertProfile(IImageColorProfile* destinationProfile, __ZRImage* source, __ZRImage* destination,
                                 ZRRect rect, int32_t taskCount, ZRColorProfileRenderIntent intent) = 0;
  // Converts one colour in place: three bytes, or three floats (nominal range 0 to 1).
  virtual int32_t ConvertColor(IImageColorProfile* destinationProfile, uint8_t* red, uint8_t* green, uint8_t* blue,
                               ZRColorProfileRenderIntent intent) = 0;
  virtual int32_t ConvertColor(IImageColorProfile* destinationProfile, ZRVec3F* color,
                               ZRColorProfileRenderIntent intent) = 0;
  // The engine profile (lent; owned by this profile), or null.
  virtual cmsHPROFILE GetNativeProfileRef() = 0;

 protected:
  ~IImageColorProfile() override = default;
};

class ZRCORE_EXPORT LCMSColorProfile : public IImageColorProfile {
 public:
  // The edge length of a new profile's display cube.
  static constexpr int32_t kDefaultGridSize = 32;

  LCMSColorProfile();

  int32_t Load(CImageColorProfileDesc* desc) override;
  CFDataRef GetData() override;
  void SetData(CFDataRef data) override;
  int32_t GetGridSize() override;
  void SetGridSize(int32_t gridSize) override;
  bool IsValid() override;
  void SetICCName(CFStringRef name) override;
  CFStringRef GetICCName() override;
  CFStringRef GetDisplayNameCopy() override;
  CFDataRef GetICCData() override;
  int32_t SetICCData(CFDataRef data) override;
  int32_t Load(CFDictionaryRef info) override;
  int32_t LoadStandard(ZRColorProfileStandardProfile code) override;
  int32_t LoadNamed(CFStringRef name) override;
  int32_t CreateRGBColorCube(ZRColorSpaceType space) override;
  int32_t CreateRGBColorCube2(ZRColorSpaceType space, uint32_t unused) override;
  int32_t CreateRGBColorCube(ZRColorSpaceType space, int32_t gridSize, CFDataRef* data) override;
  CFDictionaryRef GetInfoCopy() override;
  int32_t ApplyToImageRect(__ZRImage* source, __ZRImage* destination, ZRRect rect) override;
  int32_t ApplyToImage(__ZRImage* image, int32_t taskCount, __ZRProgress* progress) override;
  int32_t CreateCopy(IImageColorProfile** out) override;
  int32_t ConvertProfile(IImageColorProfile* destinationProfile, __ZRImage* source, __ZRImage* destination,
                         ZRRect rect, int32_t taskCount, ZRColorProfileRenderIntent intent) override;
  int32_t ConvertColor(IImageColorProfile* destinationProfile, uint8_t* red, uint8_t* green, uint8_t* blue,
                       ZRColorProfileRenderIntent intent) override;
  int32_t ConvertColor(IImageColorProfile* destinationProfile, ZRVec3F* color,
                       ZRColorProfileRenderIntent intent) override;
  cmsHPROFILE GetNativeProfileRef() override;

  // The display name (lent, or null) and its replacement (borrowed, retained).
  CFStringRef GetDisplayName() const { return mDisplayName; }
  void SetDisplayName(CFStringRef name);
  // The code LoadStandard gave the profile; 0 for any other profile.
  ZRColorProfileStandardProfile GetStandardCode() const { return mStandardCode; }
  // The profile's recursive lock (lent), for callers that read the engine profile or the
  // display cube while another thread might replace them.
  CBaseMutex* GetLock() const { return mLock; }

 protected:
  ~LCMSColorProfile() override;

 private:
  // Under the lock: closes the current engine profile, keeps `profile` (owned from now
  // on, may be null) and clears the display cube data.
  void ReplaceEngineProfile(cmsHPROFILE profile);
  // Opens the first file of that name (one path component) in the factory, then the user
  // profile folder: 0 with *profile (owned by the caller) or null when none opens; 1001
  // when the folders are not set up, 1026 (logged) for a folder without a path, 1002.
  int32_t OpenFromProfileFolders(CFStringRef name, cmsHPROFILE* profile);
  // Opens the first printer profile whose display name is `name`: 0 with *profile or
  // null when none opens; 1003 (logged) for a path that has no UTF-8 form, 1002.
  int32_t OpenFromPrinterProfiles(CFStringRef name, cmsHPROFILE* profile);
  // Converts one colour in place in the engine format (TYPE_RGB_8 or TYPE_RGB_FLT), after
  // the checks both forms of ConvertColor share.
  int32_t ConvertOneColor(IImageColorProfile* destinationProfile, void* pixel, bool componentMissing,
                          cmsUInt32Number format, ZRColorProfileRenderIntent intent);

  cmsHPROFILE mEngineProfile = nullptr;      // owned; closed when replaced
  int32_t mGridSize = kDefaultGridSize;      // edge length of the display cube
  CFStringRef mDisplayName = nullptr;        // retained, or null
  CFStringRef mICCName = nullptr;            // retained, or null
  CFDataRef mCubeData = nullptr;             // retained display cube, or null
  ZRColorProfileStandardProfile mStandardCode = kZRColorProfileNone;
  CBaseMutex* mLock;                         // owned (released by the destructor)
};
