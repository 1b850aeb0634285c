// The ZRMetaData flat interface over MetaData: the record's lifecycle and its blocks (see
// ZRMetaData.h for the contract). The field setters and getters are in ZRMetaDataFields.cpp.
#include <ZRDocument/ZRMetaData.h>

#include "DngXmpMerge.h"
#include "DocRefs.h"
#include "ExifBlock.h"
#include "IptcBlock.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaDataRequire.h"
#include "SmartRSRC.h"
#include "TiffAppend.h"
#include "TiffMetaData.h"
#include "XmpPacket.h"
#include "XmpSidecar.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <climits>
#include <new>
#include <string>

namespace {

// Checks arguments, clears outputs and hands metadata work to the MetaData record and to the
// modules for XMP, IPTC, EXIF, TIFF, DNG and sidecar files. Raw XMP and IPTC blocks are stored on
// the record first and become namespace values only when the flags ask for parsing. The IPTC
// digest is kept beside them as a value in the global namespace. Failures are logged once, either
// through Logged or by the called module.
constexpr CFIndex kDigestLength = 16;

// Logs a failure where it is found (1007 is never logged) and passes it on.
int32_t Logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// Declared ahead because CheckEntry calls it.
bool Loadable(CFTypeRef value);

// Carries the verdict between callbacks, as the context pointer is their one way to report. It
// starts true, so an empty dictionary passes.
struct CheckContext {
  bool ok = true;
};

// CFDictionaryApplyFunction cannot be stopped early, so after the first bad entry the false flag
// short-circuits the tests for the rest.
void CheckEntry(const void* key, const void* value, void* context) {
  auto* check = static_cast<CheckContext*>(context);
  check->ok = check->ok && key && CFGetTypeID(static_cast<CFTypeRef>(key)) == CFStringGetTypeID() &&
              Loadable(static_cast<CFTypeRef>(value));
}

// The kinds of value a namespace may hold: strings, numbers, booleans, data and lists of them.
bool Loadable(CFTypeRef value) {
  // Null has to be refused before CFGetTypeID, which needs a real object.
  if (!value) return false;
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID() || type == CFNumberGetTypeID() || type == CFDataGetTypeID() ||
      type == CFBooleanGetTypeID())
    return true;
  // Whatever is neither a scalar kind nor an array ends here; a dictionary or a date, for example,
  // is refused.
  if (type != CFArrayGetTypeID()) return false;
  CFArrayRef list = static_cast<CFArrayRef>(value);
  // Lists are checked recursively: a list of a string and a list of numbers passes, while one
  // dictionary at any depth fails the whole value. An empty list passes.
  for (CFIndex i = 0; i < CFArrayGetCount(list); ++i)
    if (!Loadable(CFArrayGetValueAtIndex(list, i))) return false;
  return true;
}

}  // namespace

__ZRMetaData* ZRMetaDataCreate() {
  auto* meta = new (std::nothrow) MetaData();
  // A record that was allocated but not fully constructed is released, so callers never receive a
  // partial one.
  if (!meta || !meta->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (meta) meta->Release();
    return nullptr;
  }
  return meta;
}

int32_t ZRMetaDataRetain(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return meta->AddRef();
}

void ZRMetaDataRelease(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, );
  meta->Release();
}

int32_t ZRMetaDataCreateCopy(__ZRMetaData* meta, __ZRMetaData** out) {
  // Checked before meta so that the output can be cleared even when meta is null.
  ZR_META_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return meta->CreateCopy(*out);
}

int32_t ZRMetaDataMerge(__ZRMetaData* target, __ZRMetaData* source) {
  ZR_META_REQUIRE(target, kZRBadArgumentErr);
  ZR_META_REQUIRE(source, kZRBadArgumentErr);
  // Merging a record into itself changes nothing, so it is answered as success.
  if (target == source) return 0;
  // Two packets are merged first, so that the structures of both survive.
  CFDataRef merged = nullptr;
  // If either packet is absent or the packets cannot be merged, the target keeps its own packet
  // and the field merge below still runs.
  if (target->GetRawXMP() && source->GetRawXMP() &&
      xmppacket::Merge(target->GetRawXMP(), source->GetRawXMP(), &merged) == 0) {
    target->SetRawXMP(merged);
    // The merged packet is owned here, so the record must hold its own reference or copy by this
    // point.
    CFRelease(merged);
  }
  return Logged(target->Merge(*source));
}

