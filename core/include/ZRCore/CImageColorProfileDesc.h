// CImageColorProfileDesc (handle __ZRColorProfileDesc): one installed or printer profile
// as the menus show it: its display name, its name and its file-system path.
//  - a profile in a profile folder: name is the file name, path its file-system path;
//  - a printer profile: name and path are both the file-system path of the profile file;
//  - the sRGB description: name "sRGB Profile.icc", display name "sRGB IEC61966-2.1", no
//    path.
//
// A description is filled by the thread that makes it and only read afterwards; it takes
// no lock.
#pragma once

#include "CBaseCore.h"
#include "CColorProfileTypes.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

class ZRCORE_EXPORT CImageColorProfileDesc : public CBaseCore {
 public:
  CImageColorProfileDesc() = default;

  // Lent strings, or null when unset.
  CFStringRef GetDisplayName() const { return mDisplayName; }
  CFStringRef GetName() const { return mName; }
  CFStringRef GetPath() const { return mPath; }

  // Each retains the new string (borrowed, may be null) and releases the old.
  void SetDisplayName(CFStringRef displayName);
  void SetName(CFStringRef name);
  void SetPath(CFStringRef path);

  // +1: the description of the built-in sRGB profile; null when no memory.
  static CImageColorProfileDesc* CreateSRGB();

 protected:
  ~CImageColorProfileDesc() override;

 private:
  CFStringRef mDisplayName = nullptr;  // retained, or null
  CFStringRef mName = nullptr;         // retained, or null
  CFStringRef mPath = nullptr;         // retained, or null
};
