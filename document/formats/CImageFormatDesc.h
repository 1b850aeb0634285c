// One row of the format table: a format's type code, the name shown to the user, whether
// the system writes it, whether it stores transparency, and its extensions (without the
// dot, kept sorted ignoring case). The table itself is built once and then only read.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

class CImageFormatDesc : public CBaseCore {
 public:
  // `displayName` is borrowed and retained; `extensions` is a comma-separated list.
  CImageFormatDesc(ZRImageFormatType type, CFStringRef displayName, bool write, bool transparency,
                   CFStringRef extensions);
  ~CImageFormatDesc() override;

  bool Constructed() const { return mExtensions != nullptr; }

  // Inserts each piece of the comma-separated list where a binary search ignoring case
  // puts it, so the array stays sorted.
  void AddExtensions(CFStringRef list);
  // Binary search ignoring case.
  bool HasExtension(CFStringRef extension) const;
  void SetDisplayName(CFStringRef name);

  ZRImageFormatType GetType() const { return mType; }
  bool GetWrite() const { return mWrite; }
  bool GetTransparency() const { return mTransparency; }
  CFArrayRef GetExtensions() const { return mExtensions; }  // lent
  CFStringRef GetDisplayName() const { return mDisplayName; }  // lent

  static CFComparisonResult CompareExt(const void* a, const void* b, void* context);

  // The table (lent, alive until the process ends); built on first use under a
  // process-wide lock, read without one afterwards.
  static CFArrayRef GetDescs();
  // The first row in table order with the extension (ignoring case) or the type; null when
  // none has it.
  static CImageFormatDesc* GetImageFormatDescWithExt(CFStringRef extension);
  static CImageFormatDesc* GetImageFormatDescWithType(ZRImageFormatType type);

 private:
  ZRImageFormatType mType;
  bool mWrite;
  bool mTransparency;
  CFMutableArrayRef mExtensions;    // owned, of CFString
  CFStringRef mDisplayName = nullptr;  // owned
};