int32_t ZRMetaDataReconcile(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return Logged(meta->Reconcile());
}

bool ZRMetaDataHasNameSpaceTags(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace) {
  ZR_META_REQUIRE(meta, false);
  return meta->HasNameSpaceTags(nameSpace);
}

int32_t ZRMetaDataLoadCFDictionary(__ZRMetaData* meta, CFDictionaryRef values, ZRMetaDataNameSpace nameSpace) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // The static type proves nothing about a CF pointer that was cast, so the real type is tested
  // before the dictionary is walked.
  ZR_META_REQUIRE(values && CFGetTypeID(values) == CFDictionaryGetTypeID(), kZRBadArgumentErr);
  // Both ends are excluded: the unknown value and the count are not namespaces.
  ZR_META_REQUIRE(nameSpace > kZRMetaDataNameSpaceUnknown && nameSpace < kZRMetaDataNameSpaceCount,
                  kZRBadArgumentErr);
  CheckContext check;
  CFDictionaryApplyFunction(values, CheckEntry, &check);
  // All entries are checked before Load runs, so one bad entry rejects the dictionary and leaves
  // the record as it was.
  ZR_META_REQUIRE(check.ok, kZRBadArgumentErr);
  meta->Load(nameSpace, values);
  // This mark lets ZRMetaDataGetIptcCopy build a block even though no raw block was ever set.
  if (nameSpace == kZRMetaDataNameSpaceIPTCIIM || nameSpace == kZRMetaDataNameSpaceIPTC)
    meta->SetHoldsIptcFields(true);
  return 0;
}

CFTypeRef ZRMetaDataGetValueCopy(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, CFStringRef key) {
  ZR_META_REQUIRE(meta, nullptr);
  ZR_META_REQUIRE(key && nameSpace > kZRMetaDataNameSpaceUnknown && nameSpace < kZRMetaDataNameSpaceCount, nullptr);
  CFTypeRef value = meta->GetValue(nameSpace, key);
  // The record's value is only borrowed, so it is retained for the caller, who must release it.
  return value ? CFRetain(value) : nullptr;
}

// ---- Smart-object resource and thumbnail --------------------------------------------------

__ZRSmartRSRC* ZRMetaDataGetSmartRSRC(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return meta->GetSmartRSRC();
}

void ZRMetaDataSetSmartRSRC(__ZRMetaData* meta, __ZRSmartRSRC* resource) {
  ZR_META_REQUIRE(meta, );
  meta->SetSmartRSRC(resource);
}

__ZRImage* ZRMetaDataGetThumbnail(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return meta->GetThumbnail();
}

void ZRMetaDataSetThumbnail(__ZRMetaData* meta, __ZRImage* image) {
  ZR_META_REQUIRE(meta, );
  meta->SetThumbnail(image);
}

// ---- XMP, IPTC and EXIF blocks ------------------------------------------------------------

int32_t ZRMetaDataSetRawXMP(__ZRMetaData* meta, CFDataRef packet, int32_t flags) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(packet, kZRBadArgumentErr);
  // Stored before parsing, so a packet that fails to parse is still on the record when the error
  // is returned.
  meta->SetRawXMP(packet);
  if (!(flags & kZRMetaDataParse)) return 0;
  // The last argument is inverted: setting kZRMetaDataXMPNameSpaceOnly passes false.
  return Logged(xmppacket::Parse(*meta, packet, !(flags & kZRMetaDataXMPNameSpaceOnly)));
}

CFDataRef ZRMetaDataGetRawXMP(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return meta->GetRawXMP();
}

