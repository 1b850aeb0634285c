/*
 * Turns a metadata record into encoded TIFF entries for the image, EXIF and GPS directories.
 * Collect fills one map per directory, keyed by tag: AddNameSpace puts in the directory's own
 * values, then AddGlobal overwrites them where a Global value encodes. Missing version tags are
 * added last, and Sorted turns each map into a vector. The byte order is fixed at encoding, so a
 * caller must write the entries in the order it asked for.
 */
#include "ExifEntries.h"

#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaValue.h"

#include <ZRCore/CColorProfileTypes.h>

#include <map>

namespace exifentries {

namespace {

using exiftags::Directory;

using EntryMap = std::map<uint16_t, tiffvalue::Encoded>;

ZRMetaDataNameSpace NameSpaceOf(Directory directory) {
  switch (directory) {
    case Directory::Image: return kZRMetaDataNameSpaceTIFF;
    case Directory::Exif: return kZRMetaDataNameSpaceEXIF;
    case Directory::Gps: return kZRMetaDataNameSpaceGPS;
  }
  return kZRMetaDataNameSpaceUnknown;
}

// Replaces what the tag already has, but only when encoding succeeds: a Global value that does not
// fit leaves the namespace's value standing.
void Put(EntryMap& entries, const exiftags::TagInfo& info, CFTypeRef value, bool bigEndian) {
  tiffvalue::Encoded encoded;
  if (tiffvalue::Encode(info, value, bigEndian, &encoded)) entries[info.tag] = std::move(encoded);
}

// The namespace's values of the directory's tags.
void AddNameSpace(const MetaData& meta, Directory directory, EntryMap& entries, bool bigEndian) {
  const ZRMetaDataNameSpace nameSpace = NameSpaceOf(directory);
  for (const exiftags::TagInfo* info = exiftags::Begin(); info != exiftags::End(); ++info) {
    // Skips rows such as ImageWidth, which describe a file's pixels and are not written to EXIF
    // blocks.
    if (info->directory != directory || !info->inExifBlock) continue;
    CFTypeRef value = meta.GetValue(nameSpace, metafields::Key(info->name));
    if (value) Put(entries, *info, value, bigEndian);
  }
}

// A Global value in the form its EXIF tag takes (+1), or null.
CFTypeRef CreateExifValue(const metafields::GlobalField& field, CFTypeRef value) {
  // The record counts units differently from EXIF: 1 becomes 2 (inch), 2 becomes 3 (centimetre),
  // and any other number becomes 1 (no unit).
  if (field.kind == metafields::Kind::ResolutionUnit) {
    int64_t unit = 0;
    if (!metavalue::GetInteger(value, &unit)) return nullptr;
    return metavalue::CreateNumber(unit == 1 ? 2 : unit == 2 ? 3 : 1);
  }
  return CFRetain(value);
}

void AddGlobal(const MetaData& meta, Directory directory, EntryMap& entries, bool bigEndian) {
  for (const metafields::GlobalField* field = metafields::Begin(); field != metafields::End(); ++field) {
    if (!field->hasExif || field->exifDirectory != directory) continue;
    // A modification time shown for the capture time is written as itself, not as one.
    if (field->kind == metafields::Kind::Date && meta.HoldsOnlyAFallback(*field)) continue;
    CFTypeRef value = meta.GetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(field->key));
    const exiftags::TagInfo* info = exiftags::Find(directory, field->exifTag);
    if (!value || !info) continue;
    CFTypeRef converted = CreateExifValue(*field, value);
    if (!converted) continue;
    Put(entries, *info, converted, bigEndian);
    CFRelease(converted);
  }
  // Done outside the loop because the record's colour-space code is not the tag's value and has to
  // pass through ExifColorSpace first.
  if (directory == Directory::Exif) {
    int64_t code = 0;
    CFTypeRef space = meta.GetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(metafields::kColorSpace));
    if (metavalue::GetInteger(space, &code)) {
      CFNumberRef number = metavalue::CreateNumber(ExifColorSpace(static_cast<uint32_t>(code)));
      Put(entries, *exiftags::Find(Directory::Exif, 40961), number, bigEndian);
      CFRelease(number);
    }
  }
}

// The map already iterates by ascending tag, so no sort is needed. The values are moved out, so
// the map is spent afterwards.
std::vector<Entry> Sorted(EntryMap& entries) {
  std::vector<Entry> out;
  out.reserve(entries.size());
  for (auto& [tag, value] : entries) out.push_back(Entry{tag, std::move(value)});
  return out;
}

}  // namespace

uint16_t ExifColorSpace(uint32_t code) { return code == kZRColorProfileSRGB ? 1 : 65535; }

Directories Collect(const MetaData& meta, bool bigEndian) {
  EntryMap image, exif, gps;
  // The namespace goes first and Global second, since the later Put wins. GPS is filled from its
  // namespace alone.
  AddNameSpace(meta, Directory::Image, image, bigEndian);
  AddGlobal(meta, Directory::Image, image, bigEndian);
  AddNameSpace(meta, Directory::Exif, exif, bigEndian);
  AddGlobal(meta, Directory::Exif, exif, bigEndian);
  AddNameSpace(meta, Directory::Gps, gps, bigEndian);

  // The versions readers look for before they trust a directory.
  if (!exif.empty() && !exif.count(36864)) {
    CFStringRef version = CFSTR("0230");
    Put(exif, *exiftags::Find(Directory::Exif, 36864), version, bigEndian);
  }
  if (!gps.empty() && !gps.count(0)) {
    const int64_t parts[4] = {2, 3, 0, 0};
    CFArrayRef version = metavalue::CreateListOf(4, [&](CFIndex i) {
      return static_cast<CFTypeRef>(metavalue::CreateNumber(parts[i]));
    });
    if (version) {
      Put(gps, *exiftags::Find(Directory::Gps, 0), version, bigEndian);
      CFRelease(version);
    }
  }
  return Directories{Sorted(image), Sorted(exif), Sorted(gps)};
}

}  // namespace exifentries
