// The metadata record of a document (handle __ZRMetaData): a field model of values keyed by
// namespace and key, the raw XMP packet, the raw IPTC-IIM block, a thumbnail and the
// smart-object resource read from the document's file.
//
// Namespaces (ZRMetaDataNameSpace): Global holds the reconciled description that the
// program reads and edits; TIFF holds IFD0 of the file or EXIF block, EXIF and GPS their
// sub-directories (keys are the tags' standard names), IPTC-IIM the datasets of record 2
// (keys are the datasets' names), XMP the simple properties of the packet (keys
// "prefix:Property"), and IPTC, Photoshop and the others what callers load into them.
// Values take the forms of MetaValue.h. When the record is written, Global wins over the
// namespace a value came from (see MetaDataFields.h for the mapping and the order in which
// reconciliation prefers the namespaces).
//
// What was settled where the callers' descriptions differ:
//  - out arguments are pointers: a null one is refused with 1005, logged;
//  - ZRMetaDataSetOrientation accepts 0, 1, 3, 6 and 8 only (files with the mirrored
//    orientations 2, 4, 5 and 7 still read them; only the setter refuses them);
//  - the pixel dimensions are the Global "PixelXDimension" and "PixelYDimension" (the EXIF
//    namespace keeps the file's own values under the same names);
//  - the camera and lens name corrections answer 1005 (logged) for a null argument rather
//    than 0, so that a caller never takes untouched out arguments for an answer;
//  - a sidecar is removed after a save only when it is not tied to another image
//    extension (XMP "photoshop:SidecarForExtension"), no other file of the folder shares
//    the image's base name (xmp, corvane and cvx sidecars aside), and the image file now
//    holds an XMP packet itself; otherwise the save could delete another photo's only
//    metadata, or metadata the written format could not carry.
//
// A record is used by one thread at a time, like its document; it takes no lock.
#pragma once

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class SmartRSRC;

namespace metafields {
struct GlobalField;
struct Source;
}  // namespace metafields

class MetaData : public CBaseCore {
 public:
  MetaData();
  ~MetaData() override;

  // False when the field model could not be made (no memory): creators release it.
  bool Constructed() const;

  // The value of the key in the namespace (lent), or null. Namespaces outside the known
  // ones hold nothing.
  CFTypeRef GetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key) const;
  // Stores the value (borrowed, retained); null removes the key. Ignored for namespaces
  // outside the known ones.
  void SetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key, CFTypeRef value);
  // Stores a value the caller made (+1, taken over, may be null: then nothing changes and
  // false is answered, so a failed conversion never erases what was there).
  bool TakeValue(ZRMetaDataNameSpace nameSpace, CFStringRef key, CFTypeRef value);
  // Stores every value of `loaded` (borrowed) in the namespace, then gives the Global
  // fields fed by those keys the loaded values: Global always holds the latest values,
  // whichever way they came in, and writers let Global win.
  void Load(ZRMetaDataNameSpace nameSpace, CFDictionaryRef loaded);
  // The namespace's dictionary (lent), or null for unknown namespaces.
  CFDictionaryRef GetFields(ZRMetaDataNameSpace nameSpace) const;
  bool HasNameSpaceTags(ZRMetaDataNameSpace nameSpace) const;

  // A new record (+1 in `out`, null on failure) with copies of the fields, the raw XMP and
  // IPTC blocks; it holds no thumbnail and no smart-object resource.
  int32_t CreateCopy(MetaData*& out) const;
  // Copies every field of `source` (borrowed) into this record, the source's value winning
  // for a key both hold. Raw blocks and the thumbnail are taken only where this record has
  // none. 0, or 1002 without memory.
  int32_t Merge(const MetaData& source);
  // Promotes each Global field from the namespaces that hold it, in the order of preference
  // of MetaDataFields.h.
  int32_t Reconcile();

  // True when the Global field holds only what a fallback source gives in its place (a
  // modification or digitising time shown as the capture time): the record has none of the
  // field's own sources, and the value is a fallback's. Writers leave such a value out, so
  // that no file gains a capture time its photo never had.
  bool HoldsOnlyAFallback(const metafields::GlobalField& field) const;

  // The IPTC digest the file stored beside its IPTC block (borrowed, retained; null clears):
  // whether it still matches the block tells whether the block is in step with the XMP.
  void SetStoredIptcDigest(CFDataRef digest);
  CFDataRef GetStoredIptcDigest() const { return mStoredIptcDigest; }
  // True when a stored digest and the block are both there and the digest does not match.
  bool IptcChangedSinceXmp() const;
  // Marks the XMP keys of `loaded` (borrowed) as read from a sidecar.
  void MarkSidecarKeys(CFDictionaryRef loaded);

  CFDataRef GetRawXMP() const { return mRawXMP; }
  void SetRawXMP(CFDataRef packet);  // borrowed, retained; null clears
  CFDataRef GetRawIptc() const { return mRawIptc; }
  void SetRawIptc(CFDataRef block);  // borrowed, retained; null clears
  // The record was given IPTC fields (so that writers build an IPTC block for it).
  bool HoldsIptcFields() const { return mHoldsIptcFields; }
  void SetHoldsIptcFields(bool holds) { mHoldsIptcFields = holds; }

  __ZRImage* GetThumbnail() const { return mThumbnail; }
  void SetThumbnail(__ZRImage* image);  // borrowed, retained; null clears

  SmartRSRC* GetSmartRSRC() const { return mSmartRSRC; }
  // Retains the new resource (borrowed, may be null) and releases the one held.
  void SetSmartRSRC(SmartRSRC* resource);

  // The orientation after turning a photo whose camera recorded `camera` by `orientation`
  // (both EXIF codes); a pair outside the table gives `camera`.
  static int32_t AdjustOrientation90(int32_t camera, int32_t orientation);
  // True for the upright and the three turned orientations: 1, 3, 6 and 8.
  static bool CheckOrientationValid(int32_t orientation);

 private:
  // A source's value in the field's kind (+1), or null: IPTC dates joined with their times.
  CFTypeRef CreateSourceValue(const metafields::GlobalField& field, const metafields::Source& source) const;

  // One dictionary of key -> value per namespace, indexed by namespace.
  CFMutableDictionaryRef mFields[kZRMetaDataNameSpaceCount] = {};  // owned
  CFDataRef mRawXMP = nullptr;                                      // owned
  CFDataRef mRawIptc = nullptr;                                     // owned
  __ZRImage* mThumbnail = nullptr;                                  // owned
  SmartRSRC* mSmartRSRC = nullptr;                                  // owned
  CFDataRef mStoredIptcDigest = nullptr;                            // owned
  CFMutableDictionaryRef mSidecarKeys = nullptr;                    // owned; XMP keys, as keys
  bool mHoldsIptcFields = false;
};
