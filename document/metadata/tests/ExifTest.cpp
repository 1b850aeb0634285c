// EXIF blocks: our blocks read back by us and by exiftool, blocks written by exiv2 read by
// us, thumbnails, and blocks that are not EXIF.
#include "MetaTestSupport.h"

#include "CExifFormat.h"

#include <ZRCore/CColorProfileTypes.h>

namespace metatest {
namespace {

// The explicit length keeps the two NULs; built from the literal alone, the string would end after
// four characters.
const std::string kExifSignature("Exif\0\0", 6);

// A record with fields in IFD0, the EXIF and the GPS directories.
void FillCameraRecord(__ZRMetaData* meta) {
  // The values are chosen so that a mix-up shows: the fractions are not all in lowest terms, the
  // comment is not ASCII, the bias is negative, and the longitude and altitude lie on the negative
  // side. The tests below compare against these exact values, so a change here has to be made in
  // both of their tables.
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  ZRMetaDataSetModel(meta, CFSTR("Snapper 5"));
  ZRMetaDataSetOrientation(meta, 6);
  ZRMetaDataSetResolution(meta, ZRRational{300, 1}, ZRRational{300, 1});
  // The record counts units differently from the TIFF tag: 1 here is expected as ResolutionUnit 2
  // in the TIFF namespace and as 1 in the Global one.
  ZRMetaDataSetResolutionUnits(meta, 1);
  ZRMetaDataSetISO(meta, 400);
  ZRMetaDataSetAperture(meta, ZRRational{28, 10});
  ZRMetaDataSetShutterSpeed(meta, ZRRational{1, 250});
  ZRMetaDataSetExposureBias(meta, ZRRational{-2, 3});
  ZRMetaDataSetLensModel(meta, CFSTR("Zoom 24-70"));
  ZRMetaDataSetFocalLength(meta, ZRRational{35, 1});
  ZRMetaDataSetFlash(meta, 16);
  Owned<CFStringRef> comment(Cf("Caf\xC3\xA9 au lait"));
  ZRMetaDataSetUserComments(meta, comment);
  ZRMetaDataSetCopyright(meta, CFSTR("(c) Someone"));
  const ZRSize size{6000, 4000};
  ZRMetaDataSetDimensions(meta, &size);
  ZRDateComponents when{2019, 7, 14, 10, 20, 30, 0, 0, 0};
  __ZRDate* date = nullptr;
  ZRDateCreate(&when, &date);
  ZRMetaDataSetDateTime(meta, date);
  ZRDateRelease(date);
  // Degrees, minutes and seconds, the seconds in hundredths: 48 + 51/60 + 24.36/3600 =
  // 48.85676..., the decimal value exiftool is expected to give.
  const ZRGPSCoordinate latitude{{48, 1}, {51, 1}, {2436, 100}};
  const ZRGPSCoordinate longitude{{2, 1}, {17, 1}, {4032, 100}};
  ZRMetaDataSetGPSLatitude(meta, &latitude);
  ZRMetaDataSetGPSLatitudeRef(meta, CFSTR("N"));
  ZRMetaDataSetGPSLongitude(meta, &longitude);
  ZRMetaDataSetGPSLongitudeRef(meta, CFSTR("W"));
  ZRMetaDataSetGPSAltitude(meta, ZRRational{35, 1});
  // Reference 1 means below sea level, which is why exiftool is expected to report -35 while the
  // stored fraction stays 35/1.
  ZRMetaDataSetGPSAltitudeRef(meta, 1);
  ZRMetaDataSetGPSMapDatum(meta, CFSTR("WGS-84"));
}

// Builds the record's EXIF block and returns a copy of its bytes; the block itself is released
// when `held` goes out of scope. The check is an EXPECT because an ASSERT returns without a value
// and so cannot stand in a function that returns one.
std::vector<uint8_t> CreateExif(__ZRMetaData* meta) {
  CFDataRef block = nullptr;
  EXPECT_EQ(ZRMetaDataCreateExifData(meta, kZRMetaDataKindExif, &block), 0);
  Owned<CFDataRef> held(block);
  return Bytes(block);
}

// Shows that writer and reader agree with each other. A mistake made the same way in both would
// pass here; the next test, which reads the block with exiftool, is there to catch that.
TEST(Exif, RoundTripThroughARecord) {
  Meta meta(ZRMetaDataCreate());
  FillCameraRecord(meta);
  const std::vector<uint8_t> block = CreateExif(meta);
  // Guards the next line, which reads six bytes from the start of the block.
  ASSERT_GT(block.size(), 6u);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 6), kExifSignature);

