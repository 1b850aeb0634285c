/*
 * Translates between EXIF blocks and the metadata record, with libexif holding the structure in
 * between. Parse checks the bytes and builds the structure; Load runs Parse, gathers the entries
 * into three dictionaries and gives them to the record, then handles the thumbnail. Create goes
 * the other way: it takes encoded entries from exifentries::Collect, fills a new structure and has
 * libexif serialise it. A thumbnail that cannot be decoded or encoded is logged without failing
 * the call.
 */
#include "ExifBlock.h"

#include "DocRefs.h"
#include "ExifEntries.h"
#include "ExifMakerNotes.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaDataImageCodec.h"
#include "MetaValue.h"
#include "TiffValue.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>
#include <libexif/exif-mem.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace exifblock {

// libexif counts references, so the owner gives up its one reference instead of freeing the
// structure.
void ExifDataDeleter::operator()(_ExifData* data) const {
  if (data) exif_data_unref(data);
}

namespace {

using exiftags::Directory;

// exif_data_load_data returns nothing, so the log callback is how Parse learns that memory ran
// out. Other messages are ignored.
struct LogState {
  bool noMemory = false;
};

void OnExifLog(ExifLog*, ExifLogCode code, const char*, const char*, va_list, void* data) {
  if (code == EXIF_LOG_CODE_NO_MEMORY) static_cast<LogState*>(data)->noMemory = true;
}

// The TIFF header: byte order mark, 42, and an IFD0 offset inside the block.
bool HasTiffHeader(const uint8_t* bytes, size_t length) {
  if (length < 8) return false;
  bool bigEndian = false;
  if (bytes[0] == 'I' && bytes[1] == 'I')
    bigEndian = false;
  else if (bytes[0] == 'M' && bytes[1] == 'M')
    bigEndian = true;
  else
    return false;
  if (tiffvalue::Get16(bytes + 2, bigEndian) != 42) return false;
  const uint64_t ifd0 = tiffvalue::Get32(bytes + 4, bigEndian);
  // Offset 8 is the first byte after the header, and the 2 bytes at the offset are the entry
  // count. In a 26-byte block, offsets 8 to 24 pass. The sum is made in 64 bits, so an offset of
  // 0xFFFFFFFF cannot wrap round.
  return ifd0 >= 8 && ifd0 + 2 <= length;
}

// The context TakeEntry gets through libexif's void pointer. The index order of fields must match
// the ifds and spaces arrays in Load, which creates the dictionaries and clears them.
struct Loaded {
  CFMutableDictionaryRef fields[3] = {};  // image, exif, gps
  bool bigEndian = false;
};

// Called by libexif for each entry of a directory. An entry without a table row, with an unknown
// type or with too little data is dropped on its own, and the others still reach the record.
void TakeEntry(ExifEntry* entry, void* context) {
  auto* loaded = static_cast<Loaded*>(context);
  const ExifIfd ifd = exif_entry_get_ifd(entry);
  Directory directory;
  CFMutableDictionaryRef fields;
  switch (ifd) {
    case EXIF_IFD_0: directory = Directory::Image; fields = loaded->fields[0]; break;
    case EXIF_IFD_EXIF: directory = Directory::Exif; fields = loaded->fields[1]; break;
    case EXIF_IFD_GPS: directory = Directory::Gps; fields = loaded->fields[2]; break;
    default: return;
  }
  const exiftags::TagInfo* info = exiftags::Find(directory, static_cast<uint16_t>(entry->tag));
  const uint32_t size = exiftags::TypeSize(static_cast<uint16_t>(entry->format));
  // components is an unsigned long, 64 bits wide on some platforms, so it is bounded before the
  // cast to uint32_t below.
  if (!info || !entry->data || size == 0 || entry->components > 0xFFFFFFFFul) return;
  // libexif sizes the data from the entry, but the record never reads past what is there.
  if (static_cast<uint64_t>(entry->components) * size > entry->size) return;
  CFTypeRef value = tiffvalue::Decode(*info, static_cast<uint16_t>(entry->format),
                                      static_cast<uint32_t>(entry->components), entry->data, loaded->bigEndian);
  if (!value) return;
  CFDictionarySetValue(fields, metafields::Key(info->name), value);
  CFRelease(value);
}

}  // namespace

