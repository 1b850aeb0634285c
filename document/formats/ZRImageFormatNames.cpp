// The ZRImageFormat flat interface: kinds of files, their names and the format table.
#include <ZRDocument/ZRImageFormat.h>

#include "CImageFormatDesc.h"
#include "ImageFormatRegistry.h"
#include "TiffDoc.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

namespace {

// Gives the extension for the types a file name can be made for, and null for the rest, which the
// caller below treats as JPEG. The strings are constants and must not be released.
CFStringRef ExtensionOfType(ZRImageFormatType type) {
  switch (type) {
    case kZRImageFormatJPEG: return CFSTR("jpg");
    case kZRImageFormatTIFF: return CFSTR("tif");
    case kZRImageFormatPSD: return CFSTR("psd");
    case kZRImageFormatJPEG2000: return CFSTR("jpf");
    case kZRImageFormatPSB: return CFSTR("psb");
    case kZRImageFormatPNG: return CFSTR("png");
    default: return nullptr;
  }
}

}  // namespace

// Builds a name whose extension suits the type. An old extension is dropped only when the format
// table knows it, so with JPEG "v1.2 final" becomes "v1.2 final.jpg" and keeps its ".2 final". The
// type is in and out: one without an extension of its own is changed to JPEG. The caller owns the
// string.
CFStringRef ZRImageFormatCreateValidFileName(CFStringRef name, ZRImageFormatType* type) {
  if (!name || !type) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFMutableStringRef valid = CFStringCreateMutableCopy(nullptr, 0, name);
  if (!valid) return nullptr;
  // Searching backwards finds the last dot. In "IMG.0001.jpg", 12 characters long, it is at 8: the
  // extension is the 3 characters from 9, and the deletion takes 4 from 8, leaving "IMG.0001".
  const CFRange dot = CFStringFind(name, CFSTR("."), kCFCompareBackwards);
  if (dot.location != kCFNotFound) {
    CFStringRef extension =
        CFStringCreateWithSubstring(nullptr, name, CFRangeMake(dot.location + 1, CFStringGetLength(name) - dot.location - 1));
    if (extension && CImageFormatDesc::GetImageFormatDescWithExt(extension))
      CFStringDelete(valid, CFRangeMake(dot.location, CFStringGetLength(name) - dot.location));
    if (extension) CFRelease(extension);
  }
  // A new variable, holding a constant this time; the copied substring of the same name above was
  // released in its own block.
  CFStringRef extension = ExtensionOfType(*type);
  if (!extension) {
    // The type is changed together with the extension, so that a caller who saves with it writes
    // the format the name promises.
    extension = CFSTR("jpg");
    *type = kZRImageFormatJPEG;
  }
  CFStringAppend(valid, CFSTR("."));
  CFStringAppend(valid, extension);
  return valid;
}

// Applies the name rule to the last component and joins it to the same folder again. Only the URL
// is worked on; the disk is not touched. Null comes back when any step fails, and otherwise the
// caller owns the URL. The type may have been changed to JPEG on return.
CFURLRef ZRImageFormatCreateValidPath(CFURLRef location, ZRImageFormatType* type) {
  if (!location || !type) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFStringRef name = CFURLCopyLastPathComponent(location);
  if (!name) return nullptr;
  CFStringRef valid = ZRImageFormatCreateValidFileName(name, type);
  CFRelease(name);
  if (!valid) return nullptr;
  CFURLRef folder = CFURLCreateCopyDeletingLastPathComponent(nullptr, location);
  // The false says that the path names a file, so no trailing slash is added.
  CFURLRef path = folder ? CFURLCreateCopyAppendingPathComponent(nullptr, folder, valid, false) : nullptr;
  if (folder) CFRelease(folder);
  CFRelease(valid);
  return path;
}

// Judges most files by extension alone, without opening them. A DNG may hold either raw or
// finished pixels, so it is opened and its directories are examined. Null, a file without an
// extension and a DNG that cannot be read all answer false.
bool ZRImageFormatIsRawFile(CFURLRef location) {
  if (!location) return false;
  CFStringRef extension = ZRFileMgrGetNormalizedExtCopy(location);
  if (!extension) return false;
  bool raw = false;
  if (CFStringCompare(extension, CFSTR("dng"), kCFCompareCaseInsensitive) == kCFCompareEqualTo) {
    const int32_t result = ZRImageFormatIsDNGRaw(location, &raw);
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    raw = result == 0 && raw;
  } else {
    CImageFormatDesc* row = CImageFormatDesc::GetImageFormatDescWithType(kZRImageFormatRaw);
    raw = row && row->HasExtension(extension);
  }
  CFRelease(extension);
  return raw;
}