  Meta read(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(block));
  ASSERT_EQ(ZRMetaDataLoadData(read, data, kZRMetaDataKindExif, false), 0);
  // The expected texts are the stored forms, not computed values: 28/10 must come back unreduced,
  // and a coordinate as its three fractions joined by commas. ExifVersion is in the list although
  // FillCameraRecord never sets it, so the writer has to supply it.
  const struct {
    ZRMetaDataNameSpace nameSpace;
    const char* key;
    const char* expected;
  } fields[] = {
      {kZRMetaDataNameSpaceTIFF, "Make", "Acme"},
      {kZRMetaDataNameSpaceTIFF, "Model", "Snapper 5"},
      {kZRMetaDataNameSpaceTIFF, "Orientation", "6"},
      {kZRMetaDataNameSpaceTIFF, "XResolution", "300/1"},
      {kZRMetaDataNameSpaceTIFF, "ResolutionUnit", "2"},
      {kZRMetaDataNameSpaceTIFF, "Copyright", "(c) Someone"},
      {kZRMetaDataNameSpaceEXIF, "ISOSpeedRatings", "400"},
      {kZRMetaDataNameSpaceEXIF, "FNumber", "28/10"},
      {kZRMetaDataNameSpaceEXIF, "ExposureTime", "1/250"},
      {kZRMetaDataNameSpaceEXIF, "ExposureBiasValue", "-2/3"},
      {kZRMetaDataNameSpaceEXIF, "LensModel", "Zoom 24-70"},
      {kZRMetaDataNameSpaceEXIF, "FocalLength", "35/1"},
      {kZRMetaDataNameSpaceEXIF, "Flash", "16"},
      {kZRMetaDataNameSpaceEXIF, "UserComment", "Caf\xC3\xA9 au lait"},
      {kZRMetaDataNameSpaceEXIF, "PixelXDimension", "6000"},
      {kZRMetaDataNameSpaceEXIF, "DateTimeOriginal", "2019:07:14 10:20:30"},
      {kZRMetaDataNameSpaceEXIF, "ExifVersion", "0230"},
      {kZRMetaDataNameSpaceGPS, "GPSLatitude", "48/1,51/1,2436/100"},
      {kZRMetaDataNameSpaceGPS, "GPSLatitudeRef", "N"},
      {kZRMetaDataNameSpaceGPS, "GPSLongitudeRef", "W"},
      {kZRMetaDataNameSpaceGPS, "GPSAltitude", "35/1"},
      {kZRMetaDataNameSpaceGPS, "GPSAltitudeRef", "1"},
      {kZRMetaDataNameSpaceGPS, "GPSMapDatum", "WGS-84"},
      // Global takes what was loaded.
      {kZRMetaDataNameSpaceGlobal, "ExposureBiasValue", "-2/3"},
      {kZRMetaDataNameSpaceGlobal, "DateTime", "2019:07:14 10:20:30"},
      {kZRMetaDataNameSpaceGlobal, "ResolutionUnit", "1"},
      {kZRMetaDataNameSpaceGlobal, "PixelXDimension", "6000"},
  };
  // EXPECT lets the loop run on after a mismatch, so one run names each field that differs.
  for (const auto& field : fields) EXPECT_EQ(Field(read, field.nameSpace, field.key), field.expected) << field.key;
}

