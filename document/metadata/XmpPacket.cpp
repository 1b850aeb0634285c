#include "XmpPacket.h"

#include "DocRefs.h"
#include "ExifTagTable.h"
#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaValue.h"
#include "XmpGps.h"
#include "XmpText.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <exiv2/error.hpp>
#include <exiv2/properties.hpp>
#include <exiv2/value.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace xmppacket {

namespace {

// Serialises this library's calls into exiv2's XMP code (its namespace registry and the
// toolkit behind it are process-wide). Taken by every function of this file that touches
// exiv2, for the whole call; nothing else is locked while it is held.
std::mutex& Exiv2Lock() {
  static std::mutex lock;
  return lock;
}

// Handed to exiv2 so that the toolkit also locks itself against exiv2 users elsewhere in
// the process. exiv2 takes and gives it back around each toolkit call.
void ToolkitLock(void* data, bool lock) {
  auto* mutex = static_cast<std::recursive_mutex*>(data);
  if (lock)
    mutex->lock();
  else
    mutex->unlock();
}

void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    static std::recursive_mutex toolkitLock;
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(ToolkitLock, &toolkitLock);
  });
}

// The packet's text in UTF-8 (packets come in any of the Unicode encodings), up to the first
// NUL (some writers pad packets with them).
std::string PacketText(const uint8_t* bytes, size_t length) { return xmptext::Utf8(bytes, length); }

// The rdf:about attribute of the packet's first description, as written (still escaped for
// XML), and the quote around it; empty when there is none. The toolkit keeps no about
// value of its own and writes an empty one, so a packet written again would lose it.
struct About {
  std::string value;
  char quote = '"';
};

About AboutOf(const std::string& text) {
  About about;
  const size_t at = text.find("rdf:about");
  if (at == std::string::npos) return about;
  size_t i = at + 9;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i >= text.size() || text[i] != '=') return about;
  ++i;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return about;
  const char quote = text[i];
  const size_t end = text.find(quote, i + 1);
  if (end == std::string::npos) return about;
  about.value = text.substr(i + 1, end - i - 1);
  about.quote = quote;
  return about;
}

// The toolkit turns an about value of the old "uuid:" form into an xmpMM:InstanceID when it
// reads a packet; a packet that had no such property does not get one from being read.
void DropMadeInstanceID(const std::string& text, Exiv2::XmpData& data) {
  if (text.find("InstanceID") != std::string::npos) return;
  auto found = data.findKey(Exiv2::XmpKey("Xmp.xmpMM.InstanceID"));
  if (found != data.end()) data.erase(found);
}

// The serialised packet with its empty about values given the one the packet was read with.
std::string WithAbout(const std::string& packet, const About& about) {
  if (about.value.empty()) return packet;
  std::string value = about.value;
  if (about.quote == '\'') {
    // Taken from single quotes: a double quote inside must be escaped within double ones.
    for (size_t at = value.find('"'); at != std::string::npos; at = value.find('"', at + 6))
      value.replace(at, 1, "&quot;");
  }
  const std::string empty = "rdf:about=\"\"";
  const std::string given = "rdf:about=\"" + value + "\"";
  std::string out = packet;
  for (size_t at = out.find(empty); at != std::string::npos; at = out.find(empty, at + given.size()))
    out.replace(at, empty.size(), given);
  return out;
}

bool Decode(const std::string& text, Exiv2::XmpData* data) {
  if (text.empty()) return false;
  return Exiv2::XmpParser::decode(*data, text) == 0;
}

// The "prefix:Property" key of a datum with a simple path, or empty for paths into
// structures and arrays ("History[1]/stEvt:action").
std::string SimpleKey(const Exiv2::Xmpdatum& datum) {
  const std::string tag = datum.tagName();
  if (tag.find_first_of("[/?") != std::string::npos) return std::string();
  return datum.groupName() + ":" + tag;
}

// A record value (+1) for a datum: text, a list of texts, or a language alternative's
// default text. Null for structures and arrays of structures.
CFTypeRef CreateDatumValue(const Exiv2::Xmpdatum& datum) {
  const Exiv2::Value& value = datum.value();
  if (const auto* langAlt = dynamic_cast<const Exiv2::LangAltValue*>(&value)) {
    if (langAlt->value_.empty()) return nullptr;
    auto found = langAlt->value_.find("x-default");
    const std::string& text = found != langAlt->value_.end() ? found->second : langAlt->value_.begin()->second;
    return metavalue::CreateString(text);
  }
  if (const auto* array = dynamic_cast<const Exiv2::XmpArrayValue*>(&value)) {
    const long count = array->count();
    if (count <= 0 || count > 65536) return nullptr;
    return metavalue::CreateListOf(count, [&](CFIndex i) {
      return static_cast<CFTypeRef>(metavalue::CreateString(array->toString(i)));
    });
  }
  const auto* xmp = dynamic_cast<const Exiv2::XmpValue*>(&value);
  if (!xmp || xmp->xmpStruct() != Exiv2::XmpValue::xsNone || xmp->xmpArrayType() != Exiv2::XmpValue::xaNone)
    return nullptr;
  return metavalue::CreateString(value.toString());
}

