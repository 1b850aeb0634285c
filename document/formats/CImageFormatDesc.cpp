/*
 * Keeps the table of known file formats and answers lookups by extension or by type. The first
 * lookup builds the table under a lock, one row per format, and later calls share it. A row holds
 * its extensions sorted without regard to case, so that it can be searched by halves, while the
 * rows themselves are scanned in order and the first match wins. Rows handed out belong to the
 * table and are not retained for the caller.
 */
#include "CImageFormatDesc.h"

#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRUtils.h>

#include <mutex>
#include <new>

namespace {

// The 34 camera raw extensions. "dng" is not among them: DNG files have their own row.
const CFStringRef kRawExtensions = CFSTR(
    "crw,cr2,erf,raf,3fr,fff,dcs,dcr,drf,k25,kdc,raw,rwl,mos,pxn,mef,mrw,nef,nrw,orf,rw2,ptx,pef,cap,iiq,eip,x3f,cs1,"
    "cs16,cs4,arw,srw,srf,sr2");

// Guards the first build of the table; taken by GetDescs only.
std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}
CFMutableArrayRef gTable = nullptr;  // built once under TableLock, never freed

void AddRow(CFMutableArrayRef table, ZRImageFormatType type, CFStringRef name, bool write, bool transparency,
            CFStringRef extensions) {
  // Without memory the row is left out; lookups then find no format for its extensions.
  auto* row = new (std::nothrow) CImageFormatDesc(type, name, write, transparency, extensions);
  if (!row) return;
  // The table's callbacks have to keep the row alive, since the reference from new is given up
  // right after.
  if (row->Constructed()) CFArrayAppendValue(table, row);
  row->Release();
}

}  // namespace

CImageFormatDesc::CImageFormatDesc(ZRImageFormatType type, CFStringRef displayName, bool write, bool transparency,
                                   CFStringRef extensions)
    : mType(type),
      mWrite(write),
      mTransparency(transparency),
      mExtensions(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks)) {
  // SetDisplayName releases the previous name, so mDisplayName must already be null here.
  SetDisplayName(displayName);
  if (extensions) AddExtensions(extensions);
}

CImageFormatDesc::~CImageFormatDesc() {
  if (mExtensions) CFRelease(mExtensions);
  if (mDisplayName) CFRelease(mDisplayName);
}

// Insertion and search must share this order; if they differed, the binary search would miss
// entries.
CFComparisonResult CImageFormatDesc::CompareExt(const void* a, const void* b, void*) {
  return CFStringCompare(static_cast<CFStringRef>(a), static_cast<CFStringRef>(b), kCFCompareCaseInsensitive);
}

void CImageFormatDesc::AddExtensions(CFStringRef list) {
  if (!mExtensions || !list) return;
  CFArrayRef pieces = CFStringCreateArrayBySeparatingStrings(nullptr, list, CFSTR(","));
  if (!pieces) return;
  const CFIndex count = CFArrayGetCount(pieces);
  for (CFIndex i = 0; i < count; ++i) {
    const void* piece = CFArrayGetValueAtIndex(pieces, i);
    // The search yields the place that keeps the array sorted. For "jpg,jpeg", jpg goes in at 0,
    // then jpeg sorts before it and also goes in at 0. Pieces are not trimmed, so a space after a
    // comma would become part of the extension.
    const CFIndex at = CFArrayBSearchValues(mExtensions, CFRangeMake(0, CFArrayGetCount(mExtensions)), piece,
                                            &CImageFormatDesc::CompareExt, nullptr);
    CFArrayInsertValueAtIndex(mExtensions, at, piece);
  }
  CFRelease(pieces);
}

bool CImageFormatDesc::HasExtension(CFStringRef extension) const {
  if (!mExtensions || !extension) return false;
  const CFIndex count = CFArrayGetCount(mExtensions);
  const CFIndex at = CFArrayBSearchValues(mExtensions, CFRangeMake(0, count), extension,
                                          &CImageFormatDesc::CompareExt, nullptr);
  // The search returns a position even without a match, so both tests are needed. Among jpeg and
  // jpg, "JPEG" finds 0 and matches; "jpe" also finds 0 but differs; "png" finds 2, the count, and
  // nothing is read there.
  return at < count && CompareExt(CFArrayGetValueAtIndex(mExtensions, at), extension, nullptr) == kCFCompareEqualTo;
}

void CImageFormatDesc::SetDisplayName(CFStringRef name) {
  // Retaining first keeps the string alive when the same name is set again.
  if (name) CFRetain(name);
  if (mDisplayName) CFRelease(mDisplayName);
  mDisplayName = name;
}

CFArrayRef CImageFormatDesc::GetDescs() {
  std::lock_guard<std::mutex> guard(TableLock());
  if (!gTable) {
    CFMutableArrayRef table = CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks());
    AddRow(table, kZRImageFormatJPEG, CFSTR("JPEG"), true, false, CFSTR("jpg,jpeg"));
    AddRow(table, kZRImageFormatPSD, CFSTR("Photoshop"), true, true, CFSTR("psd"));
    // Looked up once, while the table is built; the row keeps that wording for the life of the
    // process.
    AddRow(table, kZRImageFormatPSB, ZRLocaleGetString(CFSTR("Photoshop Large Document")), true, true,
           CFSTR("psb"));
    AddRow(table, kZRImageFormatRaw, CFSTR("Raw"), false, false, kRawExtensions);
    AddRow(table, kZRImageFormatTIFF, CFSTR("TIFF"), true, true, CFSTR("tif,tiff"));
    AddRow(table, kZRImageFormatPNG, CFSTR("PNG"), true, true, CFSTR("png"));
    AddRow(table, kZRImageFormatDNG, CFSTR("DNG"), false, true, CFSTR("dng"));
    gTable = table;
  }
  return gTable;
}

// Expects the extension without its dot, as the rows store it; case does not matter.
CImageFormatDesc* CImageFormatDesc::GetImageFormatDescWithExt(CFStringRef extension) {
  if (!extension) return nullptr;
  CFArrayRef table = GetDescs();
  const CFIndex count = CFArrayGetCount(table);
  for (CFIndex i = 0; i < count; ++i) {
    auto* row = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(table, i)));
    if (row->HasExtension(extension)) return row;
  }
  return nullptr;
}

CImageFormatDesc* CImageFormatDesc::GetImageFormatDescWithType(ZRImageFormatType type) {
  CFArrayRef table = GetDescs();
  const CFIndex count = CFArrayGetCount(table);
  for (CFIndex i = 0; i < count; ++i) {
    auto* row = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(table, i)));
    if (row->GetType() == type) return row;
  }
  return nullptr;
}