TEST(Exif, ExiftoolReadsOurBlockFieldForField) {
  if (!ToolAvailable("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  Meta meta(ZRMetaDataCreate());
  FillCameraRecord(meta);
  const std::vector<uint8_t> block = CreateExif(meta);
  TempFolder folder("exif");
  const std::string path = folder.path("ours.jpg");
  // 0xE1 is JPEG's APP1 marker, the segment in which EXIF travels; the small gradient image is
  // only a carrier for the block.
  WriteFile(path, WithSegment(GradientJpeg(16, 16), 0xE1, block));

  // Here the values are numbers as exiftool works them out: 28/10 becomes 2.8, 1/250 becomes 0.004
  // and -2/3 becomes -0.6666666667. The western longitude and the altitude below sea level come
  // out negative, which proves that the reference tags were written along with the magnitudes.
  const struct {
    const char* tag;
    const char* expected;
  } tags[] = {
      {"Make", "Acme"},
      {"Model", "Snapper 5"},
      {"Orientation", "6"},
      {"ISO", "400"},
      {"FNumber", "2.8"},
      {"ExposureTime", "0.004"},
      {"ExposureCompensation", "-0.6666666667"},
      {"LensModel", "Zoom 24-70"},
      {"UserComment", "Caf\xC3\xA9 au lait"},
      {"DateTimeOriginal", "2019:07:14 10:20:30"},
      {"ExifImageWidth", "6000"},
      {"GPSLatitude", "48.8567666666667"},
      {"GPSLongitude", "-2.29453333333333"},
      {"GPSAltitude", "-35"},
      {"Copyright", "(c) Someone"},
  };
  // Warning is asked for in the same run as the tags, so that the check after the loop can tell a
  // clean structure from one exiftool had to work around.
  std::vector<std::string> names = {"Warning"};
  for (const auto& tag : tags) names.push_back(tag.tag);
  auto read = ExiftoolTags(path, names);
  for (const auto& tag : tags) EXPECT_EQ(read[tag.tag], tag.expected) << tag.tag;
  // exiftool finds nothing to complain about in the structure.
  EXPECT_EQ(read.count("Warning"), 0u) << read["Warning"];
}

// A record whose capture time is only what a fallback gives in its place (a TIFF's
// modification time, a digitising time) writes no capture time into the EXIF block or the
// packet built from it, however it came to hold it: read from the file, or set again from
// the catalogue's copy of the same time. The photo's own capture time, and one the user set
// to another time, are written; exiftool reads what was written.
TEST(Exif, ACaptureTimeStandingInFromAFallbackIsNotWrittenAsOne) {
  // Sets the capture time through the public setter, as a user's edit would. A failed ASSERT
  // inside a lambda returns from the lambda only, not from the test.
  const auto date = [](__ZRMetaData* meta, ZRDateComponents when) {
    __ZRDate* made = nullptr;
    ASSERT_EQ(ZRDateCreate(&when, &made), 0);
    ZRMetaDataSetDateTime(meta, made);
    ZRDateRelease(made);
  };
  // Writes a tag straight into one namespace, the way a value read from a file would sit there,
  // without passing through the setters of the Global fields.
  const auto put = [](__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, const char* text) {
    Owned<CFStringRef> name(Cf(key)), value(Cf(text));
    meta->SetValue(nameSpace, name.get(), value.get());
  };
  const struct {
    const char* name;
    const char* modifyDate;        // IFD0 DateTime
    const char* digitized;         // EXIF DateTimeDigitized
    const char* original;          // EXIF DateTimeOriginal
    int set;                       // 0 nothing more, 1 the catalogue's copy of the same time, 2 another time
    const char* written;           // DateTimeOriginal in the block and the packet, "" none
  } cases[] = {
      {"a modification time", "2012:01:01 00:00:01", nullptr, nullptr, 0, ""},
      {"the catalogue's copy of it", "2012:01:01 00:00:01", nullptr, nullptr, 1, ""},
      {"a digitising time", nullptr, "2012:01:01 00:00:01", nullptr, 1, ""},
      {"a time the user set", "2012:01:01 00:00:01", nullptr, nullptr, 2, "2015:06:07 08:09:10"},
      {"the photo's capture time", "2012:01:01 00:00:01", nullptr, "2011:02:03 04:05:06", 1, "2011:02:03 04:05:06"},
      {"a time without a source (a raw's)", nullptr, nullptr, nullptr, 2, "2015:06:07 08:09:10"},
  };
  const bool tool = ToolAvailable("exiftool");
  // Each case gets a new record, so no time carries over. In the second one, 2012:01:01 00:00:01
  // stands only in the TIFF DateTime; the catalogue hands the same time back, and the block must
  // hold DateTime but no DateTimeOriginal. In the fourth, the user's 2015:06:07 08:09:10 differs
  // from the fallback and must be written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Meta meta(ZRMetaDataCreate());
    ZRMetaDataSetMake(meta, CFSTR("Acme"));
    if (c.modifyDate) put(meta, kZRMetaDataNameSpaceTIFF, "DateTime", c.modifyDate);
    if (c.digitized) put(meta, kZRMetaDataNameSpaceEXIF, "DateTimeDigitized", c.digitized);
    if (c.original) put(meta, kZRMetaDataNameSpaceEXIF, "DateTimeOriginal", c.original);
    // Must precede the branches below: the catalogue's copy is taken from the time the record
    // shows once its tags have been reconciled.
    ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
    if (c.set == 1) {
      // Stands for the catalogue: a second record that holds nothing but the time the first one
      // shows. Merging it back sets the same time again without saying where it came from, so the
      // writer has to recognise it as the fallback's.
      Meta catalogued(ZRMetaDataCreate());
      __ZRDate* shown = ZRMetaDataGetDateTimeCopy(meta);
      ASSERT_NE(shown, nullptr);
      ZRMetaDataSetDateTime(catalogued, shown);
      ZRDateRelease(shown);
      ASSERT_EQ(ZRMetaDataMerge(meta, catalogued), 0);
    } else if (c.set == 2) {
      date(meta, ZRDateComponents{2015, 6, 7, 8, 9, 10, 0, 0, 0});
    }

    Meta read(ZRMetaDataCreate());
    const std::vector<uint8_t> block = CreateExif(meta);
    Owned<CFDataRef> data(Data(block));
    ASSERT_EQ(ZRMetaDataLoadData(read, data, kZRMetaDataKindExif, false), 0);
    // The block is read back without a Reconcile, and the EXIF namespace is asked directly, so
    // this sees the tag itself and not a time derived from another one.
    EXPECT_EQ(Field(read, kZRMetaDataNameSpaceEXIF, "DateTimeOriginal"), c.written);
    // The fallback tags must survive under their own names; leaving out the capture time may not
    // cost the record its modification or digitising time.
    EXPECT_EQ(Field(read, kZRMetaDataNameSpaceTIFF, "DateTime"), c.modifyDate ? c.modifyDate : "");
    EXPECT_EQ(Field(read, kZRMetaDataNameSpaceEXIF, "DateTimeDigitized"), c.digitized ? c.digitized : "");
    CFDataRef built = nullptr;
    ASSERT_EQ(ZRMetaDataGetXMP(meta, &built, 0), 0);
    Owned<CFDataRef> packet(built);
    Meta fromPacket(ZRMetaDataCreate());
    // A record with nothing to put into a packet may yield null. The empty record is then compared
    // as it is, which passes only in the cases that expect no capture time.
    if (built) {
      ASSERT_EQ(ZRMetaDataSetRawXMP(fromPacket, built, kZRMetaDataParse), 0);
    }
    EXPECT_EQ(Field(fromPacket, kZRMetaDataNameSpaceEXIF, "DateTimeOriginal"), c.written);
    // Without exiftool the checks above still run for every case; only the outside reading is left
    // out.
    if (!tool) continue;
    TempFolder folder("exif_dates");
    const std::string path = folder.path("dates.jpg");
    WriteFile(path, WithSegment(GradientJpeg(16, 16), 0xE1, block));
    // The group names pin each tag to its directory, so that a time found elsewhere cannot stand
    // in for a missing one. The results are keyed by the bare tag name, and exiftool calls the
    // TIFF DateTime tag ModifyDate.
    auto tags = ExiftoolTags(path, {"ExifIFD:DateTimeOriginal", "IFD0:ModifyDate", "Warning"});
    EXPECT_EQ(tags["DateTimeOriginal"], c.written);
    EXPECT_EQ(tags["ModifyDate"], c.modifyDate ? c.modifyDate : "");
    EXPECT_EQ(tags.count("Warning"), 0u) << tags["Warning"];
  }
}

// The opposite direction: a block laid out by another writer, so the reader cannot lean on the
// habits of our own. The values differ from those in FillCameraRecord and include a southern
// latitude and a negative bias.
TEST(Exif, BlocksWrittenByExiv2ReadFieldForField) {
  if (!ToolAvailable("exiv2")) GTEST_SKIP() << "exiv2 is not installed";
  TempFolder folder("exif");
  const std::string path = folder.path("theirs.jpg");
  WriteFile(path, GradientJpeg(16, 16));
  const std::string command = "exiv2 -q"
                              " -M'set Exif.Image.Make Other Camera Co'"
                              " -M'set Exif.Image.Orientation 8'"
                              " -M'set Exif.Photo.ExposureBiasValue -1/3'"
                              " -M'set Exif.Photo.FNumber 56/10'"
                              " -M'set Exif.Photo.ISOSpeedRatings 1600'"
                              " -M'set Exif.Photo.DateTimeOriginal 2001:02:03 04:05:06'"
                              " -M'set Exif.GPSInfo.GPSLatitudeRef S'"
                              " -M'set Exif.GPSInfo.GPSLatitude 33/1 52/1 1234/100'"
                              " -M'set Exif.Photo.LensModel Prime 85'"
                              " mo '" + path + "' 2>&1";
  // With -q and stderr joined to stdout, any output is a complaint from exiv2, so empty text
  // stands for success.
  ASSERT_EQ(CommandOutput(command), "");
  // APP1 also carries XMP, so the segments are picked by the EXIF signature as well as by the
  // marker.
  const auto segments = Segments(ReadFile(path), 0xE1, kExifSignature);
  ASSERT_EQ(segments.size(), 1u);

  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(segments[0]));
  ASSERT_EQ(ZRMetaDataLoadData(meta, data, kZRMetaDataKindExif, false), 0);
  ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
  EXPECT_EQ(Utf8(make.get()), "Other Camera Co");
  ZRMetaDataOrientation orientation = 0;
  EXPECT_TRUE(ZRMetaDataGetOrientation(meta, &orientation));
  EXPECT_EQ(orientation, 8);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ExposureBiasValue"), "-1/3");
  // Compared as floats, since 56/10 has no exact binary value.
  EXPECT_FLOAT_EQ(ZRMetaDataGetAperture(meta), 5.6f);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ISOSpeedRatings"), "1600");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "DateTime"), "2001:02:03 04:05:06");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "LensModel"), "Prime 85");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitude"), "33/1,52/1,1234/100");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitudeRef"), "S");
}

