// The IPTC block and its digest as JPEG and TIFF files keep them in their Photoshop image
// resources (a JPEG's APP13 segment, a TIFF's tag 34377): the block read from there in
// either byte order of a TIFF, the TIFF's own IPTC tag preferred where it has both, and the
// digest the file stores judged against the block whatever the order of the resources.
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRUtils.h>

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace fmttest;

// An IPTC-IIM block with its record version, a title (2:05) and, when given, a keyword (2:25).
std::vector<uint8_t> IptcBlock(const std::string& title, const std::string& keyword = std::string()) {
  std::vector<uint8_t> block = {0x1C, 2, 0, 0, 2, 0, 4};
  const auto dataset = [&](uint8_t number, const std::string& text) {
    block.insert(block.end(), {0x1C, 2, number, 0, static_cast<uint8_t>(text.size())});
    block.insert(block.end(), text.begin(), text.end());
  };
  dataset(5, title);
  if (!keyword.empty()) dataset(25, keyword);
  return block;
}

std::vector<uint8_t> Md5(const std::vector<uint8_t>& bytes) {
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  uint8_t digest[16] = {};
  EXPECT_EQ(0, ZRUtilsCalculateMD5(data, digest));
  return std::vector<uint8_t>(digest, digest + 16);
}

// One image resource: "8BIM", its id, an empty name, its length and its bytes, padded even.
void AddResource(ByteBuilder& out, uint16_t id, const std::vector<uint8_t>& bytes) {
  out.Text("8BIM").U16(id).U16(0).U32(static_cast<uint32_t>(bytes.size())).Append(bytes);
  if (bytes.size() % 2 != 0) out.U8(0);
}

// The IPTC block (0x0404) and a digest (0x0425), the digest first or after it.
std::vector<uint8_t> Resources(const std::vector<uint8_t>& iptc, const std::vector<uint8_t>& digest, bool digestFirst) {
  ByteBuilder out;
  if (digestFirst && !digest.empty()) AddResource(out, 0x0425, digest);
  if (!iptc.empty()) AddResource(out, 0x0404, iptc);
  if (!digestFirst && !digest.empty()) AddResource(out, 0x0425, digest);
  return out.Get();
}

std::string Packet(const std::string& title) {
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt>"
         "<rdf:li xml:lang=\"x-default\">" +
         title + "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>";
}

struct TiffParts {
  bool bigEndian = false;
  std::vector<uint8_t> ownIptc;    // tag 33723, when not empty
  std::vector<uint8_t> resources;  // tag 34377, when not empty
  std::string xmp;                 // tag 700, when not empty
};

std::string WriteTiff(const std::string& name, const TiffParts& parts) {
  const std::string path = TempDir() + "/" + name;
  TIFF* tiff = TIFFOpen(path.c_str(), parts.bigEndian ? "wb" : "wl");
  EXPECT_NE(nullptr, tiff);
  if (!tiff) return path;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  std::vector<uint8_t> own = parts.ownIptc;
  own.resize((own.size() + 3) / 4 * 4, 0);
  if (!own.empty()) TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(own.size()), own.data());
  if (!parts.resources.empty())
    TIFFSetField(tiff, TIFFTAG_PHOTOSHOP, static_cast<uint32_t>(parts.resources.size()), parts.resources.data());
  if (!parts.xmp.empty())
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(parts.xmp.size()), parts.xmp.data());
  uint8_t row[2] = {0, 255};
  EXPECT_EQ(1, TIFFWriteScanline(tiff, row, 0, 0));
  TIFFClose(tiff);
  return path;
}

