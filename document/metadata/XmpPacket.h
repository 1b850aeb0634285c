// XMP packets through exiv2's XMP parser: parsing a packet into the record's fields and
// building a packet from the record.
//
// The record's XMP namespace holds the packet's simple properties and lists under
// "prefix:Property" keys (a language alternative as its default text); structures and
// qualifiers stay in the raw packet only, and a packet built from the record starts from
// the raw packet so they survive. Properties of the tiff:, exif: and exifEX: schemas also
// fill the TIFF, EXIF and GPS namespaces under the tags' names, in the forms EXIF uses.
//
// Thread-safe: exiv2's XMP toolkit keeps process-wide state (its namespace registry), so
// every call into it runs under one process-wide lock (XmpPacket.cpp).
#pragma once

#include <CoreFoundation/CFData.h>

#include <stdint.h>

class MetaData;

namespace xmppacket {

// The largest packet taken in; larger ones are refused as invalid data (1006).
inline constexpr size_t kMaxPacketSize = 16u << 20;

// Parses the packet (borrowed) into the record's XMP namespace and, with `fillOthers`,
// into the TIFF, EXIF and GPS namespaces; `sidecar` marks its properties as a sidecar's
// (MetaData::MarkSidecarKeys). 0; 1006 when the packet is not XMP; 1002 without memory.
int32_t Parse(MetaData& meta, CFDataRef packet, bool fillOthers, bool sidecar = false);

// A new packet (+1 in *out, with the XML packet wrapper, without padding) from the record's
// raw packet updated with its XMP namespace, its Global fields and its GPS namespace; null
// and 0 when the record has nothing to write. A raw packet that does not parse is left out
// (logged): the fields still hold what the record knows.
int32_t Build(const MetaData& meta, CFDataRef* out);

// A new packet (+1 in *out) holding `base` with every property of `overlay` added or
// replacing base's (both borrowed). 1006 when either does not parse.
int32_t Merge(CFDataRef base, CFDataRef overlay, CFDataRef* out);

// True when the bytes hold an XMP packet that parses and has at least one property.
bool HoldsProperties(const uint8_t* bytes, size_t length);

// Sets exiv2 up for readers of other blocks (which may meet an XMP packet inside them): its
// messages muted and its XMP toolkit started with the lock it then takes for itself.
void PrepareExiv2();

}  // namespace xmppacket
