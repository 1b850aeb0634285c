// XMP packets: parsing into the namespaces, building back from the record with the
// packet's structures kept, and packets exchanged with exiv2 and exiftool.
#include "MetaTestSupport.h"

namespace metatest {
namespace {

// The values are picked so that conversions show: 40/10 is not in lowest terms, the original date
// has a zone, the latitude has decimal minutes, and the GPS time is a full date. The first test
// compares the stored packet with this text exactly, so a change of even a space counts there.
const char* const kPacket = R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:tiff="http://ns.adobe.com/tiff/1.0/"
    xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"
    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
    xmlns:stEvt="http://ns.adobe.com/xap/1.0/sType/ResourceEvent#"
    tiff:Make="Packet Make"
    tiff:Orientation="6"
    exif:FNumber="40/10"
    exif:ExposureBiasValue="-1/3"
    exif:DateTimeOriginal="2018-03-04T05:06:07+01:00"
    exif:GPSLatitude="48,51.406N"
    exif:GPSTimeStamp="2018-03-04T04:06:07Z"
    xmp:Rating="4"
    photoshop:City="Paris">
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Bridge</rdf:li><rdf:li xml:lang="de">Br&#252;cke</rdf:li></rdf:Alt></dc:title>
   <dc:subject><rdf:Bag><rdf:li>river</rdf:li><rdf:li>night</rdf:li></rdf:Bag></dc:subject>
   <exif:ISOSpeedRatings><rdf:Seq><rdf:li>200</rdf:li></rdf:Seq></exif:ISOSpeedRatings>
   <xmpMM:History><rdf:Seq><rdf:li rdf:parseType="Resource"><stEvt:action>saved</stEvt:action></rdf:li></rdf:Seq></xmpMM:History>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";

// The rows cover three destinations of one parse: the packet's own prefixed names, the TIFF, EXIF
// and GPS directories in their own value forms, and the global names that gather from them.
TEST(Xmp, ParseFillsTheXmpAndTheDirectoryNamespaces) {
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> packet(Data(std::string(kPacket)));
  ASSERT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse), 0);
  // The directory rows show the conversion from XMP form. "48,51.406N" becomes 48/1, then
  // 51406/1000 for the minutes, then 0/1 for the seconds, with N split off into GPSLatitudeRef.
  // The original date loses its +01:00 without shifting the clock, and the GPS time divides into a
  // stamp of three rationals and a date.
  const struct {
    ZRMetaDataNameSpace nameSpace;
    const char* key;
    const char* expected;
  } fields[] = {
      {kZRMetaDataNameSpaceXMP, "dc:title", "Bridge"},
      {kZRMetaDataNameSpaceXMP, "dc:subject", "river,night"},
      {kZRMetaDataNameSpaceXMP, "photoshop:City", "Paris"},
      {kZRMetaDataNameSpaceXMP, "xmpMM:History", ""},  // a structure stays in the packet only
      {kZRMetaDataNameSpaceTIFF, "Make", "Packet Make"},
      {kZRMetaDataNameSpaceEXIF, "FNumber", "40/10"},
      {kZRMetaDataNameSpaceEXIF, "ISOSpeedRatings", "200"},
      {kZRMetaDataNameSpaceEXIF, "DateTimeOriginal", "2018:03:04 05:06:07"},
      {kZRMetaDataNameSpaceGPS, "GPSLatitude", "48/1,51406/1000,0/1"},
      {kZRMetaDataNameSpaceGPS, "GPSLatitudeRef", "N"},
      {kZRMetaDataNameSpaceGPS, "GPSTimeStamp", "4/1,6/1,7/1"},
      {kZRMetaDataNameSpaceGPS, "GPSDateStamp", "2018:03:04"},
      {kZRMetaDataNameSpaceGlobal, "Title", "Bridge"},
      {kZRMetaDataNameSpaceGlobal, "Keywords", "river,night"},
      {kZRMetaDataNameSpaceGlobal, "ExposureBiasValue", "-1/3"},
      {kZRMetaDataNameSpaceGlobal, "Orientation", "6"},
      {kZRMetaDataNameSpaceGlobal, "Rating", "4"},
      {kZRMetaDataNameSpaceGlobal, "DateTime", "2018:03:04 05:06:07"},
  };
  for (const auto& field : fields) EXPECT_EQ(Field(meta, field.nameSpace, field.key), field.expected) << field.key;
  // Parsing must not disturb the stored bytes: the raw packet comes back exactly as it was given.
  EXPECT_EQ(Text(ZRMetaDataGetRawXMP(meta)), kPacket);
}