int32_t ZRMetaDataGetXMP(__ZRMetaData* meta, CFDataRef* packet, int32_t flags) {
  ZR_META_REQUIRE(packet, kZRBadArgumentErr);
  *packet = nullptr;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // No flag is accepted for this call; a non-zero value is refused.
  ZR_META_REQUIRE(flags == 0, kZRBadArgumentErr);
  return xmppacket::Build(*meta, packet);  // logs its own failures
}

int32_t ZRMetaDataSetRawIptc(__ZRMetaData* meta, CFDataRef block, int32_t flags) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(block, kZRBadArgumentErr);
  // As with XMP, the raw block stays on the record even if parsing it fails.
  meta->SetRawIptc(block);
  if (!(flags & kZRMetaDataParse)) return 0;
  const int32_t result = iptcblock::Parse(*meta, block);
  if (result != 0) return Logged(result);
  uint8_t digest[kDigestLength];
  // An empty block gets no digest, and a failed MD5 calculation skips the step without turning a
  // successful parse into an error.
  if (CFDataGetLength(block) > 0 && ZRUtilsCalculateMD5(block, digest) == 0) {
    // An MD5 digest is 16 bytes. CFDataCreate copies them out of the local array, and the wrapper
    // drops this function's reference on return.
    ZRCFRef<CFDataRef> data(CFDataCreate(nullptr, digest, kDigestLength));
    if (!data.get()) return Logged(kZRAllocationErr);
    meta->SetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(metafields::kIptcDigest), data.get());
  }
  return 0;
}

CFDataRef ZRMetaDataGetRawIptc(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return meta->GetRawIptc();
}

CFDataRef ZRMetaDataGetIptcCopy(__ZRMetaData* meta, bool force) {
  ZR_META_REQUIRE(meta, nullptr);
  // With no raw block, no IPTC fields and force false there is nothing to write, so null is
  // returned without logging. With force true a block is built regardless.
  if (!meta->GetRawIptc() && !force && !meta->HoldsIptcFields()) return nullptr;
  CFDataRef block = nullptr;
  return Logged(iptcblock::Build(*meta, &block)) == 0 ? block : nullptr;
}

CFDataRef ZRMetaDataGetIptcDigest(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  CFTypeRef digest = meta->GetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(metafields::kIptcDigest));
  // Namespace values may have other types, so the type is tested before the cast. The digest is
  // returned without a retain, unlike the result of ZRMetaDataGetValueCopy.
  return digest && CFGetTypeID(digest) == CFDataGetTypeID() ? static_cast<CFDataRef>(digest) : nullptr;
}

int32_t ZRMetaDataSetIptcDigest(__ZRMetaData* meta, CFDataRef digest) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(digest, kZRBadArgumentErr);
  // A digest of any other length, 15 or 20 bytes for example, is refused before the record is
  // touched.
  if (CFDataGetLength(digest) != kDigestLength) return kZRBadArgumentErr;
  // The copy is immutable, so a caller that passed mutable data cannot change the stored digest
  // afterwards.
  ZRCFRef<CFDataRef> copy(CFDataCreateCopy(nullptr, digest));
  if (!copy.get()) return Logged(kZRAllocationErr);
  // A later ZRMetaDataSetRawIptc with parsing may replace this global value but does not write the
  // stored digest set below, so the two can differ.
  meta->SetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(metafields::kIptcDigest), copy.get());
  // Only files set a digest; it is kept apart from the one computed for the block read.
  meta->SetStoredIptcDigest(copy.get());
  return 0;
}

CFDataRef ZRMetaDataGetStoredIptcDigest(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return meta->GetStoredIptcDigest();
}

int32_t ZRMetaDataLoadData(__ZRMetaData* meta, CFDataRef block, int32_t kind, bool loadThumbnail) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // EXIF is the one kind accepted; the block and the kind are refused with the same code.
  ZR_META_REQUIRE(block && kind == kZRMetaDataKindExif, kZRBadArgumentErr);
  return Logged(exifblock::Load(*meta, CFDataGetBytePtr(block), static_cast<size_t>(CFDataGetLength(block)),
                                loadThumbnail));
}

