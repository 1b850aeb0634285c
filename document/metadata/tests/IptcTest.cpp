// IPTC-IIM blocks: blocks written by exiv2 read field for field, blocks built from the
// record read back by us and by exiv2, character sets, and blocks that are not IIM.
#include "MetaTestSupport.h"

#include <ZRCore/ZRUtils.h>

namespace metatest {
namespace {

// The explicit length of 14 keeps the closing zero byte, which belongs to the signature; built
// from the literal alone, the string would stop after the 13 visible characters. Reading and
// writing both use it.
const std::string kPhotoshopSignature("Photoshop 3.0\0", 14);

// The IPTC resource (1028) of a JPEG's APP13 Photoshop segments.
std::vector<uint8_t> IptcResource(const std::vector<uint8_t>& jpeg) {
  for (const auto& segment : Segments(jpeg, 0xED, kPhotoshopSignature)) {
    size_t at = kPhotoshopSignature.size();
    // Twelve bytes is the smallest resource: signature 4, id 2, empty padded name 2, size 4. The
    // check also keeps the fixed reads of id and name length inside the segment.
    while (at + 12 <= segment.size() && std::memcmp(segment.data() + at, "8BIM", 4) == 0) {
      const int id = segment[at + 4] << 8 | segment[at + 5];
      const size_t nameLength = segment[at + 6];
      // The name is a length byte plus its characters, padded together to an even count. Length 0
      // takes 2 bytes, length 3 takes 4, and length 4 takes 6.
      size_t sizeAt = at + 6 + ((nameLength + 2) & ~size_t{1});
      if (sizeAt + 4 > segment.size()) break;
      const size_t size = static_cast<size_t>(segment[sizeAt]) << 24 | segment[sizeAt + 1] << 16 |
                          segment[sizeAt + 2] << 8 | segment[sizeAt + 3];
      const size_t data = sizeAt + 4;
      // A size that runs past the segment ends the walk of this segment only; the outer loop goes
      // on with the next one.
      if (data + size > segment.size()) break;
      if (id == 1028) return std::vector<uint8_t>(segment.begin() + data, segment.begin() + data + size);
      // Data of odd length is followed by a pad byte that the size does not count, so 7 bytes of
      // data move the walk on by 8.
      at = data + size + (size & 1);
    }
  }
  return {};
}

// An APP13 payload holding the block as resource 1028.
std::vector<uint8_t> PhotoshopSegment(const std::vector<uint8_t>& iptc) {
  std::vector<uint8_t> out(kPhotoshopSignature.begin(), kPhotoshopSignature.end());
  // 0x04 0x04 is the id, 4 * 256 + 4 = 1028. The two zeros are an empty name: its length byte and
  // the pad that makes it even.
  const uint8_t header[] = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0};
  out.insert(out.end(), header, header + sizeof(header));
  const uint32_t size = static_cast<uint32_t>(iptc.size());
  // The size is written high byte first: 300 becomes 00 00 01 2C.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(size >> shift));
  out.insert(out.end(), iptc.begin(), iptc.end());
  // The pad comes after the size was written, so the size field still gives the unpadded length,
  // as IptcResource expects.
  if (iptc.size() & 1) out.push_back(0);
  return out;
}

// Lets exiv2 edit a small JPEG in place and takes the IPTC resource out of the result. The
// modifications go into a shell command as they are, so callers quote them. Since stderr is merged
// into the output, a warning from exiv2 also fails the empty-output check.
std::vector<uint8_t> Exiv2IptcBlock(const TempFolder& folder, const std::string& modifications) {
  const std::string path = folder.path("iptc.jpg");
  WriteFile(path, GradientJpeg(8, 8));
  EXPECT_EQ(CommandOutput("exiv2 -q " + modifications + " mo '" + path + "' 2>&1"), "");
  return IptcResource(ReadFile(path));
}

// One dataset of record 2.
void AddDataSet(std::vector<uint8_t>& block, uint8_t number, const std::string& text) {
  // Marker, record, dataset number, then the length in two bytes, high byte first: "Bergen" under
  // number 90 starts 1C 02 5A 00 06. Text must stay below 32768 bytes, as the top bit of the
  // length marks the extended form.
  block.insert(block.end(), {0x1C, 2, number, static_cast<uint8_t>(text.size() >> 8), static_cast<uint8_t>(text.size())});
  block.insert(block.end(), text.begin(), text.end());
}

TEST(Iptc, BlocksWrittenByExiv2ReadFieldForField) {
  if (!ToolAvailable("exiv2")) GTEST_SKIP() << "exiv2 is not installed";
  TempFolder folder("iptc");
  // ESC % G in the envelope record declares the text as UTF-8, which the keyword with C3 A9 relies
  // on.
  const std::vector<uint8_t> block = Exiv2IptcBlock(
      folder,
      "-M'set Iptc.Envelope.CharacterSet \x1b%G' -M'set Iptc.Application2.ObjectName Harbour at dawn'"
      " -M'add Iptc.Application2.Keywords boat' -M'add Iptc.Application2.Keywords caf\xC3\xA9'"
      " -M'set Iptc.Application2.Byline Jane Roe' -M'set Iptc.Application2.City Oslo'"
      " -M'set Iptc.Application2.Caption String Long caption' -M'set Iptc.Application2.Copyright (c) Jane'");
  ASSERT_FALSE(block.empty());

  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(block));
  ASSERT_EQ(ZRMetaDataSetRawIptc(meta, data, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceIPTCIIM, "ObjectName"), "Harbour at dawn");
  // Two separate Keywords datasets come back as one list, in file order.
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceIPTCIIM, "Keywords"), "boat,caf\xC3\xA9");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceIPTCIIM, "City"), "Oslo");
  // Parsing alone has filled Global under its own names, such as Byline as Artist; no reconcile is
  // called here.
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Title"), "Harbour at dawn");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Artist"), "Jane Roe");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Description"), "Long caption");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Copyright"), "(c) Jane");
  uint8_t digest[16];
  ASSERT_EQ(ZRUtilsCalculateMD5(data, digest), 0);
  // The record's digest is the MD5 of the raw block exactly as it was handed in, though the test
  // never sets one.
  EXPECT_EQ(Bytes(ZRMetaDataGetIptcDigest(meta)), std::vector<uint8_t>(digest, digest + 16));
}

