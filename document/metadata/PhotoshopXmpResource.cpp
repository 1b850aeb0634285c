#include "PhotoshopXmpResource.h"

#include <ZRCore/ZRErrors.h>

#include <cstring>

namespace psdxmp {

namespace {

// Bounds of the format: PSD sides up to 30000, PSB up to 300000, channels 1 to 56.
constexpr uint32_t kMaxSidePSD = 30000;
constexpr uint32_t kMaxSidePSB = 300000;
constexpr uint16_t kMaxChannels = 56;

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }
uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
         at[3];
}
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void Put32At(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

bool KnownSignature(const uint8_t* at) {
  static const char* const kSignatures[] = {"8BIM", "MeSa", "AgHg", "PHUT", "DCSR"};
  for (const char* signature : kSignatures)
    if (std::memcmp(at, signature, 4) == 0) return true;
  return false;
}

// One resource block at `at` inside [at, end): 0 with the offsets of its data and the
// block's end; 1006 when it does not fit.
int32_t ReadBlock(const uint8_t* head, uint64_t at, uint64_t end, uint16_t* id, uint64_t* dataStart,
                  uint64_t* dataLength, uint64_t* blockEnd) {
  if (end - at < 4 + 2 + 1) return kZRInvalidDataErr;
  if (!KnownSignature(head + at)) return kZRInvalidDataErr;
  *id = Get16(head + at + 4);
  const uint64_t nameLength = head[at + 6];
  // The name's length byte and text together take an even number of bytes.
  uint64_t cursor = at + 6 + ((1 + nameLength + 1) & ~uint64_t{1});
  if (cursor > end || end - cursor < 4) return kZRInvalidDataErr;
  const uint64_t size = Get32(head + cursor);
  cursor += 4;
  if (size > end - cursor) return kZRInvalidDataErr;
  *dataStart = cursor;
  *dataLength = size;
  cursor += size;
  if (size & 1) ++cursor;  // padded to even; a last block may omit the pad
  *blockEnd = cursor > end ? end : cursor;
  return 0;
}

}  // namespace

int32_t ParseLayout(const uint8_t* head, size_t length, uint64_t fileSize, Layout* layout, uint64_t* needed) {
  *layout = Layout();
  *needed = 0;
  if (length < kHeaderSize) {
    *needed = kHeaderSize;
    return fileSize < kHeaderSize ? kZRInvalidDataErr : 1;
  }
  if (std::memcmp(head, "8BPS", 4) != 0) return kZRInvalidDataErr;
  const uint16_t version = Get16(head + 4);
  if (version != 1 && version != 2) return kZRInvalidDataErr;
  const uint16_t channels = Get16(head + 12);
  const uint32_t height = Get32(head + 14);
  const uint32_t width = Get32(head + 18);
  const uint16_t depth = Get16(head + 22);
  const uint16_t mode = Get16(head + 24);
  const uint32_t maxSide = version == 1 ? kMaxSidePSD : kMaxSidePSB;
  if (channels < 1 || channels > kMaxChannels || height < 1 || height > maxSide || width < 1 || width > maxSide)
    return kZRInvalidDataErr;
  if (depth != 1 && depth != 8 && depth != 16 && depth != 32) return kZRInvalidDataErr;
  if (mode > 9) return kZRInvalidDataErr;
  // Colour-mode data, then the image resource section's length.
  uint64_t at = kHeaderSize;
  if (length < at + 4) {
    *needed = at + 4;
    return fileSize < *needed ? kZRInvalidDataErr : 1;
  }
  const uint64_t colourLength = Get32(head + at);
  at += 4;
  if (colourLength > fileSize - at) return kZRInvalidDataErr;
  at += colourLength;
  if (fileSize - at < 4) return kZRInvalidDataErr;
  if (length < at + 4) {
    *needed = at + 4;
    return *needed > kMaxHeadSize ? kZRNotSupportedErr : 1;
  }
  const uint64_t resourcesLength = Get32(head + at);
  layout->version = version;
  layout->resourcesAt = at;
  layout->resourcesStart = at + 4;
  if (resourcesLength > fileSize - layout->resourcesStart) return kZRInvalidDataErr;
  layout->resourcesEnd = layout->resourcesStart + resourcesLength;
  if (layout->resourcesEnd > kMaxHeadSize) return kZRNotSupportedErr;
  if (length < layout->resourcesEnd) {
    *needed = layout->resourcesEnd;
    return 1;
  }
  for (uint64_t block = layout->resourcesStart; block < layout->resourcesEnd;) {
    uint16_t id = 0;
    uint64_t dataStart = 0, dataLength = 0, blockEnd = 0;
    const int32_t result = ReadBlock(head, block, layout->resourcesEnd, &id, &dataStart, &dataLength, &blockEnd);
    if (result != 0) return result;
    if (id == kXmpResourceID && !layout->hasXmp) {
      layout->hasXmp = true;
      layout->xmpDataStart = dataStart;
      layout->xmpDataLength = dataLength;
    }
    block = blockEnd;
  }
  return 0;
}

std::vector<uint8_t> RewriteResources(const uint8_t* head, const Layout& layout, const uint8_t* packet,
                                      size_t packetLength) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(layout.resourcesEnd - layout.resourcesStart) + packetLength + 32);
  Put32(out, 0);  // the section's length, known at the end
  const auto appendXmp = [&] {
    out.insert(out.end(), {'8', 'B', 'I', 'M'});
    Put16(out, kXmpResourceID);
    out.push_back(0);  // an empty name, padded to two bytes
    out.push_back(0);
    Put32(out, static_cast<uint32_t>(packetLength));
    out.insert(out.end(), packet, packet + packetLength);
    if (packetLength & 1) out.push_back(0);
  };
  bool written = false;
  for (uint64_t block = layout.resourcesStart; block < layout.resourcesEnd;) {
    uint16_t id = 0;
    uint64_t dataStart = 0, dataLength = 0, blockEnd = 0;
    if (ReadBlock(head, block, layout.resourcesEnd, &id, &dataStart, &dataLength, &blockEnd) != 0) break;
    if (id == kXmpResourceID) {
      // The first XMP resource takes the packet; a second one would contradict it.
      if (!written) appendXmp();
      written = true;
    } else {
      out.insert(out.end(), head + block, head + blockEnd);
      // A last block without its pad byte gets one, so that the next block starts even.
      if ((blockEnd - block) & 1) out.push_back(0);
    }
    block = blockEnd;
  }
  if (!written) appendXmp();
  Put32At(out, 0, static_cast<uint32_t>(out.size() - 4));
  return out;
}

}  // namespace psdxmp