int32_t Parse(const uint8_t* bytes, size_t length, ExifDataPtr* out) {
  out->reset();
  // A header is stripped here and put back below, so blocks with and without one are treated alike
  // and the size limit measures the TIFF part alone.
  if (length >= sizeof(kHeader) && std::memcmp(bytes, kHeader, sizeof(kHeader)) == 0) {
    bytes += sizeof(kHeader);
    length -= sizeof(kHeader);
  }
  // The size limit also keeps the block's length within the unsigned int that libexif takes.
  if (length > kMaxBlockSize || !HasTiffHeader(bytes, length)) return -1;

  // libexif wants the header in front of the TIFF structure.
  std::vector<uint8_t> block;
  try {
    // Reserving the whole size puts the only allocation inside the try; the two inserts below stay
    // within the capacity.
    block.reserve(sizeof(kHeader) + length);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  block.insert(block.end(), kHeader, kHeader + sizeof(kHeader));
  block.insert(block.end(), bytes, bytes + length);

  ExifDataPtr data(exif_data_new());
  ExifLog* log = exif_log_new();
  if (!data || !log) {
    if (log) exif_log_unref(log);
    return kZRAllocationErr;
  }
  LogState state;
  exif_log_set_func(log, OnExifLog, &state);
  exif_data_log(data.get(), log);
  // Take the block as it is: no entries made up to follow the standard.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), block.data(), static_cast<unsigned int>(block.size()));
  // The log is detached before state goes out of scope: the structure outlives this call, and a
  // later message would write to a dead stack variable.
  exif_data_log(data.get(), nullptr);
  exif_log_unref(log);
  // libexif may have filled part of the structure by then. It is released with data, and the
  // caller's pointer stays null.
  if (state.noMemory) return kZRAllocationErr;
  *out = std::move(data);
  return 0;
}

// The record is touched only after parsing and all three dictionary allocations have succeeded, so
// an error return leaves it as it was.
int32_t Load(MetaData& meta, const uint8_t* bytes, size_t length, bool loadThumbnail) {
  ExifDataPtr data;
  const int32_t result = Parse(bytes, length, &data);
  if (result != 0) return result;

  Loaded loaded;
  loaded.bigEndian = exif_data_get_byte_order(data.get()) == EXIF_BYTE_ORDER_MOTOROLA;
  // All three are attempted before any is tested, so the one clearing loop below serves success
  // and failure alike.
  for (CFMutableDictionaryRef& fields : loaded.fields) fields = ZRUtilsCFDictionaryCreateMutable2();
  bool made = true;
  for (CFMutableDictionaryRef fields : loaded.fields) made = made && fields;
  if (made) {
    const ExifIfd ifds[3] = {EXIF_IFD_0, EXIF_IFD_EXIF, EXIF_IFD_GPS};
    for (ExifIfd ifd : ifds) exif_content_foreach_entry(data->ifd[ifd], TakeEntry, &loaded);
    // A camera that kept its ISO speed only in its maker notes. A block without maker notes
    // has none to give, and is not decoded a second time for them: that decode costs as
    // much as the rest of the block's reading, on every photo a catalogue previews.
    if (!CFDictionaryContainsKey(loaded.fields[1], metafields::Key(metafields::kISO)) &&
        exif_data_get_entry(data.get(), EXIF_TAG_MAKER_NOTE) != nullptr) {
      // Parse moved only its own copy of the pointer, so the header is measured again here:
      // IsoSpeed expects the byte-order mark first.
      const bool header = length >= sizeof(kHeader) && std::memcmp(bytes, kHeader, sizeof(kHeader)) == 0;
      const size_t skip = header ? sizeof(kHeader) : 0;
      // Zero means no speed was found, and then no key is set.
      if (const uint32_t iso = exifmakernotes::IsoSpeed(bytes + skip, length - skip)) {
        ZRCFRef<CFNumberRef> speed(metavalue::CreateNumber(iso));
        if (speed.get())
          CFDictionarySetValue(loaded.fields[1], metafields::Key(metafields::kMakerNoteISO), speed.get());
      }
    }
    const ZRMetaDataNameSpace spaces[3] = {kZRMetaDataNameSpaceTIFF, kZRMetaDataNameSpaceEXIF,
                                           kZRMetaDataNameSpaceGPS};
    for (int i = 0; i < 3; ++i) meta.Load(spaces[i], loaded.fields[i]);
  }
  for (CFMutableDictionaryRef& fields : loaded.fields) docref::Clear(fields);
  if (!made) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }

  // libexif keeps the IFD1 JPEG in data->data, apart from the entries.
  if (loadThumbnail && data->data && data->size > 0) {
    const MetaDataImageCodec codec = MetaDataGetImageCodec();
    ZRCFRef<CFDataRef> jpeg(CFDataCreate(nullptr, data->data, data->size));
    __ZRImage* thumbnail = nullptr;
    const int32_t decoded = !codec.decode ? kZRObjectNotObtainedErr
                            : !jpeg       ? kZRAllocationErr
                                          : codec.decode(jpeg.get(), ZRSize{0, 0}, &thumbnail);
    if (decoded == 0 && thumbnail)
      meta.SetThumbnail(thumbnail);
    else
      ZR_LOG_EVENT(decoded != 0 ? decoded : kZRObjectNotObtainedErr);
    if (thumbnail) ZRImageRelease(thumbnail);
  }
  return 0;
}