// City (2:90) is the dataset that no edit touches, so it shows whether the rest of the block
// survives the rebuild.
TEST(Iptc, BuiltBlockCarriesEditsAndKeepsTheRest) {
  std::vector<uint8_t> raw;
  AddDataSet(raw, 5, "Old title");
  AddDataSet(raw, 90, "Bergen");
  AddDataSet(raw, 25, "one");
  AddDataSet(raw, 25, "two");
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(raw));
  ASSERT_EQ(ZRMetaDataSetRawIptc(meta, data, kZRMetaDataParse), 0);

  // New keywords in the IIM namespace, a new title through Global.
  const void* words[3] = {CFSTR("three"), CFSTR("four"), CFSTR("f\u00FCnf")};
  Owned<CFArrayRef> keywords(CFArrayCreate(nullptr, words, 3, &kCFTypeArrayCallBacks));
  const void* keys[1] = {CFSTR("Keywords")};
  const void* values[1] = {keywords.get()};
  Owned<CFDictionaryRef> edit(
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  ASSERT_EQ(ZRMetaDataLoadCFDictionary(meta, edit, kZRMetaDataNameSpaceIPTCIIM), 0);
  MetaData* record = meta.get();
  // The title is set under its Global name, yet the built block must carry it as ObjectName (2:5).
  record->SetValue(kZRMetaDataNameSpaceGlobal, CFSTR("Title"), CFSTR("New title"));

  Owned<CFDataRef> built(ZRMetaDataGetIptcCopy(meta, false));
  ASSERT_NE(built.get(), nullptr);
  Meta read(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataSetRawIptc(read, built, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceIPTCIIM, "ObjectName"), "New title");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceIPTCIIM, "City"), "Bergen");
  // An edited list replaces the old one: "one" and "two" must not remain beside the new words.
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceIPTCIIM, "Keywords"), "three,four,f\xC3\xBCnf");

  if (ToolAvailable("exiv2")) {
    TempFolder folder("iptc");
    const std::string path = folder.path("ours.jpg");
    WriteFile(path, WithSegment(GradientJpeg(8, 8), 0xED, PhotoshopSegment(Bytes(built))));
    // With -Pv exiv2 prints values only, one line per dataset, so the three keywords must have
    // been written as three datasets.
    EXPECT_EQ(CommandOutput("exiv2 -q -Pv -K Iptc.Application2.ObjectName -K Iptc.Application2.Keywords '" + path +
                            "' 2>&1"),
              "New title\nthree\nfour\nf\xC3\xBCnf\n");
  }
}