TEST(Xmp, TheNameSpaceOnlyFlagLeavesTheDirectoriesAlone) {
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> packet(Data(std::string(kPacket)));
  // The two flags combine: the first asks for a parse, the second confines its results to the XMP
  // namespace.
  ASSERT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse | kZRMetaDataXMPNameSpaceOnly), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceXMP, "tiff:Make"), "Packet Make");
  // The sample does hold tiff and GPS properties, so empty directories here come from the flag and
  // not from a packet with nothing to give.
  EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceTIFF));
  EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceGPS));
  // Without the parse flag the packet is only stored.
  Meta stored(ZRMetaDataCreate());
  // The call still succeeds without a parse, so a zero result alone does not mean that fields were
  // filled.
  ASSERT_EQ(ZRMetaDataSetRawXMP(stored, packet, 0), 0);
  EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(stored, kZRMetaDataNameSpaceXMP));
}

// A file's own packet fills in what its EXIF block lacks and replaces none of it (the two
// disagree when a program that knows only EXIF changed the block after the packet was
// written); the block's location stays whole. A sidecar's packet holds the latest edits and
// replaces the file's values.
TEST(Xmp, AFilesOwnPacketFillsWhatItsExifBlockLacksAndASidecarReplaces) {
  // Both cases start from the same EXIF values and read the same packet. Just the route by which
  // the packet arrives differs, and that route decides which side wins.
  struct Case {
    const char* name;
    bool sidecar;
    const char* dateTimeOriginal;
    const char* fNumber;
    const char* latitude;
  } cases[] = {
      {"the file's own packet", false, "2001:01:01 01:11:11", "28/10", "10/1,0/1,0/1"},
      {"a sidecar", true, "2018:03:04 05:06:07", "40/10", "48/1,51406/1000,0/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Meta meta(ZRMetaDataCreate());
    // Writes straight into the record, as a reader of the block would leave it. The lambda's own
    // references to the name and value end with each call.
    const auto put = [&](ZRMetaDataNameSpace nameSpace, const char* key, const char* text) {
      Owned<CFStringRef> name(Cf(key)), value(Cf(text));
      meta.get()->SetValue(nameSpace, name.get(), value.get());
    };
    // What the EXIF block said.
    put(kZRMetaDataNameSpaceEXIF, "DateTimeOriginal", "2001:01:01 01:11:11");
    put(kZRMetaDataNameSpaceEXIF, "FNumber", "28/10");
    put(kZRMetaDataNameSpaceGPS, "GPSLatitude", "10/1,0/1,0/1");
    // The block says south and the packet north, so a mix of the two sources would show up as a
    // latitude in the wrong hemisphere.
    put(kZRMetaDataNameSpaceGPS, "GPSLatitudeRef", "S");
    TempFolder folder("xmp_fills");
    if (c.sidecar) {
      // The length comes from strlen, so the terminating zero byte does not get into the sidecar.
      WriteFile(folder.path("IMG_1.xmp"), std::vector<uint8_t>(kPacket, kPacket + std::strlen(kPacket)));
      // The CR2 image itself is not written: the URL's name is enough to lead to IMG_1.xmp in the
      // same folder.
      Owned<CFURLRef> image(FileURL(folder.path("IMG_1.CR2")));
      // Whether a sidecar was there is reported apart from the result code, so both are checked.
      // Otherwise the case could go on with the EXIF values alone.
      bool found = false;
      ASSERT_EQ(ZRMetaDataReadXMPSidecarForImage(meta, image, 0, &found), 0);
      ASSERT_TRUE(found);
    } else {
      Owned<CFDataRef> packet(Data(std::string(kPacket)));
      ASSERT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse), 0);
    }
    // Both routes pass through this step before the checks, which therefore compare the settled
    // record and not the state just after reading.
    ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceEXIF, "DateTimeOriginal"), c.dateTimeOriginal);
    // The global date has no other source in these cases, so it must follow whichever original
    // date won.
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "DateTime"), c.dateTimeOriginal);
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceEXIF, "FNumber"), c.fNumber);
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitude"), c.latitude);
    // The reference has to come from the same source as the degrees: 10/1 with the packet's N
    // would name a place on the other side of the equator.
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitudeRef"), c.sidecar ? "N" : "S");
    // What the block lacked, the packet gives in either case.
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceEXIF, "ISOSpeedRatings"), "200");
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "Make"), "Packet Make");
    // This is the exception to filling gaps. The block lacks a GPS time, yet its location counts
    // as one unit, so the packet's time is not added to a position it may not belong to. With a
    // sidecar the packet's whole location takes over, time included.
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSTimeStamp"), c.sidecar ? "4/1,6/1,7/1" : "");
  }
}