// A JPEG the program writes, with this XMP segment and image-resource segment in place of its own
// application segments.
std::string WriteJpeg(const std::string& name, const std::vector<uint8_t>& resources, const std::string& xmp) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 8, 8));
  AddPatternLayer(doc, "picture", ZRRect{0, 0, 8, 8}, 7);
  Owned<CFDataRef> saved(Save(doc, kZRImageFormatJPEG));
  EXPECT_NE(nullptr, saved.get());
  const std::vector<uint8_t> plain = saved ? Bytes(saved) : std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9};
  const auto segment = [](uint8_t marker, const std::string& signature, const std::vector<uint8_t>& body) {
    ByteBuilder out;
    out.U8(0xFF).U8(marker).U16(static_cast<uint32_t>(2 + signature.size() + 1 + body.size()));
    out.Text(signature.c_str()).U8(0).Append(body);
    return out.Get();
  };
  std::vector<uint8_t> bytes(plain.begin(), plain.begin() + 2);
  const std::vector<uint8_t> app1 = segment(0xE1, "http://ns.adobe.com/xap/1.0/", std::vector<uint8_t>(xmp.begin(), xmp.end()));
  const std::vector<uint8_t> app13 = segment(0xED, "Photoshop 3.0", resources);
  bytes.insert(bytes.end(), app1.begin(), app1.end());
  bytes.insert(bytes.end(), app13.begin(), app13.end());
  // The writer's own application segments (its XMP packet among them) are left out.
  size_t rest = 2;
  while (rest + 4 <= plain.size() && plain[rest] == 0xFF && plain[rest + 1] >= 0xE0 && plain[rest + 1] <= 0xEF)
    rest += 2 + (size_t{plain[rest + 2]} << 8 | plain[rest + 3]);
  bytes.insert(bytes.end(), plain.begin() + static_cast<std::ptrdiff_t>(std::min(rest, plain.size())), plain.end());
  const std::string path = TempDir() + "/" + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  EXPECT_NE(nullptr, out);
  if (out) {
    EXPECT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), out));
    std::fclose(out);
  }
  return path;
}

int32_t Read(const std::string& path, __ZRDoc** doc) {
  Owned<CFURLRef> url(CreateFileURL(path));
  Options metaOnly(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetMetaDataOnly(metaOnly, 1);
  return ZRImageFormatCreateDocFromFile(url, nullptr, metaOnly, doc);
}

std::string Title(__ZRDoc* doc) {
  Owned<CFTypeRef> title(ZRMetaDataGetValueCopy(ZRDocGetMetaData(doc), kZRMetaDataNameSpaceGlobal, CFSTR("Title")));
  return title && CFGetTypeID(title) == CFStringGetTypeID() ? Utf8(static_cast<CFStringRef>(title.get())) : std::string();
}

std::vector<uint8_t> RawIptc(__ZRDoc* doc) {
  CFDataRef read = ZRMetaDataGetRawIptc(ZRDocGetMetaData(doc));
  return read ? std::vector<uint8_t>(CFDataGetBytePtr(read), CFDataGetBytePtr(read) + CFDataGetLength(read))
              : std::vector<uint8_t>();
}

// A TIFF that keeps its IPTC block only in its image resources has it read in either byte
// order, as its own tag's is; where the file has both, its own tag's block is the one read.
TEST(ImageResourcesIptc, ATiffsResourcesBlockReadsInEitherByteOrderAndItsOwnTagWins) {
  const std::vector<uint8_t> resourceBlock = IptcBlock("Resource title", "harbour");
  const std::vector<uint8_t> tagBlock = IptcBlock("Tag title", "quay");
  const struct {
    const char* name;
    bool bigEndian, ownTag;
  } cases[] = {{"II resources", false, false}, {"MM resources", true, false}, {"II both", false, true}, {"MM both", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffParts parts;
    parts.bigEndian = c.bigEndian;
    parts.resources = Resources(resourceBlock, {}, false);
    if (c.ownTag) parts.ownIptc = tagBlock;
    const std::string path = WriteTiff(std::string("res-") + (c.bigEndian ? "mm" : "ii") + (c.ownTag ? "-both" : "") + ".tif", parts);
    // exiftool finds the resources' block (and the tag's, where there is one).
    const std::string found = zrtest::CommandOutput("exiftool -m -a -s3 -IPTC:ObjectName '" + path + "' 2>&1");
    EXPECT_NE(std::string::npos, found.find("Resource title")) << found;
    if (c.ownTag) {
      EXPECT_NE(std::string::npos, found.find("Tag title")) << found;
    }
    Doc doc;
    ASSERT_EQ(0, Read(path, doc.out()));
    std::vector<uint8_t> expected = c.ownTag ? tagBlock : resourceBlock;
    if (c.ownTag) expected.resize((expected.size() + 3) / 4 * 4, 0);  // the tag holds whole 4-byte values
    EXPECT_EQ(expected, RawIptc(doc));
    EXPECT_EQ(c.ownTag ? "Tag title" : "Resource title", Title(doc));
    Owned<CFTypeRef> keywords(ZRMetaDataGetValueCopy(ZRDocGetMetaData(doc), kZRMetaDataNameSpaceGlobal, CFSTR("Keywords")));
    ASSERT_NE(nullptr, keywords.get());
    ASSERT_EQ(CFArrayGetTypeID(), CFGetTypeID(keywords));
    ASSERT_EQ(1, CFArrayGetCount(static_cast<CFArrayRef>(keywords.get())));
    EXPECT_EQ(c.ownTag ? "quay" : "harbour",
              Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(keywords.get()), 0))));
  }
}

