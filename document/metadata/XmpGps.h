// The GPS properties of the exif: schema in XMP and the record's GPS namespace. XMP writes
// coordinates as "DDD,MM,SSk" or "DDD,MM.mmk" (the reference letter at the end) and the
// time stamp as one date and time; EXIF keeps three rationals and a separate reference,
// and a time of day beside a date stamp.
//
// Stateless; callable from any thread.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <string>
#include <vector>

namespace xmpgps {

// Puts the EXIF form of an exif:GPS... property (its name without prefix, its value a
// text or list) into the GPS fields (borrowed); properties that do not parse are skipped.
void FromXmp(const std::string& name, CFTypeRef value, CFMutableDictionaryRef gps);

struct Property {
  std::string name;  // without the "exif:" prefix
  std::string text;
};

// The XMP properties for the GPS fields (borrowed, may be null), in table order.
std::vector<Property> ToXmp(CFDictionaryRef gps);

// Degrees, minutes and seconds as one signed decimal degree value (the reference may be
// null); false when the three rationals are not there, a denominator is 0 or the value is
// beyond 360 degrees.
bool CoordinateDegrees(CFTypeRef coordinate, CFTypeRef reference, double* degrees);

}  // namespace xmpgps
