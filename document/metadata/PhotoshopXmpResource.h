// The XMP packet of a Photoshop file (PSD or PSB) written anew without touching its layers
// or image data: the file's sections follow one another without offsets between them, so
// replacing the image resource section (and in it the XMP resource, ID 1060) and copying
// every byte after it unchanged gives the same document with the new packet.
//
// The head of the file is checked against the format's bounds before anything is taken
// from it: header fields in range, the colour-mode and image resource sections inside the
// file, every resource block inside its section. Stateless; any thread.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace psdxmp {

// The image resource ID of the XMP packet.
inline constexpr uint16_t kXmpResourceID = 1060;
// The most bytes of a head (header, colour-mode data and image resources) taken in.
inline constexpr uint64_t kMaxHeadSize = 256u << 20;

struct Layout {
  uint16_t version = 0;          // 1 PSD, 2 PSB
  uint64_t resourcesAt = 0;      // offset of the image resource section's 4-byte length
  uint64_t resourcesStart = 0;   // its first block
  uint64_t resourcesEnd = 0;     // the first byte after the section (the layer section)
  bool hasXmp = false;
  uint64_t xmpDataStart = 0;     // the XMP resource's data, when there is one
  uint64_t xmpDataLength = 0;
};

// The bytes a head needs: 26 for the header and the colour-mode length; after that step
// the lengths it holds say how much more (ParseLayout answers 1 with *needed set).
inline constexpr size_t kHeaderSize = 26;

// Reads the layout from the file's first `length` bytes (`fileSize` is the whole file).
// 0 with *layout; 1 with *needed when more of the head is needed; 1006 when the bytes are
// no Photoshop file or a section does not fit; 1025 when the head exceeds kMaxHeadSize.
int32_t ParseLayout(const uint8_t* head, size_t length, uint64_t fileSize, Layout* layout, uint64_t* needed);

// The new image resource section, its length field first: the blocks of the head in their
// order with the XMP resource's data replaced by `packet` (appended as the last block when
// the file has none). The head must hold the whole section (ParseLayout answered 0).
std::vector<uint8_t> RewriteResources(const uint8_t* head, const Layout& layout, const uint8_t* packet,
                                      size_t packetLength);

}  // namespace psdxmp