namespace {

// Adds the entries to a directory of the structure.
bool AddEntries(ExifData* data, ExifIfd ifd, const std::vector<exifentries::Entry>& entries, ExifMem* mem) {
  // On false, the entries added so far stay in the structure, and Create discards it whole.
  for (const exifentries::Entry& source : entries) {
    ExifEntry* entry = exif_entry_new_mem(mem);
    if (!entry) return false;
    // libexif frees an entry's data through the allocator the entry was made with, so both must
    // come from mem.
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, static_cast<ExifLong>(source.value.bytes.size())));
    if (!entry->data) {
      exif_entry_unref(entry);
      return false;
    }
    std::memcpy(entry->data, source.value.bytes.data(), source.value.bytes.size());
    entry->size = static_cast<unsigned int>(source.value.bytes.size());
    entry->tag = static_cast<ExifTag>(source.tag);
    entry->format = static_cast<ExifFormat>(source.value.type);
    entry->components = source.value.count;
    exif_content_add_entry(data->ifd[ifd], entry);
    // The directory holds its own reference after the add, so the local one is dropped.
    exif_entry_unref(entry);
  }
  return true;
}

// The IFD1 entries of a JPEG thumbnail (libexif adds the offset and length).
std::vector<exifentries::Entry> ThumbnailEntries(bool bigEndian) {
  std::vector<exifentries::Entry> entries;
  auto add = [&](uint16_t tag, uint16_t type, std::vector<uint8_t> bytes) {
    exifentries::Entry entry;
    entry.tag = tag;
    entry.value.type = type;
    // The count is in values, not bytes: 2 bytes of SHORT or 8 bytes of RATIONAL both give 1. The
    // type must be one TypeSize knows, because its size is the divisor.
    entry.value.count = static_cast<uint32_t>(bytes.size() / exiftags::TypeSize(type));
    entry.value.bytes = std::move(bytes);
    entries.push_back(std::move(entry));
  };
  // Both buffers can be reused because add takes its bytes by value: writing 2 into shortValue
  // later leaves the compression entry at 6.
  std::vector<uint8_t> shortValue(2), rational(8);
  tiffvalue::Put16(shortValue.data(), 6, bigEndian);  // compression: JPEG
  add(exiftags::kTagCompression, exiftags::kTypeShort, shortValue);
  tiffvalue::Put32(rational.data(), 72, bigEndian);
  // A RATIONAL is numerator then denominator, 4 bytes each, so this states 72/1.
  tiffvalue::Put32(rational.data() + 4, 1, bigEndian);
  add(282, exiftags::kTypeRational, rational);
  add(283, exiftags::kTypeRational, rational);
  tiffvalue::Put16(shortValue.data(), 2, bigEndian);  // inches
  add(296, exiftags::kTypeShort, shortValue);
  return entries;
}

}  // namespace

int32_t Create(const MetaData& meta, CFDataRef* out) {
  *out = nullptr;
  // Little-endian, as most cameras write it.
  const bool bigEndian = false;
  // The entries come out already encoded, so this flag and the order set on the structure below
  // must agree.
  const exifentries::Directories directories = exifentries::Collect(meta, bigEndian);

  ExifMem* mem = exif_mem_new_default();
  ExifDataPtr data(mem ? exif_data_new_mem(mem) : nullptr);
  if (!data) {
    if (mem) exif_mem_unref(mem);
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  // Set while the structure is empty: libexif swaps the bytes of entries already present when the
  // order changes, which would garble these little-endian values.
  exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
  bool ok = AddEntries(data.get(), EXIF_IFD_0, directories.image, mem) &&
            AddEntries(data.get(), EXIF_IFD_EXIF, directories.exif, mem) &&
            AddEntries(data.get(), EXIF_IFD_GPS, directories.gps, mem);

  if (ok && meta.GetThumbnail()) {
    const MetaDataImageCodec codec = MetaDataGetImageCodec();
    CFDataRef jpeg = nullptr;
    const int32_t encoded = codec.encode ? codec.encode(meta.GetThumbnail(), &jpeg) : kZRObjectNotObtainedErr;
    // A JPEG of 65534 bytes is the largest that passes.
    if (encoded == 0 && jpeg && CFDataGetLength(jpeg) > 0 && CFDataGetLength(jpeg) < 0xFFFF) {
      // Allocated from mem because libexif frees the thumbnail with the structure's allocator.
      data->data = static_cast<unsigned char*>(exif_mem_alloc(mem, static_cast<ExifLong>(CFDataGetLength(jpeg))));
      if (data->data) {
        std::memcpy(data->data, CFDataGetBytePtr(jpeg), static_cast<size_t>(CFDataGetLength(jpeg)));
        data->size = static_cast<unsigned int>(CFDataGetLength(jpeg));
        ok = AddEntries(data.get(), EXIF_IFD_1, ThumbnailEntries(bigEndian), mem);
      } else {
        ok = false;
      }
    } else {
      // The block stands without its thumbnail.
      ZR_LOG_EVENT(encoded != 0 ? encoded : kZRObjectNotObtainedErr);
    }
    if (jpeg) CFRelease(jpeg);
  }
  // The structure has its own reference to the allocator, so this one can go on success and
  // failure alike, once nothing more is allocated here.
  exif_mem_unref(mem);
  if (!ok) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }

  unsigned char* bytes = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data.get(), &bytes, &size);
  // exif_data_save_data returns nothing; a null buffer or a size too small for the header is the
  // sign of failure.
  if (!bytes || size < sizeof(kHeader)) {
    std::free(bytes);
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  *out = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
  std::free(bytes);
  if (!*out) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

}  // namespace exifblock