// Cameras that keep the ISO speed only in their maker notes (as exiv2 writes them for the
// make): the record takes it from there, and only where no block of the file names the
// speed; a block written from the record carries it in the EXIF directory, where exiftool
// reads it.
TEST(Exif, AnIsoSpeedKeptOnlyInTheMakerNotesIsRead) {
  // Both tools are needed: exiv2 to write the maker notes and exiftool to read the speed back from
  // our block.
  if (!ToolAvailable("exiv2") || !ToolAvailable("exiftool")) GTEST_SKIP() << "exiv2 or exiftool is not installed";
  // `tags` is pasted into the exiv2 command line, so each entry starts with a space and carries
  // its own quotes. The make is set in every case because it decides which maker note layout
  // applies. An empty `expected` means that no speed may be found.
  struct Case {
    const char* name;
    const char* tags;
    const char* expected;
  } cases[] = {
      {"Nikon D70", " -M'set Exif.Image.Make NIKON CORPORATION' -M'set Exif.Image.Model NIKON D70'"
                    " -M'set Exif.Nikon3.ISOSpeed Short 0 200'", "200"},
      {"Casio", " -M'set Exif.Image.Make CASIO COMPUTER CO.,LTD.' -M'set Exif.Image.Model EX-Z750'"
                " -M'set Exif.Casio2.ISO Short 400'", "400"},
      {"the EXIF directory's own speed first", " -M'set Exif.Image.Make NIKON CORPORATION' -M'set Exif.Nikon3.ISOSpeed Short 0 200'"
                " -M'set Exif.Photo.ISOSpeedRatings 800'", "800"},
      {"no speed anywhere", " -M'set Exif.Image.Make NIKON CORPORATION' -M'set Exif.Nikon3.Quality Ascii FINE'", ""},
  };
  TempFolder folder("exif_makernotes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path("camera.jpg");
    // The carrier is written anew for each case, so that tags from the case before do not linger
    // under the same path.
    WriteFile(path, GradientJpeg(16, 16));
    ASSERT_EQ(CommandOutput(std::string("exiv2 -q") + c.tags + " mo '" + path + "' 2>&1"), "");
    const auto segments = Segments(ReadFile(path), 0xE1, kExifSignature);
    ASSERT_EQ(segments.size(), 1u);
    Meta meta(ZRMetaDataCreate());
    Owned<CFDataRef> data(Data(segments[0]));
    ASSERT_EQ(ZRMetaDataLoadData(meta, data, kZRMetaDataKindExif, false), 0);
    ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
    // In the third case the maker notes say 200 and the EXIF directory 800; 800 must win, which
    // shows that the maker notes only fill a gap.
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ISOSpeedRatings"), c.expected);
    // With no speed in the record there is nothing to look for in a block written from it.
    if (c.expected[0] == 0) continue;
    // Written out again, the speed is the EXIF directory's.
    const std::string written = folder.path("written.jpg");
    WriteFile(written, WithSegment(GradientJpeg(16, 16), 0xE1, CreateExif(meta)));
    // The EXIF group leaves out maker notes, so the speed counts only if it was written as an
    // ordinary EXIF tag.
    EXPECT_EQ(ExiftoolTags(written, {"EXIF:ISO"})["ISO"], c.expected);
  }
  // A speed the packet names (a user's edit) stands over the maker notes'.
  const std::string path = folder.path("edited.jpg");
  WriteFile(path, GradientJpeg(16, 16));
  ASSERT_EQ(CommandOutput("exiv2 -q -M'set Exif.Image.Make NIKON CORPORATION' -M'set Exif.Nikon3.ISOSpeed Short 0 200'"
                          " mo '" + path + "' 2>&1"), "");
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(Segments(ReadFile(path), 0xE1, kExifSignature).at(0)));
  ASSERT_EQ(ZRMetaDataLoadData(meta, data, kZRMetaDataKindExif, false), 0);
  // ISOSpeedRatings is a list in XMP, hence the rdf:Seq with a single item; it has to arrive as
  // the plain value 640.
  Owned<CFDataRef> packet(Data(std::string(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/'><exif:ISOSpeedRatings><rdf:Seq>"
      "<rdf:li>640</rdf:li></rdf:Seq></exif:ISOSpeedRatings></rdf:Description></rdf:RDF></x:xmpmeta>")));
  // The packet is loaded after the block and before Reconcile, so both speeds, 200 and 640, are in
  // the record when the choice is made.
  ASSERT_EQ(ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse), 0);
  ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ISOSpeedRatings"), "640");
}