// The EXIF tag that an exif:, exifEX: or tiff: property stands for, or null.
const exiftags::TagInfo* TagOf(const std::string& prefix, const std::string& name) {
  if (prefix == "tiff") return exiftags::FindByName(exiftags::Directory::Image, name);
  if (prefix == "exif") return exiftags::FindByName(exiftags::Directory::Exif, name);
  if (prefix == "exifEX")
    return exiftags::FindByName(exiftags::Directory::Exif,
                                name == "PhotographicSensitivity" ? std::string("ISOSpeedRatings") : name);
  return nullptr;
}

bool IsDateTag(const exiftags::TagInfo& info) {
  return info.type == exiftags::kTypeAscii && std::string(info.name).find("DateTime") != std::string::npos;
}

// An XMP text or list in the form EXIF gives the tag (+1), or null.
CFTypeRef CreateTagValue(const exiftags::TagInfo& info, CFTypeRef value) {
  using namespace exiftags;
  if (info.type == kTypeAscii || info.store == Store::Version || info.store == Store::CharsetText) {
    CFStringRef text = metavalue::GetString(value);
    if (!text) return nullptr;
    if (!IsDateTag(info)) return CFRetain(text);
    ZRDateComponents c{};
    const std::string date = metavalue::Utf8(text);
    return metavalue::ParseXmpDate(date, &c) || metavalue::ParseExifDate(date, &c) ? metavalue::CreateExifDate(c)
                                                                                   : nullptr;
  }
  if (info.type == kTypeUndefined && info.store == Store::Plain) return nullptr;
  const bool rational = info.type == kTypeRational || info.type == kTypeSRational;
  CFArrayRef elements = metavalue::CreateList(value);
  if (!elements) return nullptr;
  CFArrayRef list = metavalue::CreateListOf(CFArrayGetCount(elements), [&](CFIndex i) -> CFTypeRef {
    CFTypeRef element = CFArrayGetValueAtIndex(elements, i);
    metavalue::Rational r;
    int64_t whole = 0;
    if (rational)
      return metavalue::GetRational(element, &r) ? metavalue::CreateRational(r.numerator, r.denominator) : nullptr;
    return metavalue::GetInteger(element, &whole) ? metavalue::CreateNumber(whole) : nullptr;
  });
  CFRelease(elements);
  if (!list) return nullptr;
  if (CFArrayGetCount(list) == 1) {
    CFTypeRef single = CFRetain(CFArrayGetValueAtIndex(list, 0));
    CFRelease(list);
    return single;
  }
  return list;
}

struct ParsedFields {
  ZRCFRef<CFMutableDictionaryRef> xmp{ZRUtilsCFDictionaryCreateMutable2()};
  ZRCFRef<CFMutableDictionaryRef> tiff{ZRUtilsCFDictionaryCreateMutable2()};
  ZRCFRef<CFMutableDictionaryRef> exif{ZRUtilsCFDictionaryCreateMutable2()};
  ZRCFRef<CFMutableDictionaryRef> gps{ZRUtilsCFDictionaryCreateMutable2()};
  bool Made() const { return xmp.get() && tiff.get() && exif.get() && gps.get(); }
};

void TakeOther(ParsedFields& fields, const Exiv2::Xmpdatum& datum, CFTypeRef value) {
  const std::string prefix = datum.groupName();
  const std::string name = datum.tagName();
  if (prefix == "exif" && name.compare(0, 3, "GPS") == 0) {
    xmpgps::FromXmp(name, value, fields.gps.get());
    return;
  }
  const exiftags::TagInfo* info = TagOf(prefix, name);
  if (!info) return;
  CFTypeRef converted = CreateTagValue(*info, value);
  if (!converted) return;
  CFDictionarySetValue(info->directory == exiftags::Directory::Image ? fields.tiff.get() : fields.exif.get(),
                       metafields::Key(info->name), converted);
  CFRelease(converted);
}

// ---- Building ------------------------------------------------------------------------------

