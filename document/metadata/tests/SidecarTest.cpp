// XMP sidecars: their names, reading and merging, writing, and the guarded removal after
// a save (a sidecar shared with another photo, or whose metadata the written file does not
// carry, must stay).
#include "MetaTestSupport.h"

#include "ImageXmpProbe.h"
#include "XmpSidecar.h"

#include "FileSizeLimit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tiffio.h>

namespace metatest {
namespace {

// The length of 29 is given outright because the last byte is a NUL that belongs to the signature:
// 28 visible characters plus one. Built from the bare literal, the string would stop at that NUL
// and come out one byte short.
const std::string kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);

// The properties land inside the rdf:Description start tag, so they must be written as attributes,
// such as xmp:Rating='5', and use only the prefixes declared here: xmp, dc, photoshop and crs.
// Nested elements like a history do not fit, because the tag closes itself right after them.
std::string Packet(const std::string& properties) {
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
         " xmlns:dc='http://purl.org/dc/elements/1.1/'"
         " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
         " xmlns:crs='http://ns.adobe.com/camera-raw-settings/1.0/' " +
         properties + "/></rdf:RDF></x:xmpmeta>";
}

// In a JPEG, XMP sits in an APP1 segment (0xE1) that opens with the signature; the packet follows
// directly after the signature's NUL.
std::vector<uint8_t> JpegWithXmp(const std::string& packet) {
  std::vector<uint8_t> payload(kXmpSignature.begin(), kXmpSignature.end());
  payload.insert(payload.end(), packet.begin(), packet.end());
  return WithSegment(GradientJpeg(8, 8), 0xE1, payload);
}

// Appends the most significant byte first, as PSD and PNG store their numbers: 1060 becomes 00 00
// 04 24. The shift has to be signed, since the loop ends when it drops from 0 to -8.
void Big32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The start of a PSD: header, no colour-mode data, an image-resource section with 1060.
std::vector<uint8_t> PsdWithXmp(const std::string& packet) {
  // The 26-byte header: signature, version 1, six reserved bytes, 3 channels, 4 rows, 4 columns, 8
  // bits, colour mode 3 (RGB).
  std::vector<uint8_t> bytes = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 4, 0, 8, 0, 3};
  Big32(bytes, 0);  // colour-mode data
  // With another resource in front, a reader has to step over it by its length to reach 1060. The
  // two zero bytes after the id are an empty name, padded to an even length.
  std::vector<uint8_t> resources = {'8', 'B', 'I', 'M', 0x03, 0xE8, 0, 0};  // an empty resource 1000 first
  Big32(resources, 0);
  resources.insert(resources.end(), {'8', 'B', 'I', 'M', 0x04, 0x24, 0, 0});
  Big32(resources, static_cast<uint32_t>(packet.size()));
  resources.insert(resources.end(), packet.begin(), packet.end());
  // Resource data is padded to an even length. The pad byte is not in the resource's own size but
  // is in the section's, which is why the section's length is taken only afterwards: a packet of
  // 301 bytes is stored as size 301 and takes 302 bytes.
  if (packet.size() & 1) resources.push_back(0);
  Big32(bytes, static_cast<uint32_t>(resources.size()));
  bytes.insert(bytes.end(), resources.begin(), resources.end());
  Big32(bytes, 0);  // layers
  return bytes;
}

std::vector<uint8_t> PngWithXmp(const std::string& packet) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Appends one chunk to the bytes captured by reference, so the calls must come in file order.
  // The length counts the data alone, not the type or the CRC, and exactly four characters of the
  // type are used.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    Big32(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    Big32(bytes, 0);  // the CRC is not read
  };
  // The header chunk has its proper 13 bytes, all zero, so this PNG has chunks to walk but no
  // picture to decode.
  chunk("IHDR", std::vector<uint8_t>(13, 0));
  // The keyword takes 17 characters. The five NULs are its terminator, the compression flag (0,
  // plain text), the compression method, and the ends of an empty language tag and an empty
  // translated keyword. The explicit 22 keeps them in the string.
  const std::string keyword("XML:com.adobe.xmp\0\0\0\0\0", 22);
  std::vector<uint8_t> text(keyword.begin(), keyword.end());
  text.insert(text.end(), packet.begin(), packet.end());
  chunk("iTXt", text);
  chunk("IEND", {});
  return bytes;
}