// A DNG is raw while it still holds colour-filter-array data: its first directory or one of
// its sub-directories has that photometric interpretation, unless the first directory says
// the data was already demosaiced (tag 50718 other than 1) or compressed lossily (9).
int32_t ZRImageFormatIsDNGRaw(CFURLRef location, bool* isRaw) {
  // Bad arguments are returned without a log entry here. From the next step on, the answer is
  // false until the directories have been examined.
  if (!location || !isRaw) return kZRBadArgumentErr;
  *isRaw = false;
  __ZRStream* stream = ZRStreamCreateForFile(location, CFSTR("r"));
  if (!stream) return kZRAllocationErr;
  int32_t result = ZRStreamOpen(stream);
  if (result != 0) {
    ZRStreamRelease(stream);
    return result;
  }
  constexpr uint16_t kPhotometric = 262;
  constexpr uint16_t kCompression = 259;
  constexpr uint16_t kSubIFDs = 330;
  constexpr uint16_t kDemosaicTag = 50718;
  constexpr uint32_t kColorFilterArray = 32803;
  TiffDoc tiff;
  tiff.SetStream(stream);
  ZRStreamRelease(stream);
  // The behaviour must be registered before Read, since it governs how the tag is read. The value
  // is then fetched with GetUInt32At.
  const TiffTagBehavior asLong{kDemosaicTag, -1, kTiffTagBehaviorReadAsLong};
  tiff.SetTagBehaviors(&asLong, 1);
  result = tiff.Read();
  // The stream is let go as soon as the parse is over, on success and failure alike. The questions
  // below are put to the parsed directories.
  tiff.SetStream(nullptr);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  const TiffIFD* first = tiff.GetIFD(0);
  // A file without a directory is not an error: the result is 0 and the answer stays false.
  if (!first) return 0;
  bool raw = first->GetUInt32(kPhotometric, 0) == kColorFilterArray;
  // The sub-directories are searched only when the first directory does not settle it. For
  // example, a first directory with interpretation 2 and a sub-directory with 32803 gives raw. The
  // loop ends at the first match.
  if (!raw) {
    if (const TiffIFDEntry* subs = first->GetEntry(kSubIFDs)) {
      for (size_t i = 0; i < subs->GetSubIFDCount() && !raw; ++i) {
        const TiffIFD* sub = subs->GetSubIFD(i);
        raw = sub && sub->GetUInt32(kPhotometric, 0) == kColorFilterArray;
      }
    }
  }
  // Starting at 1 means that a missing or unreadable tag does not overrule what was found above.
  uint32_t demosaic = 1;
  const TiffIFDEntry* demosaicEntry = first->GetEntry(kDemosaicTag);
  // Both tests can only turn the answer to false. The compression is looked at when the tag is
  // absent, unreadable or 1.
  if (demosaicEntry && demosaicEntry->GetUInt32At(0, &demosaic) && demosaic != 1) raw = false;
  else if (first->GetUInt32(kCompression, 0) == 9) raw = false;
  *isRaw = raw;
  return 0;
}

// Returns the shared table with no retain added here, so the caller must not release it.
// ZRImageFormatGetAll gives the same array.
CFArrayRef ZRImageFormatGetImageFormatDescs() { return CImageFormatDesc::GetDescs(); }
CFArrayRef ZRImageFormatGetAll() { return CImageFormatDesc::GetDescs(); }

// Builds a new array of the rows that can be written, in table order. Unlike the whole table
// above, this array belongs to the caller, who must release it.
CFArrayRef ZRImageFormatGetWriteDescsCopy() {
  CFArrayRef table = CImageFormatDesc::GetDescs();
  CFMutableArrayRef writable = CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks());
  if (!writable) return nullptr;
  const CFIndex count = CFArrayGetCount(table);
  for (CFIndex i = 0; i < count; ++i) {
    const auto* row = static_cast<const CImageFormatDesc*>(CFArrayGetValueAtIndex(table, i));
    if (row->GetWrite()) CFArrayAppendValue(writable, row);
  }
  return writable;
}

// The row calls below read straight through the pointer, so the row must not be null.
ZRImageFormatType ZRImageFormatDescGetType(CImageFormatDesc* row) { return row->GetType(); }
CFStringRef ZRImageFormatDescGetDisplayName(CImageFormatDesc* row) { return row->GetDisplayName(); }
CFArrayRef ZRImageFormatDescGetExtensions(CImageFormatDesc* row) { return row->GetExtensions(); }
bool ZRImageFormatDescGetWrite(CImageFormatDesc* row) { return row->GetWrite(); }
bool ZRImageFormatDescGetTransparency(CImageFormatDesc* row) { return row->GetTransparency(); }

// Null means that the table has no row for the type. The array is the row's own, so it is not the
// caller's to release.
CFArrayRef ZRImageFormatDescGetExtensionsByType(ZRImageFormatType type) {
  CImageFormatDesc* row = CImageFormatDesc::GetImageFormatDescWithType(type);
  return row ? row->GetExtensions() : nullptr;
}

// Each retain needs one matching release; neither accepts null.
int32_t ZRImageFormatDescRetain(CImageFormatDesc* row) { return row->AddRef(); }
void ZRImageFormatDescRelease(CImageFormatDesc* row) { row->Release(); }