// Follows a thumbnail through encoding, the block and decoding. The codec must be in place before
// the first block is made and stay until the last image has been read, which its scope ensures.
TEST(Exif, ThumbnailTravelsThroughTheBlock) {
  ScopedTestCodec codec;
  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  // One flat colour, so that any pixel can be checked and lossy compression changes it little.
  Image thumbnail(SolidImage(160, 120, 200, 40, 10));
  ZRMetaDataSetThumbnail(meta, thumbnail);
  const std::vector<uint8_t> block = CreateExif(meta);

  Meta read(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(block));
  ASSERT_EQ(ZRMetaDataLoadData(read, data, kZRMetaDataKindExif, true), 0);
  __ZRImage* loaded = ZRMetaDataGetThumbnail(read);
  ASSERT_NE(loaded, nullptr);
  const ZRRect bounds = ZRImageGetBounds(loaded);
  EXPECT_EQ(bounds.width, 160);
  EXPECT_EQ(bounds.height, 120);
  uint8_t pixel[3] = {};
  // Reads a single pixel from the middle of the 160 by 120 image, away from the edges.
  ZRImageRead(loaded, ZRRect{80, 60, 1, 1}, 0, 2, pixel, 0);
  // JPEG does not return exact values, hence a margin of 4 levels.
  EXPECT_NEAR(pixel[0], 200, 4);
  EXPECT_NEAR(pixel[1], 40, 4);

  // Without the flag the thumbnail stays out.
  Meta without(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataLoadData(without, data, kZRMetaDataKindExif, false), 0);
  EXPECT_EQ(ZRMetaDataGetThumbnail(without), nullptr);

  if (ToolAvailable("exiftool")) {
    TempFolder folder("exif");
    const std::string path = folder.path("thumb.jpg");
    WriteFile(path, WithSegment(GradientJpeg(16, 16), 0xE1, block));
    // Takes the first two bytes of the extracted thumbnail as hex; FF D8 is the marker that opens
    // every JPEG stream, so the block holds a real JPEG where exiftool looks for it.
    EXPECT_EQ(CommandOutput("exiftool -b -ThumbnailImage '" + path + "' | head -c 2 | od -An -tx1 | tr -d ' \\n'"),
              "ffd8");
  }
}