int32_t ZRMetaDataCreateExifData(__ZRMetaData* meta, int32_t kind, CFDataRef* out) {
  ZR_META_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(kind == kZRMetaDataKindExif, kZRBadArgumentErr);
  return exifblock::Create(*meta, out);  // logs its own failures
}

// ---- TIFF files ---------------------------------------------------------------------------

int32_t ZRMetaDataLoadFromTiff(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, CFURLRef location) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(location, kZRBadArgumentErr);
  return Logged(tiffmeta::LoadFile(*meta, nameSpace, location));
}

int32_t ZRMetaDataAppendToTiffFile(__ZRMetaData* meta, CFURLRef location) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(location, kZRBadArgumentErr);
  return Logged(tiffappend::AppendToFile(*meta, location));
}

// ---- XMP sidecar files ---------------------------------------------------------------------

namespace {

std::string LocationPath(CFURLRef location) {
  char buffer[PATH_MAX];
  // The true argument resolves a relative URL against its base. A path that does not fit the
  // buffer fails too, and the empty string tells the callers so.
  if (!CFURLGetFileSystemRepresentation(location, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)))
    return std::string();
  return buffer;
}

}  // namespace

int32_t ZRMetaDataReadXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, int32_t flags, bool* found) {
  // The output is checked and cleared first, so an early error cannot leave a stale true in it.
  ZR_META_REQUIRE(found, kZRBadArgumentErr);
  *found = false;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(image && flags == 0, kZRBadArgumentErr);
  // The sidecar's path is derived from the image's URL here; ZRMetaDataReadXMPSidecar takes the
  // sidecar's own location instead, and both end in the same Read.
  const std::string sidecar = xmpsidecar::SidecarPath(image);
  if (sidecar.empty()) return Logged(kZRBadArgumentErr);
  return Logged(xmpsidecar::Read(*meta, sidecar, found));
}

int32_t ZRMetaDataReadXMPSidecar(__ZRMetaData* meta, CFURLRef sidecar, int32_t flags, bool* found) {
  ZR_META_REQUIRE(found, kZRBadArgumentErr);
  *found = false;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(sidecar && flags == 0, kZRBadArgumentErr);
  const std::string path = LocationPath(sidecar);
  if (path.empty()) return Logged(kZRBadArgumentErr);
  return Logged(xmpsidecar::Read(*meta, path, found));
}

int32_t ZRMetaDataRemoveXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, int32_t flags) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(image && flags == 0, kZRBadArgumentErr);
  // The path is worked out only to refuse an image that yields none; RemoveForImage receives the
  // image URL itself.
  if (xmpsidecar::SidecarPath(image).empty()) return Logged(kZRBadArgumentErr);
  return xmpsidecar::RemoveForImage(*meta, image);
}

int32_t ZRMetaDataWriteXMPSidecar2(__ZRMetaData* meta, CFURLRef sidecar, int32_t flags, int32_t options,
                                   int64_t* size) {
  // The size is set to 0 before the remaining checks, so a refused call reports nothing written.
  ZR_META_REQUIRE(size, kZRBadArgumentErr);
  *size = 0;
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // Flags and options must both be 0; other values are refused before the path is resolved.
  ZR_META_REQUIRE(sidecar && flags == 0 && options == 0, kZRBadArgumentErr);
  const std::string path = LocationPath(sidecar);
  if (path.empty()) return Logged(kZRBadArgumentErr);
  return Logged(xmpsidecar::Write(*meta, path, size));
}

int32_t ZRMetaDataMergeDng(CFURLRef dng, CFDataRef packet) {
  // Works on the file and the packet alone, with no metadata record involved, so both arguments
  // are required.
  ZR_META_REQUIRE(dng && packet, kZRBadArgumentErr);
  return Logged(dngxmp::Merge(dng, packet));
}
