/*
 * Holds the names and file path that describe a colour profile, each as a retained string that the
 * setters swap and the destructor lets go.
 */
#include "CImageColorProfileDesc.h"

#include <CoreFoundation/CFBase.h>

#include <new>

namespace {

// The value is retained, not copied, so a mutable string edited later by its owner changes here
// too. Null just clears the field.
void ReplaceString(CFStringRef* field, CFStringRef value) {
  if (*field == value) return;
  if (value) CFRetain(value);
  if (*field) CFRelease(*field);
  *field = value;
}

}  // namespace

CImageColorProfileDesc::~CImageColorProfileDesc() {
  ReplaceString(&mDisplayName, nullptr);
  ReplaceString(&mName, nullptr);
  ReplaceString(&mPath, nullptr);
}

void CImageColorProfileDesc::SetDisplayName(CFStringRef displayName) { ReplaceString(&mDisplayName, displayName); }

void CImageColorProfileDesc::SetName(CFStringRef name) { ReplaceString(&mName, name); }

void CImageColorProfileDesc::SetPath(CFStringRef path) { ReplaceString(&mPath, path); }

// Returns null when memory runs out. No path is set: this description carries names only.
CImageColorProfileDesc* CImageColorProfileDesc::CreateSRGB() {
  CImageColorProfileDesc* desc = new (std::nothrow) CImageColorProfileDesc();
  if (!desc) return nullptr;
  desc->SetName(kZRColorProfileNameSRGB);
  desc->SetDisplayName(kZRColorProfileDisplayNameSRGB);
  return desc;
}