// Each block fails at a different point: no bytes, nothing after the signature, a header cut
// short, an unknown byte order, a wrong magic number, and a first directory outside the data or
// inside the header. Some have no signature, since a bare TIFF block is accepted too.
TEST(Exif, BlocksThatAreNotExifAreRefused) {
  const std::vector<std::vector<uint8_t>> blocks = {
      {},
      {'E', 'x', 'i', 'f', 0, 0},
      {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0},
      {'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0},
      {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0},        // BigTIFF
      {'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0, 0, 0},  // IFD0 past the end
      {'M', 'M', 0, 42, 0, 0, 0, 4, 0, 0},        // IFD0 inside the header
  };
  for (const auto& block : blocks) {
    Meta meta(ZRMetaDataCreate());
    Owned<CFDataRef> data(Data(block));
    EXPECT_EQ(ZRMetaDataLoadData(meta, data, kZRMetaDataKindExif, true), -1) << block.size();
    // A refused block must leave nothing behind, so that the record can still be used.
    EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceTIFF));
  }
}

// An entry whose count reaches past the block is left out; the rest of the directory stands.
TEST(Exif, EntriesReachingPastTheBlockAreSkipped) {
  // II, 42, IFD0 at 8: two entries. Make (ASCII, 40 bytes at offset 200: past the end) and
  // Orientation (SHORT 1, inline 3).
  std::vector<uint8_t> block = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,
                                0x0F, 0x01, 2, 0, 40, 0, 0, 0, 200, 0, 0, 0,
                                0x12, 0x01, 3, 0, 1, 0, 0, 0, 3, 0, 0, 0,
                                0, 0, 0, 0};
  // The block is 38 bytes long and Make claims bytes 200 to 239, so its value cannot be read. The
  // load still returns 0, because one bad entry does not make the block invalid.
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> data(Data(block));
  ASSERT_EQ(ZRMetaDataLoadData(meta, data, kZRMetaDataKindExif, false), 0);
  // An absent field reads as empty text; Orientation comes after the bad entry and proves that the
  // reader went on to the next one.
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "Make"), "");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "Orientation"), "3");
}

}  // namespace
}  // namespace metatest

