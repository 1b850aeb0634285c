// Flat interface of dates (handle __ZRDate). Results are 32-bit codes; failures are
// reported where they are detected.
#pragma once

#include "CBaseDate.h"
#include "ZRCoreExport.h"

#include <stdint.h>

// A new date (+1) holding the components (borrowed). 1005 for a null argument; otherwise
// *date is set to null first, and components that are not valid give 1029.
ZRCORE_EXPORT int32_t ZRDateCreate(const ZRDateComponents* components, __ZRDate** date);
// A new date (+1) from seconds since 1970, as universal time. 1005 for a null out
// pointer; 1003 when the time cannot be broken down (*date stays null).
ZRCORE_EXPORT int32_t ZRDateCreateWithUnixTime(int64_t seconds, __ZRDate** date);
// Clears *components and fills it from the date. 1005 for a null argument.
ZRCORE_EXPORT int32_t ZRDateGetComponents(__ZRDate* date, ZRDateComponents* components);
// "year:month:day hour:minute:second" without leading zeros (+1); null for a null date.
ZRCORE_EXPORT CFStringRef ZRDateShow(__ZRDate* date);
// Add or remove a reference; a null date is ignored (Retain then returns 0).
ZRCORE_EXPORT int32_t ZRDateRetain(__ZRDate* date);
ZRCORE_EXPORT void ZRDateRelease(__ZRDate* date);