// Erases the property and everything under it (array items, structure fields, qualifiers).
void EraseProperty(Exiv2::XmpData& data, const std::string& xmpKey) {
  for (auto it = data.begin(); it != data.end();) {
    const std::string key = it->key();
    const bool under = key.size() > xmpKey.size() && key.compare(0, xmpKey.size(), xmpKey) == 0 &&
                       (key[xmpKey.size()] == '[' || key[xmpKey.size()] == '/' || key[xmpKey.size()] == '?');
    if (key == xmpKey || under)
      it = data.erase(it);
    else
      ++it;
  }
}

std::string TextOf(CFTypeRef value) {
  if (metavalue::IsString(value)) return metavalue::Utf8(value);
  int64_t whole = 0;
  if (metavalue::GetInteger(value, &whole)) return std::to_string(whole);
  double real = 0;
  if (metavalue::GetReal(value, &real)) return std::to_string(real);
  return std::string();
}

// Sets the property to the value (a text or a list) in the shape the schema gives it.
void SetProperty(Exiv2::XmpData& data, const Exiv2::XmpKey& key, CFTypeRef value) {
  const Exiv2::TypeId type = Exiv2::XmpProperties::propertyType(key);
  EraseProperty(data, key.key());
  if (type == Exiv2::xmpBag || type == Exiv2::xmpSeq || type == Exiv2::xmpAlt) {
    Exiv2::XmpArrayValue array(type);
    const ZRCFRef<CFArrayRef> elements(metavalue::CreateList(value));
    for (CFIndex i = 0; elements && i < CFArrayGetCount(elements.get()); ++i)
      array.read(TextOf(CFArrayGetValueAtIndex(elements.get(), i)));
    if (array.count() > 0) data.add(key, &array);
    return;
  }
  const std::string text = TextOf(metavalue::First(value));
  if (type == Exiv2::langAlt) {
    Exiv2::LangAltValue alt;
    alt.value_["x-default"] = text;
    data.add(key, &alt);
    return;
  }
  Exiv2::XmpTextValue plain(text);
  data.add(key, &plain);
}

// The datum's record value (+1) for a key, or null when the packet lacks it.
CFTypeRef CreateExisting(const Exiv2::XmpData& data, const Exiv2::XmpKey& key) {
  auto found = data.findKey(key);
  return found == data.end() ? nullptr : CreateDatumValue(*found);
}

bool SameValue(CFTypeRef a, CFTypeRef b) {
  if (!a || !b) return false;
  if (CFEqual(a, b)) return true;
  // A one-element list and its element say the same.
  auto single = [](CFTypeRef value) {
    return metavalue::IsArray(value) && CFArrayGetCount(static_cast<CFArrayRef>(value)) == 1 ? metavalue::First(value)
                                                                                             : value;
  };
  CFTypeRef firstA = single(a), firstB = single(b);
  return (firstA != a || firstB != b) && CFEqual(firstA, firstB);
}

struct BuildContext {
  Exiv2::XmpData* data;
};

void ApplyXmpField(const void* key, const void* value, void* context) {
  auto* build = static_cast<BuildContext*>(context);
  const std::string name = metavalue::Utf8(static_cast<CFTypeRef>(key));
  const size_t colon = name.find(':');
  if (colon == std::string::npos || metavalue::IsData(static_cast<CFTypeRef>(value))) return;
  try {
    Exiv2::XmpKey xmpKey(name.substr(0, colon), name.substr(colon + 1));
    const ZRCFRef<CFTypeRef> existing(CreateExisting(*build->data, xmpKey));
    if (!SameValue(existing.get(), static_cast<CFTypeRef>(value)))
      SetProperty(*build->data, xmpKey, static_cast<CFTypeRef>(value));
  } catch (const Exiv2::AnyError&) {
    // A prefix no packet declared (a value loaded from a dictionary): nothing to write it as.
  }
}

// The XMP form of a Global value (+1): dates in ISO 8601, units as EXIF numbers.
CFTypeRef CreateXmpValue(const metafields::GlobalField& field, CFTypeRef value) {
  switch (field.kind) {
    case metafields::Kind::Date: {
      ZRDateComponents c{};
      if (!metavalue::ParseExifDate(metavalue::Utf8(value), &c)) return nullptr;
      return metavalue::CreateString(metavalue::XmpDateText(c));
    }
    case metafields::Kind::ResolutionUnit: {
      int64_t unit = 0;
      if (!metavalue::GetInteger(value, &unit)) return nullptr;
      return metavalue::CreateString(std::to_string(unit == 1 ? 2 : unit == 2 ? 3 : 1));
    }
    default:
      return CFRetain(value);
  }
}