// The built packet carries the record's edits, and keeps what the record does not model.
TEST(Xmp, BuiltPacketKeepsStructuresAndCarriesEdits) {
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> packet(Data(std::string(kPacket)));
  ASSERT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse), 0);
  // Each edit changes a value that the packet also holds (6 to 1, the make, -1/3 to 2/3), so the
  // build has to replace old properties and not merely add new ones.
  ZRMetaDataSetOrientation(meta, 1);
  ZRMetaDataSetMake(meta, CFSTR("Edited Make"));
  ZRMetaDataSetExposureBias(meta, ZRRational{2, 3});

  CFDataRef built = nullptr;
  ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0);
  // The built packet is the test's to release, and this holder does so. The raw packet returned by
  // ZRMetaDataGetRawXMP is read elsewhere without such a holder.
  Owned<CFDataRef> held(built);
  const std::string text = Text(built);
  EXPECT_EQ(text.find("<?xpacket begin"), 0u);
  EXPECT_EQ(text.find("    \n"), std::string::npos);  // no padding

  // The checks go through a fresh record, so they see what the built bytes say and not what the
  // edited record still remembers.
  Meta read(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataSetRawXMP(read, built, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceXMP, "tiff:Orientation"), "1");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceXMP, "tiff:Make"), "Edited Make");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceXMP, "exif:ExposureBiasValue"), "2/3");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceXMP, "photoshop:City"), "Paris");
  // Unchanged values keep their own form: the time zone and the other language.
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceXMP, "exif:DateTimeOriginal"), "2018-03-04T05:06:07+01:00");
  // The sample spells this letter as the character reference 252, and the built text holds it as
  // the two UTF-8 bytes C3 BC. The literal is split because the c that follows would otherwise be
  // taken as another digit of the hex escape.
  EXPECT_NE(text.find("Br\xC3\xBC" "cke"), std::string::npos);
  EXPECT_NE(text.find("stEvt:action"), std::string::npos);
}

TEST(Xmp, ARecordWithoutXmpBuildsFromItsFields) {
  Meta empty(ZRMetaDataCreate());
  // The output starts as a pointer that is not null, so the null check below proves that the call
  // itself clears it. An empty record is a success with no packet, not an error.
  CFDataRef built = reinterpret_cast<CFDataRef>(&empty);
  ASSERT_EQ(ZRMetaDataGetXMP(empty, &built, 0), 0);
  EXPECT_EQ(built, nullptr);

  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  // This is 33 degrees, 52 minutes and 1234/100 = 12.34 seconds. As the seconds are not zero, the
  // XMP form has three parts, "33,52,12.34S", and reading it back must give 1234/100 again with no
  // rounding.
  const ZRGPSCoordinate latitude{{33, 1}, {52, 1}, {1234, 100}};
  ZRMetaDataSetGPSLatitude(meta, &latitude);
  ZRMetaDataSetGPSLatitudeRef(meta, CFSTR("S"));
  ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0);
  Owned<CFDataRef> held(built);
  Meta read(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataSetRawXMP(read, built, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceGlobal, "Make"), "Acme");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceXMP, "exif:GPSLatitude"), "33,52,12.34S");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceGPS, "GPSLatitude"), "33/1,52/1,1234/100");
}