// libtiff writes this one, a 2 × 1 grey image, so its directory is laid out as in a real file. The
// directory reaches the disk when the file is closed.
void TiffWithXmp(const std::string& path, const std::string& packet) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  // An empty packet leaves the tag out altogether instead of storing an empty one. The count goes
  // through a variadic call that reads 32 bits, hence the cast from size_t.
  if (!packet.empty()) TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(packet.size()), packet.data());
  uint8_t row[2] = {0, 255};
  TIFFWriteScanline(tiff, row, 0, 0);
  TIFFClose(tiff);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Only the last dot of the last path component starts an extension: "archive.tar.gz" loses just
// ".gz", the dot in "photos.2020" is ignored, and the leading dot of ".hidden" belongs to the
// name, so ".xmp" is added after it.
TEST(Sidecar, NamesFollowTheImagesName) {
  const struct {
    const char* image;
    const char* sidecar;
  } cases[] = {
      {"/photos/IMG_1.CR2", "/photos/IMG_1.xmp"},
      {"/photos/IMG_1.JPG", "/photos/IMG_1.xmp"},
      {"/photos.2020/IMG", "/photos.2020/IMG.xmp"},
      {"/photos/archive.tar.gz", "/photos/archive.tar.xmp"},
      {"/photos/.hidden", "/photos/.hidden.xmp"},
  };
  for (const auto& c : cases) {
    Owned<CFURLRef> url(FileURL(c.image));
    EXPECT_EQ(xmpsidecar::SidecarPath(url), c.sidecar) << c.image;
  }
}

