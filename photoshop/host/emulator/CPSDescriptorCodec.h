// The flat form of a descriptor that the descriptor suite's AsHandle writes and
// HandleToDescriptor reads. Handles come back from plug-ins, so the reader checks every
// count and length against the bytes there are and limits the nesting.
//
// Form (little-endian): "PSD1", then a descriptor: entry count (u32), and per entry the key
// (u32), the type (u32) and the payload of that type; texts are a unit count (u32) and
// UTF-16 units; data, aliases and names a byte count (u32) and the bytes; a reference is a
// form count (u32) and per form: form, class, key, enumeration value (u32 each), number
// (i64) and name.
#pragma once

#include "CPSDescriptor.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace CPSDescriptorCodec {

constexpr int kMaxDepth = 32;             // objects and references inside one another
constexpr uint32_t kMaxEntries = 1u << 16;  // keys of one descriptor, forms of one reference

// Appends the flat form to `out`. Throws std::bad_alloc only.
void Encode(const CPSDescriptor& descriptor, std::vector<uint8_t>& out);
// 0 with `descriptor` filled, or paramErr for bytes that are not a whole, well-formed flat
// form (nothing is allocated for a count the bytes cannot hold), or memFullErr.
int32_t Decode(const uint8_t* bytes, size_t size, CPSDescriptor& descriptor);

}  // namespace CPSDescriptorCodec