void ApplyGlobal(const MetaData& meta, Exiv2::XmpData& data) {
  for (const metafields::GlobalField* field = metafields::Begin(); field != metafields::End(); ++field) {
    if (!field->xmpProperty) continue;
    // A modification time shown for the capture time is not written as one.
    if (field->kind == metafields::Kind::Date && meta.HoldsOnlyAFallback(*field)) continue;
    CFTypeRef value = meta.GetValue(kZRMetaDataNameSpaceGlobal, metafields::Key(field->key));
    if (!value) continue;
    const std::string property = field->xmpProperty;
    const size_t colon = property.find(':');
    Exiv2::XmpKey key(property.substr(0, colon), property.substr(colon + 1));
    // Leave the packet's own form (time zones, other languages) alone when it says the same.
    // The values are held so that exiv2 refusing one (it throws) loses none of them.
    const ZRCFRef<CFTypeRef> existing(CreateExisting(data, key));
    const ZRCFRef<CFTypeRef> existingField(
        existing ? metafields::CreateFieldValue(*field, kZRMetaDataNameSpaceXMP, existing.get()) : nullptr);
    if (existingField && CFEqual(existingField.get(), value)) continue;
    const ZRCFRef<CFTypeRef> converted(CreateXmpValue(*field, value));
    if (converted) SetProperty(data, key, converted.get());
  }
}

void ApplyGps(const MetaData& meta, Exiv2::XmpData& data) {
  for (const xmpgps::Property& property : xmpgps::ToXmp(meta.GetFields(kZRMetaDataNameSpaceGPS))) {
    Exiv2::XmpKey key("exif", property.name);
    auto found = data.findKey(key);
    if (found != data.end() && found->toString() == property.text) continue;
    const ZRCFRef<CFStringRef> text(metavalue::CreateString(property.text));
    if (text) SetProperty(data, key, text.get());
  }
}

// The packet as data without the toolkit's whitespace padding (a packet travels in size-
// limited containers such as a JPEG segment).
CFDataRef CreatePacketData(const std::string& packet) {
  std::string text = packet;
  const size_t end = packet.rfind("<?xpacket end");
  if (end != std::string::npos) {
    size_t start = end;
    while (start > 0 && (packet[start - 1] == ' ' || packet[start - 1] == '\n' || packet[start - 1] == '\r'))
      --start;
    text = packet.substr(0, start);
    text += '\n';
    text.append(packet, end, std::string::npos);
  }
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
}