TEST(Xmp, PacketsThatAreNotXmp) {
  // Four ways to fail: no bytes, plain text, XML that breaks off inside a tag, and elements closed
  // in the wrong order. An empty packet counts as invalid data too, not as a record without XMP.
  const char* const packets[] = {"", "not xml", "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF", "<a><b></a>"};
  for (const char* text : packets) {
    Meta meta(ZRMetaDataCreate());
    ZRMetaDataSetMake(meta, CFSTR("Kept"));
    Owned<CFDataRef> packet(Data(std::string(text)));
    EXPECT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse), kZRInvalidDataErr) << text;
    // The broken packet is left out of what is built; the fields still are.
    CFDataRef built = nullptr;
    // The refused packet must not spoil the record: building afterwards still succeeds and uses
    // the make that was set before the attempt.
    ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0) << text;
    Owned<CFDataRef> held(built);
    EXPECT_NE(Text(built).find("Kept"), std::string::npos) << text;
  }
}

TEST(Xmp, ExiftoolAndExiv2ReadOurPacket) {
  if (!ToolAvailable("exiftool") || !ToolAvailable("exiv2")) GTEST_SKIP() << "exiftool or exiv2 missing";
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> keywords(Data(std::string(kPacket)));
  ZRMetaDataSetRawXMP(meta, keywords, kZRMetaDataParse);
  // Edits after the packet was read win over the packet's values.
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  // The sample says -1/3 here, so the tools can only report -2/3 if the edit reached the built
  // text. The negative sign also has to survive the rational form.
  ZRMetaDataSetExposureBias(meta, ZRRational{-2, 3});
  ZRMetaDataSetOrientation(meta, 8);
  CFDataRef built = nullptr;
  ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0);
  Owned<CFDataRef> held(built);
  TempFolder folder("xmp");
  const std::string path = folder.path("ours.xmp");
  WriteFile(path, Bytes(built));

  // Warning is requested along with the properties, so that a complaint from exiftool about the
  // packet would appear among the tags. It is looked up with count, which adds no entry to the
  // map.
  auto tags = ExiftoolTags(path, {"XMP-tiff:Make", "XMP-exif:ExposureCompensation", "XMP-tiff:Orientation",
                                  "XMP-dc:Subject", "XMP-photoshop:City", "Warning"});
  EXPECT_EQ(tags["Make"], "Acme");
  // This is -2/3 written out as a decimal. The tool lists exif:ExposureBiasValue under the name
  // ExposureCompensation.
  EXPECT_EQ(tags["ExposureCompensation"], "-0.666666666666667");
  EXPECT_EQ(tags["Orientation"], "8");
  EXPECT_EQ(tags["Subject"], "river, night");
  EXPECT_EQ(tags["City"], "Paris");
  EXPECT_EQ(tags.count("Warning"), 0u);
  // Error output is joined to the value, so a warning from exiv2 would break the exact comparison
  // as well.
  EXPECT_EQ(CommandOutput("exiv2 -q -Pv -K Xmp.tiff.Make '" + path + "' 2>&1"), "Acme\n");
}

// A value exiv2 refuses while a packet is built (a text it reads as a type mark it does not
// know, as a hostile EXIF block's camera model gave it) fails the build and is not held on
// to: the record's values taken for the packet were kept alive by the failed build.
TEST(Xmp, ABuildExiv2RefusesLeavesNoValueHeld) {
  // A text that begins with "type=" is what exiv2 takes for a type mark. The first row puts one in
  // the model alone, the second in the make alone, and the third in both, so the failure is tried
  // with a harmless neighbour on either side.
  const struct {
    const char* make;
    const char* model;
  } cases[] = {{"Acme", "type=end=\""}, {"type=Foo", "D70"}, {"type=\"end\" x", "type=Bag"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.make + std::string(" | ") + c.model);
    // These are plain references, not held by Owned, because the test counts them at the end: each
    // string starts with the one reference made here.
    CFStringRef make = Cf(c.make), model = Cf(c.model);
    {
      // The inner block ends the record's life before the counts are read. While the record lives
      // it may hold references of its own, and a count of 1 would prove nothing.
      Meta meta(ZRMetaDataCreate());
      ZRMetaDataSetMake(meta, make);
      ZRMetaDataSetModel(meta, model);
      CFDataRef built = nullptr;
      EXPECT_EQ(ZRMetaDataGetXMP(meta, &built, 0), kZRInvalidDataErr);
      EXPECT_EQ(built, nullptr);
    }
    // The record is gone: only this test's own references are left.
    EXPECT_EQ(CFGetRetainCount(make), 1);
    EXPECT_EQ(CFGetRetainCount(model), 1);
    // The test gives up its own references only after both counts have been read.
    CFRelease(make);
    CFRelease(model);
  }
}

