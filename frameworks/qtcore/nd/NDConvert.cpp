/*
 * Copies presets and categories field by field between the service's reference-counted objects and
 * plain value structs, in both directions. The structs hold no reference to the object they came
 * from, so they can be kept, compared or stored after it is released. Nothing is checked, stamped
 * or logged here; values pass through as they stand. A field added to a struct has to be added to
 * both directions, or it is lost on a round trip.
 */
#include "NDConvert.h"

#include <CoreFoundation/CFData.h>

namespace nd {

RecordFields fieldsOf(const ZRNDPresetWrapper& record) {
  RecordFields fields;
  fields.uuid = record.uuid();
  fields.name = record.name();
  fields.usage = record.usage();
  fields.factory = record.factory();
  fields.visibleToUser = record.visibleToUser();
  fields.userHidden = record.userHidden();
  fields.favorite = record.favorite();
  fields.pluginIDs = record.pluginIDs();
  fields.categories = record.categories();
  // A record with a zero-length archive still gets hasData true with 0 bytes, which differs from a
  // record without one. The QByteArray constructor copies the bytes, so they outlive the record.
  if (CFDataRef data = record.data()) {
    fields.hasData = true;
    fields.data = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  }
  fields.created = record.created();
  fields.modified = record.modified();
  fields.timestamp = record.timestamp();
  fields.checksum = record.checksum();
  fields.machine = record.machine();
  fields.original = record.original();
  return fields;
}

ZRNDPresetWrapper* createWrapper(const RecordFields& fields) {
  auto* record = new ZRNDPresetWrapper();
  record->setUUID(fields.uuid);
  record->setName(fields.name);
  record->setUsage(fields.usage);
  record->setFactory(fields.factory);
  record->setVisibleToUser(fields.visibleToUser);
  record->setUserHidden(fields.userHidden);
  record->setFavorite(fields.favorite);
  record->setPluginID(fields.pluginIDs);
  for (const QString& category : fields.categories) record->addCategoryMembership(category);
  if (fields.hasData) {
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(fields.data.constData()), fields.data.size());
    record->setData(data);
    // Gives up the reference CFDataCreate returned; the check is needed because creation can yield
    // null and CFRelease must not be given null.
    if (data) CFRelease(data);
  }
  copyStoredFields(fields, *record);
  record->setOriginal(fields.original);
  return record;
}

// Leaves name, usage, flags, archive and original alone, which is why createWrapper sets those
// itself.
void copyStoredFields(const RecordFields& fields, ZRNDPresetWrapper& record) {
  record.setUUID(fields.uuid);
  record.setCreated(fields.created);
  record.setModified(fields.modified);
  record.setTimestamp(fields.timestamp);
  record.setChecksum(fields.checksum);
  record.setMachine(fields.machine);
}

CategoryFields fieldsOf(const ZRNDPresetCategory& category) {
  CategoryFields fields;
  fields.uuid = category.uuid();
  fields.name = category.name();
  fields.type = category.type();
  fields.usage = category.usage();
  fields.visibleToUser = category.visibleToUser();
  fields.userHidden = category.userHidden();
  fields.pluginIDs = category.pluginIDs();
  fields.defaultPreset = category.defaultPresetUUID();
  fields.modified = category.modified();
  return fields;
}

// The caller owns the returned object. The modified date is taken from the fields, not from the
// clock.
ZRNDPresetCategory* createCategory(const CategoryFields& fields) {
  auto* category = new ZRNDPresetCategory();
  category->setUUID(fields.uuid);
  category->setName(fields.name);
  category->setType(fields.type);
  category->setUsage(fields.usage);
  category->setVisibleToUser(fields.visibleToUser);
  category->setUserHidden(fields.userHidden);
  category->setPluginID(fields.pluginIDs);
  category->setDefaultPresetUUID(fields.defaultPreset);
  category->setModified(fields.modified);
  return category;
}

}  // namespace nd
