// The image resource walk of the in-place XMP writer of Photoshop files: the layout read
// from a file's head within the format's bounds, and the resource section written anew
// with the packet in place of the old one (or appended), every other block kept.
#include "PhotoshopXmpResource.h"

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Photoshop files are big-endian, so the high byte goes first: id 1005, which is 0x03ED, becomes
// 03 ED. Writing the bytes by shifts keeps the result the same on a little-endian machine.
void put16(Bytes& out, uint16_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void put32(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// Builds one image resource block: a 4-byte signature, the id, a two-byte empty name, the data
// length, then the data. The length holds the size without the pad, so "old" stores 3 but takes 4
// bytes, and the whole block takes 12 + 3 + 1 = 16. The signature can be changed so that a test
// can make a block the walk must refuse.
Bytes block(uint16_t id, const std::string& data, const char* signature = "8BIM") {
  Bytes out(signature, signature + 4);
  put16(out, id);
  out.insert(out.end(), {0, 0});  // empty name, padded
  put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

// A file: header, no colour-mode data, the blocks (with the section length given, or
// their own), then the rest.
Bytes file(uint16_t version, const std::vector<Bytes>& blocks, const std::string& rest = "LAYERS+IMAGE",
           int64_t sectionLength = -1, uint32_t width = 2) {
  // The fixed header comes to 26 bytes (4 + 2 + 6 + 2 + 4 + 4 + 2 + 2). The colour-mode length
  // ends at 30 and the resource section length at 34, and the stepwise read below counts on these
  // offsets.
  Bytes out{'8', 'B', 'P', 'S'};
  put16(out, version);
  out.insert(out.end(), 6, 0);
  put16(out, 3);
  put32(out, 2);
  put32(out, width);
  put16(out, 8);
  put16(out, 3);
  put32(out, 0);
  Bytes section;
  for (const Bytes& b : blocks) section.insert(section.end(), b.begin(), b.end());
  // A length given by the caller replaces the true one while the blocks stay as they are, which is
  // how a test makes a section that claims too much or too little. The default of -1 writes the
  // real size.
  put32(out, sectionLength >= 0 ? static_cast<uint32_t>(sectionLength) : static_cast<uint32_t>(section.size()));
  out.insert(out.end(), section.begin(), section.end());
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// Passes the buffer's size both as the bytes at hand and as the size of the file, so the parser
// sees a complete file and the needed count can be dropped.
int32_t parse(const Bytes& bytes, psdxmp::Layout& layout) {
  uint64_t needed = 0;
  return psdxmp::ParseLayout(bytes.data(), bytes.size(), bytes.size(), &layout, &needed);
}

TEST(PhotoshopXmp, HeadsOutsideTheFormatAreRefusedBeforeAnythingIsTaken) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t result;
  };
  // The damaged signature is the only change here; the rest of the file is valid, so a refusal can
  // come only from the first byte. The other rows work alike. The block that outgrows its section
  // takes 18 bytes against a declared 14, yet "rest" keeps those bytes inside the file, so only
  // the section's bound can catch it.
  Bytes badSignature = file(1, {block(1005, "x")});
  badSignature[0] = 'X';
  const Case cases[] = {
      {"PSD", file(1, {block(1005, "abcd")}), 0},
      {"PSB", file(2, {}), 0},
      {"not a Photoshop file", badSignature, kZRInvalidDataErr},
      {"version 3", file(3, {}), kZRInvalidDataErr},
      {"a PSD wider than 30000", file(1, {}, "", -1, 30001), kZRInvalidDataErr},
      {"a PSB may be that wide", file(2, {}, "", -1, 30001), 0},
      {"a section longer than the file", file(1, {block(1005, "abcd")}, "", 4096), kZRInvalidDataErr},
      {"a block longer than its section", file(1, {block(1005, "abcdef")}, "rest", 14), kZRInvalidDataErr},
      {"a block of an unknown signature", file(1, {block(1005, "ab", "ABCD")}), kZRInvalidDataErr},
      {"a truncated header", Bytes{'8', 'B', 'P', 'S', 0, 1}, kZRInvalidDataErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    psdxmp::Layout layout;
    EXPECT_EQ(c.result, parse(c.bytes, layout));
  }
  // A head read in steps is asked for the bytes it still needs.
  const Bytes whole = file(1, {block(1005, "abcd"), block(1060, "old")});
  // Result 1 means that more bytes are wanted. With the 26 header bytes the parser asks for 30,
  // enough for the colour-mode length. With 34 it knows the section length and asks for the end of
  // the section: 34 + 16 + 16 = 66 of the file's 78 bytes, never the layer data behind it.
  psdxmp::Layout layout;
  uint64_t needed = 0;
  EXPECT_EQ(1, psdxmp::ParseLayout(whole.data(), 26, whole.size(), &layout, &needed));
  EXPECT_EQ(30u, needed);
  EXPECT_EQ(1, psdxmp::ParseLayout(whole.data(), 34, whole.size(), &layout, &needed));
  EXPECT_EQ(whole.size() - std::string("LAYERS+IMAGE").size(), needed);
}

TEST(PhotoshopXmp, TheSectionTakesThePacketAndKeepsEveryOtherBlock) {
  const std::string packet = "<x:xmpmeta/>";  // odd length: padded
  struct Case {
    const char* name;
    std::vector<Bytes> blocks;
    std::vector<Bytes> expected;
  };
  // The block is 12 + 3 = 15 bytes once its pad is gone, so the section ends on an odd length. The
  // parser has to accept that, and the writer has to add the pad before it appends another block.
  Bytes unpaddedLast = block(1036, "abc");
  unpaddedLast.pop_back();
  const Case cases[] = {
      {"replaced in place", {block(1005, "abcd"), block(1060, "old"), block(1036, "thumb")},
       {block(1005, "abcd"), block(1060, packet), block(1036, "thumb")}},
      {"appended", {block(1005, "abcd")}, {block(1005, "abcd"), block(1060, packet)}},
      {"a second XMP block dropped", {block(1060, "one"), block(1060, "two")}, {block(1060, packet)}},
      {"a last block without its pad gets one", {unpaddedLast}, {block(1036, "abc"), block(1060, packet)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes original = file(1, c.blocks);
    psdxmp::Layout layout;
    ASSERT_EQ(0, parse(original, layout));
    const Bytes section = psdxmp::RewriteResources(original.data(), layout,
                                                   reinterpret_cast<const uint8_t*>(packet.data()), packet.size());
    Bytes expected;
    for (const Bytes& b : c.expected) expected.insert(expected.end(), b.begin(), b.end());
    // The rewritten section starts with its own 4-byte length, so the blocks begin at offset 4.
    // This has to be an ASSERT, since the comparison after it would run past the end of a shorter
    // section.
    ASSERT_EQ(expected.size() + 4, section.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), section.begin() + 4));
    // The new head reads back with the packet.
    Bytes head(original.begin(), original.begin() + static_cast<long>(layout.resourcesAt));
    // The original is kept up to `resourcesAt`, the place of the section's length field, because
    // the new section brings its own length. Parsing the joined head again tests that length too,
    // which the comparison above skipped.
    head.insert(head.end(), section.begin(), section.end());
    psdxmp::Layout again;
    ASSERT_EQ(0, parse(head, again));
    ASSERT_TRUE(again.hasXmp);
    // `xmpDataStart` counts from the start of the file, not of the section, and the length leaves
    // out any pad, so the slice must equal the packet exactly.
    EXPECT_EQ(packet, std::string(head.begin() + static_cast<long>(again.xmpDataStart),
                                  head.begin() + static_cast<long>(again.xmpDataStart + again.xmpDataLength)));
  }
}

}  // namespace
