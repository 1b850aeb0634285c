// CBaseFile: the identity record of one file that folder listings return: its URL, its
// name (the URL's last path component) and its modification date (null until loaded).
//
// A record is used by one thread at a time; it takes no locks.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

class ZRCORE_EXPORT CBaseFile : public CBaseCore {
 public:
  CBaseFile() = default;
  // The file `name` in `folder` (both borrowed). A name that is not one path component
  // (empty, ".", "..", or holding "/") is refused with 1005 (logged): the record then has
  // no location.
  CBaseFile(CFURLRef folder, CFStringRef name);

  // Clears the record, then keeps `url` and `date` (both borrowed and retained; either
  // may be null). The name follows the URL.
  void Init(CFURLRef url, CFDateRef date);
  // Retains the new URL (borrowed), releases the old one, and takes the name from it.
  void SetLocation(CFURLRef url);
  // The URL becomes `folder` with `name` appended (both borrowed), as the constructor.
  void SetLocation(CFURLRef folder, CFStringRef name);
  // Retains the new date (borrowed), releases the old one.
  void SetModDate(CFDateRef date);

  CFURLRef GetLocation() const { return mURL; }     // lent
  CFDateRef GetModDate() const { return mModDate; }  // lent
  CFStringRef GetName() const { return mName; }      // lent

  // Reads the item's attributes (links are not followed) and keeps its modification
  // date. 0, or -1 when the item has no attributes (missing, unreadable, no location).
  int32_t LoadInfo();

  // The name order of listings: case and diacritics ignored, digits compared as numbers
  // ("file2" before "file10"), and forced ordering, so two different names never compare
  // equal. A record without a name comes first.
  CFComparisonResult CompareByName(const CBaseFile* other) const;
  // The same as a comparator for sorted arrays of CBaseFile records; `context` unused.
  static CFComparisonResult CompareByNameFunc(const void* a, const void* b, void* context);
  // The modification dates compared; a record without a date comes first.
  CFComparisonResult CompareByModDate(const CBaseFile* other) const;

 protected:
  ~CBaseFile() override;

 private:
  void Clear();

  CFURLRef mURL = nullptr;       // retained
  CFDateRef mModDate = nullptr;  // retained; null until loaded or set
  CFStringRef mName = nullptr;   // retained; the URL's last path component
};