// Text an older writer left in ISO 8859-1 becomes UTF-8 when the block is rewritten as UTF-8.
TEST(Iptc, Latin1TextIsConvertedWhenTheBlockBecomesUtf8) {
  std::vector<uint8_t> raw;
  // The literal is split because a hex escape runs on through every hex digit, and the "b" and "e"
  // would be taken into it.
  AddDataSet(raw, 90, "K\xF8" "benhavn");  // ø in ISO 8859-1
  AddDataSet(raw, 5, "Title");
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(raw));
  // City therefore exists only in the stored bytes, and the rebuild has to take it from there.
  ASSERT_EQ(ZRMetaDataSetRawIptc(meta, data, 0), 0);  // stored, not parsed
  MetaData* record = meta.get();
  record->SetValue(kZRMetaDataNameSpaceGlobal, CFSTR("Title"), CFSTR("Caf\u00E9"));

  Owned<CFDataRef> built(ZRMetaDataGetIptcCopy(meta, false));
  ASSERT_NE(built.get(), nullptr);
  Meta read(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataSetRawIptc(read, built, kZRMetaDataParse), 0);
  // The single byte F8 has become the pair C3 B8, in the same encoding as the new title.
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceIPTCIIM, "City"), "K\xC3\xB8" "benhavn");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceIPTCIIM, "ObjectName"), "Caf\xC3\xA9");
}

TEST(Iptc, ACopyIsBuiltOnlyWhenThereIsSomethingToCarry) {
  Meta meta(ZRMetaDataCreate());
  EXPECT_EQ(ZRMetaDataGetIptcCopy(meta, false), nullptr);
  // Passing true builds a block even from an empty record, where false gave null.
  Owned<CFDataRef> forced(ZRMetaDataGetIptcCopy(meta, true));
  ASSERT_NE(forced.get(), nullptr);
  // The record version dataset alone.
  Meta read(ZRMetaDataCreate());
  EXPECT_EQ(ZRMetaDataSetRawIptc(read, forced, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceIPTCIIM, "RecordVersion"), "4");
}

TEST(Iptc, BlocksThatAreNotIimAreRefused) {
  // In the extended form the top bit of the length is set and the lower bits count the length
  // bytes that follow: 0x80 0 announces none, 0x80 4 announces four.
  const std::vector<std::vector<uint8_t>> blocks = {
      {0x1C, 2, 5, 0},                         // header cut short
      {0x1C, 2, 5, 0, 9, 'a', 'b'},            // data cut short
      {0x1D, 2, 5, 0, 1, 'a'},                 // wrong tag marker
      {0x1C, 2, 5, 0x80, 0, 'a'},              // extended length of zero bytes
      {0x1C, 2, 5, 0x80, 5, 0, 0, 0, 0, 1, 'a'},  // extended length of five bytes
      {0x1C, 2, 5, 0x80, 4, 0xFF, 0xFF, 0xFF, 0xF0, 'a'},  // extended length past the end
      {0x1C, 67, 0x23, 0, 0, 0, 0, 'o', 'n'},               // a record IIM does not have
  };
  for (const auto& block : blocks) {
    Meta meta(ZRMetaDataCreate());
    Owned<CFDataRef> data(Data(block));
    EXPECT_EQ(ZRMetaDataSetRawIptc(meta, data, kZRMetaDataParse), kZRInvalidDataErr) << block.size();
    EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceIPTCIIM));
    // Null here shows that the refused bytes were not kept as a raw block either, so a failed call
    // leaves the record as empty as before.
    EXPECT_EQ(ZRMetaDataGetIptcCopy(meta, false), nullptr);
  }
  // Zero padding after the last dataset is allowed.
  std::vector<uint8_t> padded;
  AddDataSet(padded, 5, "x");
  padded.insert(padded.end(), 3, 0);
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(padded));
  EXPECT_EQ(ZRMetaDataSetRawIptc(meta, data, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceIPTCIIM, "ObjectName"), "x");
}

}  // namespace
}  // namespace metatest