namespace metatest {
namespace {

// A block with the EXIF ColorSpace tag (0 leaves it out) and IFD0's resolution (a unit of
// 0 leaves the resolution out).
std::vector<uint8_t> ColorBlock(int colorSpace, int unit, ZRRational resolution) {
  Meta meta(ZRMetaDataCreate());
  MetaData* record = meta.get();
  // Gives the block at least one field, whatever else the arguments leave out.
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  if (colorSpace) {
    Owned<CFNumberRef> space(metavalue::CreateNumber(colorSpace));
    record->SetValue(kZRMetaDataNameSpaceEXIF, CFSTR("ColorSpace"), space.get());
  }
  if (unit) {
    Owned<CFNumberRef> exifUnit(metavalue::CreateNumber(unit));
    // `unit` is the tag's own number and goes straight into the TIFF namespace;
    // ZRMetaDataSetResolutionUnits counts differently and would shift it.
    record->SetValue(kZRMetaDataNameSpaceTIFF, CFSTR("ResolutionUnit"), exifUnit.get());
    ZRMetaDataSetResolution(meta, resolution, resolution);
  }
  return CreateExif(meta);
}

TEST(Exif, ExifFormatAnswersFromItsBlock) {
  // `unit` and `densityUnit` use the two numberings: 2 (inch) becomes 1, and 3 (centimetre)
  // becomes 2. A colour space of 65535 names no profile, and a resolution that is missing or has a
  // zero denominator falls back to 72 with unit 1.
  const struct {
    int colorSpace, unit;
    ZRRational resolution;
    CFStringRef name;
    int32_t densityUnit;
    double density;
  } cases[] = {
      {1, 2, {300, 1}, kZRColorProfileNameSRGB, 1, 300.0},
      {2, 3, {118, 1}, kZRColorProfileNameAdobeRGB1998, 2, 118.0},
      {65535, 0, {0, 0}, nullptr, 1, 72.0},
      {0, 2, {72, 0}, nullptr, 1, 72.0},  // a zero denominator reads as absent
  };
  for (const auto& c : cases) {
    Owned<CFDataRef> block(Data(ColorBlock(c.colorSpace, c.unit, c.resolution)));
    CExifFormat* format = new CExifFormat();
    ASSERT_EQ(format->LoadFromData(block), 0);
    // EXPECT_EQ compares the two CFStringRef pointers, not their text, so the format must return
    // the constant itself; a copy with equal characters would fail.
    EXPECT_EQ(format->GetColorProfileName(), c.name) << c.colorSpace;
    EXPECT_EQ(format->GetResUnit(), c.densityUnit) << c.unit;
    EXPECT_DOUBLE_EQ(format->GetResX(), c.density);
    EXPECT_DOUBLE_EQ(format->GetResY(), c.density);
    format->Release();
  }
  CExifFormat* empty = new CExifFormat();
  // No data at all is not an error: the load succeeds and the object answers with its defaults.
  EXPECT_EQ(empty->LoadFromData(nullptr), 0);
  EXPECT_EQ(empty->GetColorProfileName(), nullptr);
  EXPECT_EQ(empty->GetResUnit(), 1);
  // A resolution unit of a LONG past what an int holds is no unit, as any other undefined one.
  const unsigned char hugeUnit[] = {0x45, 0x78, 0x69, 0x66, 0x00, 0x00, 0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08,
                                    0x00, 0x05, 0x01, 0x0f, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x58,
                                    0x01, 0x28, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x80, 0x01, 0x68, 0x68, 0x63};
  // The length is passed because the bytes contain NULs, at which a string built from the pointer
  // alone would end.
  Owned<CFDataRef> huge(Data(std::string(reinterpret_cast<const char*>(hugeUnit), sizeof hugeUnit)));
  CExifFormat* odd = new CExifFormat();
  EXPECT_EQ(odd->LoadFromData(huge), 0);
  EXPECT_EQ(odd->GetResUnit(), kZRDocDensityUnitNone);
  odd->Release();
  Owned<CFDataRef> bad(Data(std::string("not exif")));
  // The same object is used again after its earlier load, to show that a refused block leaves it
  // answering with the default of 72.
  EXPECT_EQ(empty->LoadFromData(bad), -1);
  EXPECT_DOUBLE_EQ(empty->GetResX(), 72.0);
  empty->Release();
}

}  // namespace
}  // namespace metatest
