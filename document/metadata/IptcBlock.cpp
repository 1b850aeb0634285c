/*
 * Turns an IPTC-IIM block into record fields and back, with libiptcdata holding the datasets in
 * between. Both directions go through Load, where Walk measures how many bytes the library may
 * see. Parse gathers values in a dictionary and passes it to the record once, at the end. Build
 * loads the raw block, lays the IPTC-IIM fields over it, then the Global fields, and finally
 * settles the encoding, sorts and saves. That order decides conflicts: a tag's old datasets are
 * removed before new ones are added, so a Global value wins over an IPTC-IIM one.
 */
#include "IptcBlock.h"

#include "DocRefs.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaValue.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <libiptcdata/iptc-data.h>
#include <libiptcdata/iptc-dataset.h>
#include <libiptcdata/iptc-tag.h>

#include <memory>
#include <string>
#include <vector>

namespace iptcblock {

namespace {

constexpr uint8_t kTagMarker = 0x1C;
constexpr size_t kMaxDataSets = 65536;

struct IptcDataDeleter {
  void operator()(IptcData* data) const {
    if (data) iptc_data_unref(data);
  }
};
using IptcDataPtr = std::unique_ptr<IptcData, IptcDataDeleter>;

// The dataset's text: UTF-8 when the block declares it or the bytes are valid UTF-8, else
// ISO 8859-1; trailing NULs dropped.
CFStringRef CreateText(const IptcDataSet* dataset, bool utf8) {
  size_t length = dataset->size;
  while (length > 0 && dataset->data[length - 1] == 0) --length;
  const char* bytes = reinterpret_cast<const char*>(dataset->data);
  CFStringRef text = metavalue::CreateString(std::string(bytes, length));
  // The Latin-1 fallback is for blocks that declare no encoding. In a block declared as UTF-8,
  // malformed text gives null and Parse skips that dataset.
  if (!text && !utf8) text = metavalue::CreateLatin1String(bytes, length);
  return text;
}

// The caller owns the value returned and must release it. Null means that the dataset has no
// record value, not that the block is bad.
CFTypeRef CreateDataSetValue(const IptcDataSet* dataset, bool utf8) {
  if (!dataset->data && dataset->size > 0) return nullptr;
  switch (iptc_dataset_get_format(const_cast<IptcDataSet*>(dataset))) {
    case IPTC_FORMAT_STRING:
    case IPTC_FORMAT_NUMERIC_STRING:
    case IPTC_FORMAT_DATE:
    case IPTC_FORMAT_TIME:
      return CreateText(dataset, utf8);
    case IPTC_FORMAT_BYTE:
    case IPTC_FORMAT_SHORT:
    case IPTC_FORMAT_LONG: {
      if (dataset->size < 1 || dataset->size > 4) return nullptr;
      int64_t value = 0;
      // Big-endian, one to four bytes: 0x01 0x2C becomes 1 * 256 + 44 = 300.
      for (unsigned int i = 0; i < dataset->size; ++i) value = value << 8 | dataset->data[i];
      return metavalue::CreateNumber(value);
    }
    default:
      return nullptr;  // binary datasets (previews, rasterized captions) stay in the raw block
  }
}

// An empty block, or one of padding alone, succeeds with no datasets and never reaches the
// library. The narrowing cast loses nothing because both callers first check the length against
// kMaxBlockSize.
bool Load(IptcData* data, const uint8_t* bytes, size_t length) {
  size_t used = 0;
  if (!Walk(bytes, length, &used)) return false;
  return used == 0 || iptc_data_load(data, bytes, static_cast<unsigned int>(used)) >= 0;
}

void RemoveDataSets(IptcData* data, IptcTag tag) {
  // A repeatable tag can have many datasets, so the lookup repeats until it finds none. The lookup
  // adds a reference of its own, which the unref gives back after the removal.
  while (IptcDataSet* dataset = iptc_data_get_dataset(data, IPTC_RECORD_APP_2, tag)) {
    iptc_data_remove_dataset(data, dataset);
    iptc_dataset_unref(dataset);
  }
}

// Writes the value's elements as datasets of the tag. False without memory.
bool AddDataSets(IptcData* data, IptcTag tag, CFTypeRef value, bool* nonAscii) {
  const IptcTagInfo* info = iptc_tag_get_info(IPTC_RECORD_APP_2, tag);
  CFArrayRef elements = metavalue::CreateList(value);
  if (!elements) return true;
  bool ok = true;
  // A tag that may not repeat takes only the first element: a list of three values writes one
  // dataset. Tags the library does not describe are written as repeatable text.
  const CFIndex count = info && !info->repeatable ? std::min<CFIndex>(1, CFArrayGetCount(elements))
                                                  : CFArrayGetCount(elements);
  for (CFIndex i = 0; ok && i < count; ++i) {
    CFTypeRef element = CFArrayGetValueAtIndex(elements, i);
    const IptcFormat format = info ? info->format : IPTC_FORMAT_STRING;
    if (format == IPTC_FORMAT_BYTE || format == IPTC_FORMAT_SHORT || format == IPTC_FORMAT_LONG) {
      int64_t number = 0;
      // The library takes an unsigned 32-bit number. An element outside that range, or one that is
      // no number, is dropped without failing the block.
      if (!metavalue::GetInteger(element, &number) || number < 0 || number > 0xFFFFFFFFLL) continue;
      ok = iptc_data_add_dataset_with_value(data, IPTC_RECORD_APP_2, tag, static_cast<unsigned int>(number),
                                            IPTC_DONT_VALIDATE) >= 0;
      continue;
    }
    std::string text;
    int64_t whole = 0;
    if (metavalue::IsString(element))
      text = metavalue::Utf8(element);
    else if (metavalue::GetInteger(element, &whole))
      text = std::to_string(whole);
    else
      continue;
    // The unsigned type is needed, since a signed char never compares as 0x80 or more. The flag is
    // only ever raised, so one accented letter in any field decides the encoding for the whole
    // block.
    for (unsigned char c : text) *nonAscii = *nonAscii || c >= 0x80;
    ok = iptc_data_add_dataset_with_contents(data, IPTC_RECORD_APP_2, tag,
                                             reinterpret_cast<const unsigned char*>(text.data()),
                                             static_cast<unsigned int>(text.size()), IPTC_DONT_VALIDATE) >= 0;
  }
  CFRelease(elements);
  return ok;
}

// Names of datasets in other records are refused, because the callers add and remove in record 2
// only. The tag is meaningful only after true.
bool TagOfName(const std::string& name, IptcTag* tag) {
  IptcRecord record;
  return iptc_tag_find_by_name(name.c_str(), &record, tag) == 0 && record == IPTC_RECORD_APP_2;
}

// Once a block declares UTF-8, text written before in ISO 8859-1 must be converted, or
// readers would take its accented letters for broken UTF-8.
bool ConvertLatin1ToUtf8(IptcData* data) {
  for (unsigned int i = 0; i < data->count; ++i) {
    IptcDataSet* dataset = data->datasets[i];
    if (!dataset || dataset->record != IPTC_RECORD_APP_2 || !dataset->data) continue;
    const IptcFormat format = iptc_dataset_get_format(dataset);
    if (format != IPTC_FORMAT_STRING && format != IPTC_FORMAT_NUMERIC_STRING) continue;
    const std::string bytes(reinterpret_cast<const char*>(dataset->data), dataset->size);
    CFStringRef valid = metavalue::CreateString(bytes);
    // Plain ASCII and text already in UTF-8 stay byte for byte. This includes the text Build has
    // just added, so converting after the fields are applied does not encode it twice. Otherwise a
    // Latin-1 0xE9 becomes 0xC3 0xA9.
    if (valid) {
      CFRelease(valid);
      continue;
    }
    CFStringRef latin1 = metavalue::CreateLatin1String(bytes.data(), bytes.size());
    const std::string utf8 = metavalue::Utf8(latin1);
    if (latin1) CFRelease(latin1);
    if (iptc_dataset_set_data(dataset, reinterpret_cast<const unsigned char*>(utf8.data()),
                              static_cast<unsigned int>(utf8.size()), IPTC_DONT_VALIDATE) < 0)
      return false;
  }
  return true;
}

struct ApplyContext {
  IptcData* data;
  bool nonAscii = false;
  bool ok = true;
};

void ApplyField(const void* key, const void* value, void* context) {
  auto* apply = static_cast<ApplyContext*>(context);
  IptcTag tag;
  // CFDictionaryApplyFunction cannot be stopped early, so after a failure the remaining calls
  // return at once. Keys that name no record 2 dataset are passed over, and their fields are not
  // written.
  if (!apply->ok || !TagOfName(metavalue::Utf8(static_cast<CFTypeRef>(key)), &tag)) return;
  RemoveDataSets(apply->data, tag);
  apply->ok = AddDataSets(apply->data, tag, static_cast<CFTypeRef>(value), &apply->nonAscii);
}

}  // namespace

bool Walk(const uint8_t* bytes, size_t length, size_t* used) {
  size_t position = 0;
  size_t count = 0;
  while (position < length) {
    if (bytes[position] == 0) break;  // padding to the end of the container
    // Five bytes are the marker, record, number and two length bytes. For 1C 02 05 00 03 followed
    // by three characters and a zero, the walk ends with used = 8.
    if (bytes[position] != kTagMarker || length - position < 5 || ++count > kMaxDataSets) return false;
    // IIM has records 1 to 9 only; other numbers are damage, not data.
    if (bytes[position + 1] < 1 || bytes[position + 1] > 9) return false;
    uint64_t size = static_cast<uint64_t>(bytes[position + 3]) << 8 | bytes[position + 4];
    position += 5;
    if (size & 0x8000) {
      // Extended dataset: the low bits count the length's own bytes.
      const size_t lengthBytes = static_cast<size_t>(size & 0x7FFF);
      if (lengthBytes < 1 || lengthBytes > 4 || length - position < lengthBytes) return false;
      size = 0;
      // For the length bytes 80 04 00 01 00 00, the low bits give 4 and the next four bytes give a
      // size of 65536.
      for (size_t i = 0; i < lengthBytes; ++i) size = size << 8 | bytes[position + i];
      position += lengthBytes;
    }
    // Compared with the bytes left rather than by adding to position, which never exceeds length,
    // so the subtraction cannot wrap.
    if (size > length - position) return false;
    position += static_cast<size_t>(size);
  }
  *used = position;
  return true;
}

int32_t Parse(MetaData& meta, CFDataRef block) {
  if (!block) return kZRBadArgumentErr;
  const size_t length = static_cast<size_t>(CFDataGetLength(block));
  if (length > kMaxBlockSize) return kZRInvalidDataErr;
  IptcDataPtr data(iptc_data_new());
  // Values are collected here first, so a block that fails to load leaves the record untouched.
  ZRCFRef<CFMutableDictionaryRef> fields(ZRUtilsCFDictionaryCreateMutable2());
  if (!data || !fields.get()) return kZRAllocationErr;
  if (!Load(data.get(), CFDataGetBytePtr(block), length)) return kZRInvalidDataErr;

  const bool utf8 = iptc_data_get_encoding(data.get()) == IPTC_ENCODING_UTF8;
  for (unsigned int i = 0; i < data->count; ++i) {
    const IptcDataSet* dataset = data->datasets[i];
    if (!dataset || dataset->record != IPTC_RECORD_APP_2) continue;
    const char* name = iptc_tag_get_name(dataset->record, dataset->tag);
    const IptcTagInfo* info = iptc_tag_get_info(dataset->record, dataset->tag);
    if (!name || !info) continue;
    CFTypeRef value = CreateDataSetValue(dataset, utf8);
    if (!value) continue;
    CFStringRef key = metafields::Key(name);
    if (info->repeatable) {
      CFTypeRef held = CFDictionaryGetValue(fields.get(), key);
      // The cast holds because this branch stores nothing but arrays under a repeatable name. The
      // list is copied, extended and put back, which keeps the values in block order. Names that
      // do not repeat keep the last dataset's value.
      CFMutableArrayRef list = held ? CFArrayCreateMutableCopy(nullptr, 0, static_cast<CFArrayRef>(held))
                                    : CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
      if (list) {
        CFArrayAppendValue(list, value);
        CFDictionarySetValue(fields.get(), key, list);
        CFRelease(list);
      }
    } else {
      CFDictionarySetValue(fields.get(), key, value);
    }
    CFRelease(value);
  }
  meta.Load(kZRMetaDataNameSpaceIPTCIIM, fields.get());
  meta.SetHoldsIptcFields(true);
  return 0;
}

int32_t Build(const MetaData& meta, CFDataRef* out) {
  *out = nullptr;
  IptcDataPtr data(iptc_data_new());
  if (!data) return kZRAllocationErr;
  // Starting from the raw block preserves what the record does not hold, such as binary datasets
  // and those of other records.
  if (CFDataRef raw = meta.GetRawIptc()) {
    const size_t length = static_cast<size_t>(CFDataGetLength(raw));
    if (length > kMaxBlockSize || !Load(data.get(), CFDataGetBytePtr(raw), length)) return kZRInvalidDataErr;
  }
  ApplyContext context{data.get()};
  CFDictionaryApplyFunction(meta.GetFields(kZRMetaDataNameSpaceIPTCIIM), ApplyField, &context);
  for (const metafields::GlobalField* field = metafields::Begin(); context.ok && field != metafields::End(); ++field) {
    IptcTag tag;
    CFTypeRef value = meta.GetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(field->key));
    // A Global field without a value removes nothing, so the dataset from the raw block or the
    // IPTC-IIM fields stays.
    if (!field->iptcDataset || !value || !TagOfName(field->iptcDataset, &tag)) continue;
    RemoveDataSets(data.get(), tag);
    context.ok = AddDataSets(data.get(), tag, value, &context.nonAscii);
  }
  if (!context.ok) return kZRAllocationErr;
  // UTF-8 is declared only when newly written text needs it; with ASCII alone the block keeps its
  // encoding. Old text is converted before the declaration, and a failure in either step ends the
  // build.
  if (context.nonAscii && iptc_data_get_encoding(data.get()) != IPTC_ENCODING_UTF8 &&
      (!ConvertLatin1ToUtf8(data.get()) || iptc_data_set_encoding_utf8(data.get()) < 0))
    return kZRAllocationErr;
  if (iptc_data_set_version(data.get(), IPTC_IIM_VERSION) < 0) return kZRAllocationErr;
  // Must follow the last addition, as datasets added above may not stand in record order.
  iptc_data_sort(data.get());

  unsigned char* bytes = nullptr;
  unsigned int size = 0;
  if (iptc_data_save(data.get(), &bytes, &size) < 0) return kZRAllocationErr;
  *out = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
  // CFDataCreate has copied the bytes, so the library's buffer is released whether or not the copy
  // succeeded.
  iptc_data_free_buf(data.get(), bytes);
  return *out ? 0 : kZRAllocationErr;
}

}  // namespace iptcblock
