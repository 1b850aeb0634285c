// IPTC-IIM blocks through libiptcdata. Reading takes the datasets of the application
// record (record 2) into the record's IPTC-IIM namespace under libiptcdata's dataset names
// ("ObjectName", "Keywords", "Caption", "Byline", ...), repeatable datasets as lists;
// writing starts from the raw block and replaces the datasets the record holds.
//
// The block is walked first by our own code, every dataset length checked against the
// bytes that remain, before libiptcdata sees it.
//
// Stateless; callable from any thread.
#pragma once

#include <CoreFoundation/CFData.h>

#include <stddef.h>
#include <stdint.h>

class MetaData;

namespace iptcblock {

inline constexpr size_t kMaxBlockSize = 16u << 20;

// The length of the block's well-formed prefix: whole datasets, each 0x1C, a record of 1 to
// 9, a number, a length (or an extended length of 1 to 4 bytes) and that many bytes; trailing
// zero padding ends the walk. False when a dataset is cut short or a tag marker is wrong.
bool Walk(const uint8_t* bytes, size_t length, size_t* used);

// Reads the block (borrowed) into the record. 0; 1006 when it is not IPTC-IIM; 1002
// without memory.
int32_t Parse(MetaData& meta, CFDataRef block);

// A new block (+1 in *out) from the record's raw block (or none) with the datasets of its
// IPTC-IIM namespace and its Global fields replaced. 0; 1006 when the raw block does not
// parse; 1002 without memory.
int32_t Build(const MetaData& meta, CFDataRef* out);

}  // namespace iptcblock