int32_t Encode(const Exiv2::XmpData& data, const About& about, CFDataRef* out) {
  std::string packet;
  if (Exiv2::XmpParser::encode(packet, data, 0, 0) != 0) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  *out = CreatePacketData(WithAbout(packet, about));
  if (!*out) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

// Removes from `fields` the keys the record's namespace holds already.
void DropHeldKeys(const MetaData& meta, ZRMetaDataNameSpace nameSpace, CFMutableDictionaryRef fields) {
  CFDictionaryRef held = meta.GetFields(nameSpace);
  const CFIndex count = held ? CFDictionaryGetCount(held) : 0;
  if (count == 0) return;
  std::vector<const void*> keys(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(held, keys.data(), nullptr);
  for (const void* key : keys) CFDictionaryRemoveValue(fields, key);
}

}  // namespace

int32_t Parse(MetaData& meta, CFDataRef packet, bool fillOthers, bool sidecar) {
  if (!packet) return kZRBadArgumentErr;
  if (static_cast<size_t>(CFDataGetLength(packet)) > kMaxPacketSize) return kZRInvalidDataErr;
  const std::string text = PacketText(CFDataGetBytePtr(packet), static_cast<size_t>(CFDataGetLength(packet)));
  try {
    ParsedFields fields;
    if (!fields.Made()) return kZRAllocationErr;
    {
      std::lock_guard<std::mutex> guard(Exiv2Lock());
      InitializeOnce();
      Exiv2::XmpData data;
      if (!Decode(text, &data)) return kZRInvalidDataErr;
      for (const Exiv2::Xmpdatum& datum : data) {
        const std::string key = SimpleKey(datum);
        if (key.empty()) continue;
        const ZRCFRef<CFTypeRef> value(CreateDatumValue(datum));
        if (!value) continue;
        const ZRCFRef<CFStringRef> cfKey(metavalue::CreateString(key));
        if (cfKey) CFDictionarySetValue(fields.xmp.get(), cfKey.get(), value.get());
        if (fillOthers) TakeOther(fields, datum, value.get());
      }
    }
    if (!sidecar) {
      // A file's own packet fills in what its EXIF block lacks and replaces nothing of it:
      // where the two disagree, a program that knows only EXIF changed the block after the
      // packet was written. The location is one whole: the block's, when it has one. (A
      // sidecar holds the latest edits: its values replace the file's.)
      DropHeldKeys(meta, kZRMetaDataNameSpaceTIFF, fields.tiff.get());
      DropHeldKeys(meta, kZRMetaDataNameSpaceEXIF, fields.exif.get());
      if (meta.HasNameSpaceTags(kZRMetaDataNameSpaceGPS)) CFDictionaryRemoveAllValues(fields.gps.get());
    }
    // The EXIF forms first, so that the XMP values, loaded last, are the ones Global keeps.
    meta.Load(kZRMetaDataNameSpaceTIFF, fields.tiff.get());
    meta.Load(kZRMetaDataNameSpaceEXIF, fields.exif.get());
    meta.Load(kZRMetaDataNameSpaceGPS, fields.gps.get());
    if (sidecar) meta.MarkSidecarKeys(fields.xmp.get());
    meta.Load(kZRMetaDataNameSpaceXMP, fields.xmp.get());
    return 0;
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (...) {
    return kZRInvalidDataErr;
  }
}

int32_t Build(const MetaData& meta, CFDataRef* out) {
  *out = nullptr;
  try {
    std::lock_guard<std::mutex> guard(Exiv2Lock());
    InitializeOnce();
    Exiv2::XmpData data;
    About about;
    if (CFDataRef raw = meta.GetRawXMP()) {
      const std::string text = static_cast<size_t>(CFDataGetLength(raw)) > kMaxPacketSize
                                   ? std::string()
                                   : PacketText(CFDataGetBytePtr(raw), static_cast<size_t>(CFDataGetLength(raw)));
      if (!Decode(text, &data)) {
        ZR_LOG_EVENT(kZRInvalidDataErr);
        data.clear();
      } else {
        about = AboutOf(text);
        DropMadeInstanceID(text, data);
      }
    }
    BuildContext context{&data};
    CFDictionaryApplyFunction(meta.GetFields(kZRMetaDataNameSpaceXMP), ApplyXmpField, &context);
    ApplyGlobal(meta, data);
    ApplyGps(meta, data);
    if (data.empty()) return 0;
    return Encode(data, about, out);
  } catch (const std::bad_alloc&) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  } catch (...) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
}

int32_t Merge(CFDataRef base, CFDataRef overlay, CFDataRef* out) {
  *out = nullptr;
  if (!base || !overlay) return kZRBadArgumentErr;
  if (static_cast<size_t>(CFDataGetLength(base)) > kMaxPacketSize ||
      static_cast<size_t>(CFDataGetLength(overlay)) > kMaxPacketSize)
    return kZRInvalidDataErr;
  try {
    std::lock_guard<std::mutex> guard(Exiv2Lock());
    InitializeOnce();
    Exiv2::XmpData baseData, overlayData;
    const std::string baseText = PacketText(CFDataGetBytePtr(base), static_cast<size_t>(CFDataGetLength(base)));
    if (!Decode(baseText, &baseData) ||
        !Decode(PacketText(CFDataGetBytePtr(overlay), static_cast<size_t>(CFDataGetLength(overlay))), &overlayData))
      return kZRInvalidDataErr;
    // Whole properties are replaced: first every top-level property the overlay holds is
    // erased from the base, then the overlay's data (items and fields included) is added.
    for (const Exiv2::Xmpdatum& datum : overlayData) {
      const std::string key = datum.key();
      if (key.find_first_of("[/?", 4) == std::string::npos) EraseProperty(baseData, key);
    }
    for (const Exiv2::Xmpdatum& datum : overlayData) baseData.add(datum);
    DropMadeInstanceID(baseText, baseData);
    // The photo's packet names the resource it describes; the overlay does not replace that.
    return Encode(baseData, AboutOf(baseText), out);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (...) {
    return kZRInvalidDataErr;
  }
}

bool HoldsProperties(const uint8_t* bytes, size_t length) {
  if (!bytes || length == 0 || length > kMaxPacketSize) return false;
  try {
    std::lock_guard<std::mutex> guard(Exiv2Lock());
    InitializeOnce();
    Exiv2::XmpData data;
    return Decode(PacketText(bytes, length), &data) && !data.empty();
  } catch (...) {
    return false;
  }
}

void PrepareExiv2() {
  std::lock_guard<std::mutex> guard(Exiv2Lock());
  InitializeOnce();
}

}  // namespace xmppacket
