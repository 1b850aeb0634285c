// Reading and writing the dictionary records in which documents, layers, masks, groups and
// channels travel (the document-info record and its parts). Numbers are 32-bit integers
// (doubles for densities); a missing or mistyped number reads as 0.
//
// Records may come from another process, so everything that sizes an allocation or an
// index is checked before it is used: widths and heights within kZRDocMaxDimension,
// origins that keep every far edge inside 32 bits, bit depths the image store knows and a
// bounded number of channels per group. A record that fails a check is refused whole with
// kZRInvalidDataErr (logged where it is found).
#pragma once

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

namespace docrecord {

// The largest origin coordinate (in either direction) a record may carry.
constexpr int32_t kMaxOrigin = 1 << 30;
// The most channels one group may hold: the PSD format's limit for a whole document.
constexpr CFIndex kMaxChannels = 56;

int32_t GetInt(CFDictionaryRef record, CFStringRef key);
void SetInt(CFMutableDictionaryRef record, CFStringRef key, int32_t value);
// "x", "y", "width", "height".
ZRRect GetRect(CFDictionaryRef record);
void SetRect(CFMutableDictionaryRef record, ZRRect rect);

// True for a rectangle a record may carry (see above).
bool IsValidRect(ZRRect rect);
// True for 0 (not set), 1, 8, 16 and 32 bits per sample.
bool IsValidDepth(int32_t depth);

// The array under the key (lent), or null when the key is missing. A value of another kind,
// or an array holding anything but dictionaries, is refused: `result` is set to
// kZRInvalidDataErr (logged) and null is returned.
CFArrayRef GetRecordArray(CFDictionaryRef record, CFStringRef key, int32_t& result);

// The dictionary under the key (lent), or null when the key is missing; a value of another
// kind is refused like a bad array.
CFDictionaryRef GetRecordDictionary(CFDictionaryRef record, CFStringRef key, int32_t& result);

// +1: a new mutable record with the standard callbacks; null when it cannot be made.
CFMutableDictionaryRef CreateRecord();

}  // namespace docrecord