TEST(Xmp, PacketsWrittenByExiftoolRead) {
  if (!ToolAvailable("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  TempFolder folder("xmp");
  const std::string path = folder.path("theirs.xmp");
  // Giving Subject twice makes a list of two items, and the # after Orientation passes the number
  // 3 itself in place of a description. The command's output is not looked at here.
  CommandOutput("exiftool -q -o '" + path +
                "' -XMP-dc:Title='Harbour' -XMP-dc:Subject=boat -XMP-dc:Subject=sea -XMP-xmp:Label=Red"
                " -XMP-exif:FNumber=8 -XMP-exif:GPSLatitude=-12.5"
                " -XMP-tiff:Orientation#=3 2>&1");
  const std::vector<uint8_t> bytes = ReadFile(path);
  // A failed exiftool run shows up here as a missing or empty file, before it could be mistaken
  // for a parsing error.
  ASSERT_FALSE(bytes.empty());
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> packet(Data(bytes));
  ASSERT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Title"), "Harbour");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Keywords"), "boat,sea");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Label"), "Red");
  EXPECT_FLOAT_EQ(ZRMetaDataGetAperture(meta), 8.0f);
  // The given -12.5 degrees is 12 degrees and 30 minutes, read as 300/10, with the minus sign
  // turned into the reference S.
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitude"), "12/1,300/10,0/1");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitudeRef"), "S");
  // Zero is not an orientation, which run from 1 to 8, so the check for 3 cannot pass on the
  // starting value.
  ZRMetaDataOrientation orientation = 0;
  EXPECT_TRUE(ZRMetaDataGetOrientation(meta, &orientation));
  EXPECT_EQ(orientation, 3);
}

// The two packets overlap in the rating alone. There the source wins, 1 over 4, while the history
// found only in the target and the label found only in the source must both survive.
TEST(Xmp, MergeCombinesTwoPackets) {
  Meta target(ZRMetaDataCreate()), source(ZRMetaDataCreate());
  Owned<CFDataRef> first(Data(std::string(kPacket)));
  ZRMetaDataSetRawXMP(target, first, kZRMetaDataParse);
  Owned<CFDataRef> second(Data(std::string(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='1' xmp:Label='Blue'/>"
      "</rdf:RDF></x:xmpmeta>")));
  ZRMetaDataSetRawXMP(source, second, kZRMetaDataParse);
  ASSERT_EQ(ZRMetaDataMerge(target, source), 0);
  EXPECT_EQ(Field(target, kZRMetaDataNameSpaceGlobal, "Rating"), "1");
  // The merge must rewrite the stored packet and not just the fields. The history structure in
  // particular is modelled by no field, so only the packet can carry it.
  const std::string merged = Text(ZRMetaDataGetRawXMP(target));
  EXPECT_NE(merged.find("stEvt:action"), std::string::npos);
  EXPECT_NE(merged.find("Blue"), std::string::npos);
}