TEST(Sidecar, ReadMergesTheSidecarIntoTheRecord) {
  TempFolder folder("sidecar");
  const std::string image = folder.path("IMG_1.CR2");
  // The image is a single zero byte, so none of the fields expected below can come from it; they
  // come from the sidecar and from the packet set by hand.
  WriteFile(image, {0});
  const std::string sidecar = Packet("xmp:Rating='5' photoshop:City='Lyon' crs:Exposure2012='+0.50'");
  WriteFile(folder.path("IMG_1.xmp"), std::vector<uint8_t>(sidecar.begin(), sidecar.end()));

  Meta meta(ZRMetaDataCreate());
  // The file's own packet: a rating the sidecar overrides, a history it does not touch.
  Owned<CFDataRef> embedded(Data(std::string(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/'"
      " xmlns:stEvt='http://ns.adobe.com/xap/1.0/sType/ResourceEvent#' xmp:Rating='2'>"
      "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType='Resource'><stEvt:action>saved</stEvt:action></rdf:li></rdf:Seq>"
      "</xmpMM:History></rdf:Description></rdf:RDF></x:xmpmeta>")));
  // This has to come before the sidecar is read: the test is that the later rating, 5, replaces
  // the 2 already in the record.
  ASSERT_EQ(ZRMetaDataSetRawXMP(meta, embedded, kZRMetaDataParse), 0);

  Owned<CFURLRef> url(FileURL(image));
  bool found = false;
  ASSERT_EQ(ZRMetaDataReadXMPSidecarForImage(meta, url, 0, &found), 0);
  EXPECT_TRUE(found);
  ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Rating"), "5");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceXMP, "photoshop:City"), "Lyon");
  CFDataRef built = nullptr;
  ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0);
  Owned<CFDataRef> held(built);
  const std::string text = Text(built);
  // The rebuilt packet must hold both the embedded history and the sidecar's crs setting, which
  // shows that the two were merged and neither replaced the other whole.
  EXPECT_NE(text.find("stEvt:action"), std::string::npos);
  EXPECT_NE(text.find("Exposure2012"), std::string::npos);

  // Without a sidecar: nothing read, no failure.
  Owned<CFURLRef> other(FileURL(folder.path("DSC_2.NEF")));
  // The flag is still true from the first read, so the check below proves that the call itself
  // clears it.
  EXPECT_EQ(ZRMetaDataReadXMPSidecarForImage(meta, other, 0, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(ZRMetaDataReadXMPSidecarForImage(meta, other, 1, &found), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataReadXMPSidecarForImage(meta, nullptr, 0, &found), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataReadXMPSidecarForImage(meta, other, 0, nullptr), kZRBadArgumentErr);
}

TEST(Sidecar, SidecarsThatAreNotXmp) {
  TempFolder folder("sidecar");
  Meta meta(ZRMetaDataCreate());
  // Starts as true so that the failing read has to set it to false.
  bool found = true;
  WriteFile(folder.path("broken.xmp"), {'<', 'x', ':'});
  Owned<CFURLRef> broken(FileURL(folder.path("broken.xmp")));
  EXPECT_EQ(ZRMetaDataReadXMPSidecar(meta, broken, 0, &found), kZRInvalidDataErr);
  EXPECT_FALSE(found);
  // Larger than any packet: refused before it is read.
  const std::string huge = folder.path("huge.xmp");
  WriteFile(huge, {'<'});
  // Extends the one-byte file to 17 MiB (17 × 1,048,576 bytes) without writing that much data.
  ASSERT_EQ(truncate(huge.c_str(), 17 << 20), 0);
  Owned<CFURLRef> hugeUrl(FileURL(huge));
  EXPECT_EQ(ZRMetaDataReadXMPSidecar(meta, hugeUrl, 0, &found), kZRInvalidDataErr);
  // A folder is no sidecar.
  Owned<CFURLRef> folderUrl(FileURL(folder.path("")));
  EXPECT_EQ(ZRMetaDataReadXMPSidecar(meta, folderUrl, 0, &found), kZRInvalidDataErr);
}

TEST(Sidecar, WrittenSidecarsAreXmpThatOthersRead) {
  TempFolder folder("sidecar");
  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  ZRMetaDataSetOrientation(meta, 6);
  const std::string path = folder.path("IMG_3.xmp");
  // An existing file at the path makes the write a replacement, not a creation.
  WriteFile(path, {'o', 'l', 'd'});
  Owned<CFURLRef> url(FileURL(path));
  int64_t size = -1;
  ASSERT_EQ(ZRMetaDataWriteXMPSidecar2(meta, url, 0, 0, &size), 0);
  const std::vector<uint8_t> written = ReadFile(path);
  EXPECT_EQ(size, static_cast<int64_t>(written.size()));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask picks the read bits of group and others. A file of mode 0644 gives 0044, while one
  // left at 0600, as mkstemp creates it, gives 0 and fails.
  EXPECT_NE(info.st_mode & 0044, 0u) << "the sidecar keeps the umask's permissions";
  EXPECT_EQ(CommandOutput("ls -a '" + folder.path("") + "' | grep -c tmp"), "0\n");

  Meta read(ZRMetaDataCreate());
  bool found = false;
  ASSERT_EQ(ZRMetaDataReadXMPSidecar(read, url, 0, &found), 0);
  ZRMetaDataOrientation orientation = 0;
  EXPECT_TRUE(ZRMetaDataGetOrientation(read, &orientation));
  EXPECT_EQ(orientation, 6);
  // Runs only where the tool is installed. Its error output is merged in, so a warning would break
  // the comparison too.
  if (ToolAvailable("exiv2")) {
    EXPECT_EQ(CommandOutput("exiv2 -q -Pv -K Xmp.tiff.Make '" + path + "' 2>&1"), "Acme\n");
  }

  // A record with nothing still writes XMP.
  Meta empty(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataWriteXMPSidecar2(empty, url, 0, 0, &size), 0);
  EXPECT_EQ(ZRMetaDataReadXMPSidecar(read, url, 0, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(ZRMetaDataWriteXMPSidecar2(empty, url, 1, 0, &size), kZRBadArgumentErr);
}

// A sidecar rewritten on a disk that fills keeps what it held.
TEST(Sidecar, ASidecarWriteOnAFullDiskKeepsTheOldSidecar) {
  TempFolder folder("sidecar");
  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  ZRMetaDataSetOrientation(meta, 6);
  const std::string path = folder.path("IMG_4.xmp");
  Owned<CFURLRef> url(FileURL(path));
  int64_t size = -1;
  // The first write only measures how long the new sidecar is; its content is replaced below.
  ASSERT_EQ(ZRMetaDataWriteXMPSidecar2(meta, url, 0, 0, &size), 0);
  // The new sidecar must be well over the 100 old bytes, so that the limit set below stops the new
  // content but leaves room for the old.
  ASSERT_GT(size, 200);
  const std::string original = zrtest::OriginalBytes(100);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  int32_t result = 0;
  {
    // One byte less than needed, so the write fails at its very end: a sidecar of 900 bytes gets a
    // limit of 899. The block ends the limit before the checks run.
    zrtest::ScopedFileSizeLimit limit(static_cast<uint64_t>(size) - 1);
    ASSERT_TRUE(limit.Active());
    result = ZRMetaDataWriteXMPSidecar2(meta, url, 0, 0, &size);
  }
  EXPECT_NE(result, 0);
  EXPECT_TRUE(zrtest::FileBytes(path) == original);
  // The sidecar is the only name left, so the failed write leaves no temporary file behind.
  EXPECT_EQ(zrtest::FolderNames(folder.path()), "IMG_4.xmp\n");
}

// Which sidecars a save may remove.
TEST(Sidecar, RemovalIsGuarded) {
  const std::string packet = Packet("xmp:Rating='3'");
  struct Case {
    const char* name;
    const char* image;
    std::vector<const char*> others;  // more files of the folder
    const char* tiedTo;               // the record's photoshop:SidecarForExtension, or null
    bool embedsXmp;
    // Whether the sidecar is gone afterwards. The call returns 0 either way, so this is the only
    // thing that tells removal from refusal.
    bool removed;
  } cases[] = {
      {"alone", "IMG.JPG", {}, nullptr, true, true},
      {"raw twin shares it", "IMG.JPG", {"IMG.CR2"}, nullptr, true, false},
      {"companions do not count", "IMG.JPG", {"IMG.corvane", "IMG.cvx"}, nullptr, true, true},
      {"other names do not count", "IMG.JPG", {"IMG2.CR2", "XIMG.JPG"}, nullptr, true, true},
      {"file without XMP", "IMG.JPG", {}, nullptr, false, false},
      {"tied to the raw", "IMG.JPG", {}, "CR2", true, false},
      {"tied to this image", "IMG.JPG", {}, "jpg", true, true},
      {"TIFF", "IMG.tif", {}, nullptr, true, true},
      {"PSD", "IMG.psd", {}, nullptr, true, true},
      {"PNG", "IMG.png", {}, nullptr, true, true},
      {"TIFF without XMP", "IMG.tif", {}, nullptr, false, false},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so that no file of an earlier case counts as a twin sharing
    // the sidecar.
    TempFolder folder("remove");
    const std::string image = folder.path(c.image);
    // Compared in lower case only, so "JPG" falls through to the JPEG branch at the end.
    const std::string extension = std::string(c.image).substr(std::string(c.image).rfind('.') + 1);
    const std::string embedded = c.embedsXmp ? packet : std::string();
    if (extension == "tif") {
      TiffWithXmp(image, embedded);
    } else if (extension == "psd") {
      WriteFile(image, PsdWithXmp(embedded));
    } else if (extension == "png") {
      WriteFile(image, PngWithXmp(embedded));
    } else {
      WriteFile(image, c.embedsXmp ? JpegWithXmp(embedded) : GradientJpeg(8, 8));
    }
    // The other files hold one meaningless byte: it is their names that decide the outcome.
    for (const char* other : c.others) WriteFile(folder.path(other), {1});
    const std::string sidecar = folder.path("IMG.xmp");
    WriteFile(sidecar, std::vector<uint8_t>(packet.begin(), packet.end()));

    Meta meta(ZRMetaDataCreate());
    if (c.tiedTo) {
      Owned<CFStringRef> tied(Cf(c.tiedTo));
      // Set directly in the record. The cases use "CR2", which keeps the sidecar, and "jpg"
      // against IMG.JPG, which must match although the case differs.
      meta.get()->SetValue(kZRMetaDataNameSpaceXMP, CFSTR("photoshop:SidecarForExtension"), tied.get());
    }
    Owned<CFURLRef> url(FileURL(image));
    EXPECT_EQ(ZRMetaDataRemoveXMPSidecarForImage(meta, url, 0), 0) << c.name;
    EXPECT_EQ(!Exists(sidecar), c.removed) << c.name;
  }
}

TEST(Sidecar, RemovalArguments) {
  TempFolder folder("remove");
  Meta meta(ZRMetaDataCreate());
  Owned<CFURLRef> url(FileURL(folder.path("none.jpg")));
  EXPECT_EQ(ZRMetaDataRemoveXMPSidecarForImage(meta, url, 0), 0);  // nothing to remove
  // The flags must be 0, and a null image or record is refused as well, even with no sidecar there
  // to remove.
  EXPECT_EQ(ZRMetaDataRemoveXMPSidecarForImage(meta, url, 2), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataRemoveXMPSidecarForImage(meta, nullptr, 0), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataRemoveXMPSidecarForImage(nullptr, url, 0), kZRBadArgumentErr);
  // An image that is itself an .xmp file is never deleted as its own sidecar.
  const std::string self = folder.path("odd.xmp");
  const std::string packet = Packet("xmp:Rating='1'");
  WriteFile(self, std::vector<uint8_t>(packet.begin(), packet.end()));
  Owned<CFURLRef> selfUrl(FileURL(self));
  EXPECT_EQ(ZRMetaDataRemoveXMPSidecarForImage(meta, selfUrl, 0), 0);
  EXPECT_TRUE(Exists(self));
}

}  // namespace
}  // namespace metatest