// The digest a file stores for its IPTC block (resource 0x0425) is judged against the block
// whichever of the two resources comes first: a block changed since the XMP was written
// (a digest that no longer matches) gives its title over the packet's, and one in step
// leaves the packet's. With the digest first, the block's own digest was taken for the
// stored one, and a changed block looked in step.
TEST(ImageResourcesIptc, TheStoredDigestIsTheFilesWhateverTheOrderOfTheResources) {
  const std::vector<uint8_t> block = IptcBlock("Block title");
  const std::vector<uint8_t> inStep = Md5(block);
  const std::vector<uint8_t> stale = Md5(IptcBlock("An older title"));
  const std::string xmp = Packet("Packet title");
  const struct {
    const char* name;
    bool tiff, bigEndian, digestFirst, changed;
    const char* title;
  } cases[] = {
      {"JPEG digest first, changed", false, false, true, true, "Block title"},
      {"JPEG digest after, changed", false, false, false, true, "Block title"},
      {"JPEG digest first, in step", false, false, true, false, "Packet title"},
      {"JPEG digest after, in step", false, false, false, false, "Packet title"},
      {"TIFF II digest first, changed", true, false, true, true, "Block title"},
      {"TIFF MM digest first, changed", true, true, true, true, "Block title"},
      {"TIFF II digest after, changed", true, false, false, true, "Block title"},
      {"TIFF MM digest first, in step", true, true, true, false, "Packet title"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> digest = c.changed ? stale : inStep;
    const std::vector<uint8_t> resources = Resources(block, digest, c.digestFirst);
    const std::string name = "digest-" + std::to_string(index++);
    std::string path;
    if (c.tiff) {
      TiffParts parts;
      parts.bigEndian = c.bigEndian;
      parts.resources = resources;
      parts.xmp = xmp;
      path = WriteTiff(name + ".tif", parts);
    } else {
      path = WriteJpeg(name + ".jpg", resources, xmp);
    }
    Doc doc;
    ASSERT_EQ(0, Read(path, doc.out()));
    EXPECT_EQ(block, RawIptc(doc));
    CFDataRef stored = ZRMetaDataGetStoredIptcDigest(ZRDocGetMetaData(doc));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(digest, std::vector<uint8_t>(CFDataGetBytePtr(stored), CFDataGetBytePtr(stored) + 16));
    EXPECT_EQ(c.title, Title(doc));
  }
}

// A TIFF the program saves carries the whole IPTC block in its own tag, as exiftool and the
// reader find it: libtiff counts the tag in bytes (4.5 on), and a count in 4-byte values
// wrote a quarter of the block.
TEST(ImageResourcesIptc, ASavedTiffCarriesItsWholeIptcBlock) {
  Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 8, 8));
  AddPatternLayer(doc, "picture", ZRRect{0, 0, 8, 8}, 7);
  const std::vector<uint8_t> block = IptcBlock("A title long enough to be cut", "harbour");
  Owned<CFDataRef> data(CFDataCreate(nullptr, block.data(), static_cast<CFIndex>(block.size())));
  ASSERT_EQ(0, ZRMetaDataSetRawIptc(ZRDocGetMetaData(doc), data, kZRMetaDataParse));
  const std::string path = TempDir() + "/saved-iptc.tif";
  Owned<CFURLRef> url(CreateFileURL(path));
  ASSERT_EQ(0, ZRImageFormatSaveDoc(url, kZRImageFormatTIFF, nullptr, doc, nullptr));
  const std::string read = zrtest::CommandOutput("exiftool -m -s -s -IPTC:ObjectName -IPTC:Keywords '" + path + "' 2>&1");
  EXPECT_EQ("ObjectName: A title long enough to be cut\nKeywords: harbour\n", read);
  Doc back;
  ASSERT_EQ(0, Read(path, back.out()));
  const std::vector<uint8_t> raw = RawIptc(back);
  const std::string text(raw.begin(), raw.end());
  EXPECT_NE(std::string::npos, text.find("A title long enough to be cut"));
  EXPECT_NE(std::string::npos, text.find("harbour"));
}

}  // namespace