// A packet in UTF-8 text, encoded as the named Unicode form, with or without its mark.
std::vector<uint8_t> Encoded(const std::string& utf8, int unitBytes, bool bigEndian, bool mark) {
  // The text is decoded to code points first, then written out in units of the wanted size. It
  // must be well-formed UTF-8, since the continuation bytes are taken on trust from the lead byte.
  // The unit size is expected to be 2 or 4.
  std::u32string points;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow: none below 0x80, one for C3, three for F0. Its
    // remaining bits start the value and each following byte adds six. C3 A9 gives 3, shifted to
    // C0, then 29 joined in, which is E9.
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points += c;
    i += static_cast<size_t>(extra) + 1;
  }
  // The mark is added as an ordinary code point, so the width and byte order below shape it like
  // the rest: FE FF in big-endian UTF-16, FF FE 00 00 in little-endian UTF-32.
  if (mark) points.insert(points.begin(), char32_t{0xFEFF});
  std::vector<uint8_t> out;
  // Writes one unit byte by byte. With two bytes in big-endian order the shifts are 8 and then 0;
  // in little-endian order they are 0 and then 8.
  const auto put = [&](uint32_t unit) {
    for (int k = 0; k < unitBytes; ++k) {
      const int shift = bigEndian ? (unitBytes - 1 - k) * 8 : k * 8;
      out.push_back(static_cast<uint8_t>(unit >> shift));
    }
  };
  for (char32_t c : points) {
    // UTF-16 splits a point from 0x10000 upwards into two surrogates. For 1F4F7 the rest is F4F7:
    // its upper bits, 3D, give D83D, and its lower ten, F7, give DCF7. UTF-32 has room for the
    // whole point and takes the other branch.
    if (unitBytes == 2 && c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  // Padding as writers leave it after the packet.
  out.insert(out.end(), 8, 0);
  // Eight zero bytes are four units of UTF-16 or two of UTF-32, so the padding never ends in part
  // of a unit.
  return out;
}

// Every encoding a packet may be serialised in reads the same properties (a character
// outside the basic plane included), and a packet written again from such a record is UTF-8.
TEST(Xmp, PacketsInEveryUnicodeEncodingRead) {
  // The begin attribute holds a byte order mark of its own, so the forms without a mark still
  // contain one inside the text. The title brings in a two-byte and a four-byte UTF-8 character,
  // the latter needing a surrogate pair in UTF-16.
  const std::string packet =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b\""
      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">"
      "<dc:subject><rdf:Bag><rdf:li>ExifTool</rdf:li><rdf:li>Test</rdf:li><rdf:li>XMP</rdf:li></rdf:Bag></dc:subject>"
      "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Caf\xC3\xA9 \xF0\x9F\x93\xB7</rdf:li></rdf:Alt></dc:title>"
      "<photoshop:TransmissionReference>Ref-2006/10/29</photoshop:TransmissionReference>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
  const struct {
    const char* name;
    int unitBytes;
    bool bigEndian, mark;
  } forms[] = {
      {"UTF-8", 1, true, false},     {"UTF-8 with mark", 1, true, true},   {"UTF-16BE", 2, true, false},
      {"UTF-16BE with mark", 2, true, true}, {"UTF-16LE", 2, false, false}, {"UTF-16LE with mark", 2, false, true},
      {"UTF-32BE", 4, true, false},  {"UTF-32BE with mark", 4, true, true}, {"UTF-32LE", 4, false, false},
      {"UTF-32LE with mark", 4, false, true},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    // The UTF-8 forms bypass Encoded, which would cut each code point down to a single byte at
    // that unit size. They are the packet's own bytes, with EF BB BF in front when a mark is
    // wanted, and they get no zero padding.
    const std::vector<uint8_t> bytes =
        form.unitBytes == 1 ? [&] {
          std::vector<uint8_t> b(packet.begin(), packet.end());
          if (form.mark) b.insert(b.begin(), {0xEF, 0xBB, 0xBF});
          return b;
        }()
                            : Encoded(packet, form.unitBytes, form.bigEndian, form.mark);
    Meta meta(ZRMetaDataCreate());
    Owned<CFDataRef> data(Data(bytes));
    ASSERT_EQ(ZRMetaDataSetRawXMP(meta, data, kZRMetaDataParse), 0);
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Keywords"), "ExifTool,Test,XMP");
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Title"), "Caf\xC3\xA9 \xF0\x9F\x93\xB7");
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceXMP, "photoshop:TransmissionReference"), "Ref-2006/10/29");
    CFDataRef built = nullptr;
    ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0);
    Owned<CFDataRef> held(built);
    // The searches below are for plain byte strings, which would not be found in UTF-16 or UTF-32
    // because of the zero bytes between the letters. Finding them shows that the output no longer
    // follows the input's encoding.
    const std::string text = Text(built);
    EXPECT_NE(text.find("Ref-2006/10/29"), std::string::npos);
    EXPECT_NE(text.find("<rdf:li>XMP</rdf:li>"), std::string::npos);
    // The packet names the resource it describes, and still does when written again.
    EXPECT_NE(text.find("rdf:about=\"uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b\""), std::string::npos) << text;
  }
}

