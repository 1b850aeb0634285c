// Between the service's public records (ZRNDPresetWrapper, ZRNDPresetCategory) and their
// stored forms (nd::RecordFields, nd::CategoryFields).
#pragma once

#include "NDRecords.h"

#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

namespace nd {

RecordFields fieldsOf(const ZRNDPresetWrapper& record);
// +1: a new record with the fields.
ZRNDPresetWrapper* createWrapper(const RecordFields& fields);
// Writes what the service gave a stored record (uuid, dates, checksum, machine, timestamp)
// back into the caller's record.
void copyStoredFields(const RecordFields& fields, ZRNDPresetWrapper& record);

CategoryFields fieldsOf(const ZRNDPresetCategory& category);
ZRNDPresetCategory* createCategory(const CategoryFields& fields);

}  // namespace nd