// Broken encodings still read what they encode rightly; a cut packet is no packet.
TEST(Xmp, DamagedUnicodeStaysReadableOrIsRefused) {
  const std::string packet =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Label=\"A\xF0\x9F\x93\xB7\"/>"
      "</rdf:RDF></x:xmpmeta>";
  std::vector<uint8_t> utf16 = Encoded(packet, 2, true, true);
  // The low half of the surrogate pair becomes a lone high half.
  const size_t label = packet.find("A\xF0");
  // The offset works because everything before the label's A is ASCII, so a position in the UTF-8
  // text is also a count of UTF-16 units. The damage replaces one whole unit and leaves the length
  // and the alignment of the rest as they were.
  std::vector<uint8_t> lone = utf16;
  const size_t at = 2 + (label + 1) * 2 + 2;  // mark, the text before, 'A', high half
  lone[at] = 0x00;
  lone[at + 1] = 0x42;  // 'B' where the low half was
  {
    Meta meta(ZRMetaDataCreate());
    Owned<CFDataRef> data(Data(lone));
    ASSERT_EQ(ZRMetaDataSetRawXMP(meta, data, kZRMetaDataParse), 0);
    // The lone high half becomes the replacement character, EF BF BD in UTF-8, and the B after it
    // is kept and not swallowed as a second half. The literal is split because B is a hex digit
    // too.
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Label"), "A\xEF\xBF\xBD" "B");
  }
  {
    Meta meta(ZRMetaDataCreate());
    // Cutting at about half the bytes loses the closing elements, so what remains cannot be read
    // as complete XML.
    Owned<CFDataRef> cut(Data(std::vector<uint8_t>(utf16.begin(), utf16.begin() + static_cast<long>(utf16.size() / 2 + 1))));
    EXPECT_EQ(ZRMetaDataSetRawXMP(meta, cut, kZRMetaDataParse), kZRInvalidDataErr);
  }
}

// A packet merged over a photo's keeps the photo's rdf:about.
TEST(Xmp, MergeKeepsTheBasePacketsAbout) {
  // The resource name contains double quotes, which are allowed here because the attribute itself
  // is in single quotes. The overlay's about is empty and must not blank this one.
  Owned<CFDataRef> base(Data(std::string(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='uuid:1234 \"quoted\"' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='1'/>"
      "</rdf:RDF></x:xmpmeta>")));
  Owned<CFDataRef> overlay(Data(std::string(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Label='Blue'/>"
      "</rdf:RDF></x:xmpmeta>")));
  Meta meta(ZRMetaDataCreate()), other(ZRMetaDataCreate());
  ZRMetaDataSetRawXMP(meta, base, kZRMetaDataParse);
  ZRMetaDataSetRawXMP(other, overlay, kZRMetaDataParse);
  ASSERT_EQ(ZRMetaDataMerge(meta, other), 0);
  const std::string merged = Text(ZRMetaDataGetRawXMP(meta));
  // The merged packet puts the attribute in double quotes, so the quotes inside the name have to
  // come back escaped. Left bare, they would end the attribute early and break the packet.
  EXPECT_NE(merged.find("rdf:about=\"uuid:1234 &quot;quoted&quot;\""), std::string::npos) << merged;
  // The overlay's label shows that a merge took place; the check above would also pass on a base
  // packet that had not changed in content.
  EXPECT_NE(merged.find("Blue"), std::string::npos);
}

}  // namespace
}  // namespace metatest
