// The record itself: copies, merges, reconciliation order, orientation rules and the field
// setters and getters.
#include "MetaTestSupport.h"

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRUtils.h>

namespace metatest {
namespace {

// Loads one value into a namespace through the interface.
void Put(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, CFTypeRef value) {
  // Wraps the value in a dictionary of one entry, so tests pass through the same checks as any
  // loaded dictionary. The value stays the caller's: the dictionary holds its own reference only
  // while it lives.
  Owned<CFStringRef> name(Cf(key));
  const void* keys[1] = {name.get()};
  const void* values[1] = {value};
  Owned<CFDictionaryRef> dictionary(
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
  ASSERT_EQ(ZRMetaDataLoadCFDictionary(meta, dictionary, nameSpace), 0);
}

// The string made here is released on return, so the record must hold on to whatever it needs from
// it during the load.
void PutText(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, const char* text) {
  Owned<CFStringRef> value(Cf(text));
  Put(meta, nameSpace, key, value.get());
}

// The source is given a thumbnail on purpose: a null thumbnail in the copy then means it was left
// out, not that there was none.
TEST(MetaDataRecord, CopyHoldsFieldsAndBlocksButNoThumbnailOrResource) {
  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  Owned<CFDataRef> xmp(Data(std::string("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")));
  // One dataset, 2:0, of two bytes holding 4. Both blocks are stored with flag 0, so the test
  // compares their raw bytes, not fields read from them.
  Owned<CFDataRef> iptc(Data(std::vector<uint8_t>{0x1C, 2, 0, 0, 2, 0, 4}));
  ZRMetaDataSetRawXMP(meta, xmp, 0);
  ZRMetaDataSetRawIptc(meta, iptc, 0);
  Image thumbnail(SolidImage(4, 4, 1, 2, 3));
  ZRMetaDataSetThumbnail(meta, thumbnail);

  Meta copy;
  ASSERT_EQ(ZRMetaDataCreateCopy(meta, copy.out()), 0);
  EXPECT_EQ(Field(copy, kZRMetaDataNameSpaceGlobal, "Make"), "Acme");
  EXPECT_EQ(Text(ZRMetaDataGetRawXMP(copy)), Text(xmp));
  EXPECT_EQ(Bytes(ZRMetaDataGetRawIptc(copy)), Bytes(iptc));
  EXPECT_EQ(ZRMetaDataGetThumbnail(copy), nullptr);
  // The copy is independent of its source.
  ZRMetaDataSetMake(copy, CFSTR("Other"));
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Make"), "Acme");
}

// Each call has one bad argument and otherwise usable ones, so the error can come only from that
// argument. Output variables start with a value that is not empty, to show that a refused call
// clears them.
TEST(MetaDataRecord, NullArgumentsAreRefused) {
  Meta meta(ZRMetaDataCreate());
  // Only a non-null placeholder, never used as a record; the failed copy must overwrite it with
  // null.
  __ZRMetaData* out = reinterpret_cast<__ZRMetaData*>(&meta);
  EXPECT_EQ(ZRMetaDataCreateCopy(nullptr, &out), kZRBadArgumentErr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ZRMetaDataMerge(meta, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataMerge(nullptr, meta), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataReconcile(nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetRawXMP(meta, nullptr, 1), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetRawIptc(meta, nullptr, 1), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataLoadData(meta, nullptr, kZRMetaDataKindExif, false), kZRBadArgumentErr);
  Owned<CFDataRef> block(Data(std::string("Exif")));
  // The block is present here, so it is the kind, 3, that is refused.
  EXPECT_EQ(ZRMetaDataLoadData(meta, block, 3, false), kZRBadArgumentErr);
  // Borrows the block's pointer without taking a reference; the refused call has to set it to
  // null.
  CFDataRef packet = block.get();
  EXPECT_EQ(ZRMetaDataGetXMP(meta, &packet, 1), kZRBadArgumentErr);
  EXPECT_EQ(packet, nullptr);
  EXPECT_EQ(ZRMetaDataCreateExifData(meta, 1, &packet), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetDimensions(meta, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetDateTime(meta, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetGPSTimeStamp(meta, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetGPSLatitude(meta, nullptr), kZRBadArgumentErr);
  // Starts at 7 so that the 0 checked below must have been written by the failing getter.
  ZRMetaDataOrientation orientation = 7;
  EXPECT_FALSE(ZRMetaDataGetOrientation(nullptr, &orientation));
  EXPECT_EQ(orientation, 0);
  // Functions that return no error code answer a null record with false or null.
  EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(nullptr, kZRMetaDataNameSpaceGlobal));
  EXPECT_EQ(ZRMetaDataGetMakeCopy(nullptr), nullptr);
  EXPECT_EQ(ZRMetaDataLoadCFDictionary(meta, nullptr, kZRMetaDataNameSpaceXMP), kZRBadArgumentErr);
}

// The lookup stays within the namespace asked for: Headline, held only by IPTC-IIM, is not found
// through Global. Returned values are owned by the caller, hence the Owned wrappers.
TEST(MetaDataRecord, GetValueCopyHandsOutANamespacesValue) {
  Meta meta(ZRMetaDataCreate());
  PutText(meta, kZRMetaDataNameSpaceIPTCIIM, "Headline", "Harbour at dawn");
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  Owned<CFTypeRef> headline(ZRMetaDataGetValueCopy(meta, kZRMetaDataNameSpaceIPTCIIM, CFSTR("Headline")));
  EXPECT_EQ(Show(headline.get()), "Harbour at dawn");
  Owned<CFTypeRef> make(ZRMetaDataGetValueCopy(meta, kZRMetaDataNameSpaceGlobal, CFSTR("Make")));
  EXPECT_EQ(Show(make.get()), "Acme");
  EXPECT_EQ(ZRMetaDataGetValueCopy(meta, kZRMetaDataNameSpaceGlobal, CFSTR("Headline")), nullptr);
  // A namespace out of range, a null key and a null record all give null, the same answer as a
  // missing field.
  EXPECT_EQ(ZRMetaDataGetValueCopy(meta, kZRMetaDataNameSpaceCount, CFSTR("Make")), nullptr);
  EXPECT_EQ(ZRMetaDataGetValueCopy(meta, kZRMetaDataNameSpaceGlobal, nullptr), nullptr);
  EXPECT_EQ(ZRMetaDataGetValueCopy(nullptr, kZRMetaDataNameSpaceGlobal, CFSTR("Make")), nullptr);
}

// The target is the first argument. Make is in both records, Model only in the target and
// dc:format only in the source, which covers a conflict and a field missing on either side.
TEST(MetaDataRecord, MergeLetsTheSourceWinAndKeepsTheRest) {
  Meta target(ZRMetaDataCreate()), source(ZRMetaDataCreate());
  ZRMetaDataSetMake(target, CFSTR("Old"));
  ZRMetaDataSetModel(target, CFSTR("Kept"));
  ZRMetaDataSetMake(source, CFSTR("New"));
  PutText(source, kZRMetaDataNameSpaceXMP, "dc:format", "image/jpeg");
  Image thumbnail(SolidImage(2, 2, 0, 0, 0));
  ZRMetaDataSetThumbnail(source, thumbnail);

  ASSERT_EQ(ZRMetaDataMerge(target, source), 0);
  EXPECT_EQ(Field(target, kZRMetaDataNameSpaceGlobal, "Make"), "New");
  EXPECT_EQ(Field(target, kZRMetaDataNameSpaceGlobal, "Model"), "Kept");
  EXPECT_EQ(Field(target, kZRMetaDataNameSpaceXMP, "dc:format"), "image/jpeg");
  // Compares pointers: the target holds the very same image object, not a copy of its pixels.
  EXPECT_EQ(ZRMetaDataGetThumbnail(target), thumbnail.get());
  EXPECT_TRUE(ZRMetaDataHasNameSpaceTags(target, kZRMetaDataNameSpaceXMP));
  // GPS was in neither record, and merging must not make it look filled.
  EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(target, kZRMetaDataNameSpaceGPS));
}

// An IPTC-IIM block with one caption (2:120) dataset.
std::vector<uint8_t> CaptionBlock(const std::string& caption) {
  // The high length byte is fixed at 0, so a caption may have at most 255 bytes. "from iim" gives
  // 1C 02 78 00 08 and then its 8 characters.
  std::vector<uint8_t> block{0x1C, 2, 120, 0, static_cast<uint8_t>(caption.size())};
  block.insert(block.end(), caption.begin(), caption.end());
  return block;
}

// The digest a case stores: none, the MD5 of the "from iim" block, or the MD5 of a block with
// another caption.
enum class Digest { kNone, kMatching, kStale };

// Which block reconciliation takes a field from when several hold it: the directories, then
// XMP, then IPTC-IIM, with IPTC-IIM before XMP only when the file's stored digest shows the
// block changed after the XMP was written.
TEST(MetaDataRecord, ReconcilePrefersTheDirectoriesThenXmpThenIptcUnlessTheIptcChangedSince) {
  // The flags say which namespaces hold a description. An empty expected text means that none
  // does, and then the value already in Global has to stay.
  struct Case {
    bool tiff, xmp, iim;
    Digest digest;
    const char* expected;
  } cases[] = {
      {true, true, true, Digest::kNone, "from tiff"},     {true, true, true, Digest::kStale, "from tiff"},
      {false, true, true, Digest::kNone, "from xmp"},     {false, true, true, Digest::kMatching, "from xmp"},
      {false, true, true, Digest::kStale, "from iim"},    {false, false, true, Digest::kMatching, "from iim"},
      {false, true, false, Digest::kStale, "from xmp"},   {true, false, false, Digest::kNone, "from tiff"},
      {false, false, false, Digest::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiff << c.xmp << c.iim << static_cast<int>(c.digest));
    Meta meta(ZRMetaDataCreate());
    if (c.tiff) PutText(meta, kZRMetaDataNameSpaceTIFF, "ImageDescription", "from tiff");
    if (c.xmp) PutText(meta, kZRMetaDataNameSpaceXMP, "dc:description", "from xmp");
    // The block always holds a caption of its own, so that the digest has a block to match.
    Owned<CFDataRef> block(Data(CaptionBlock(c.iim ? "from iim" : "other")));
    if (c.iim) {
      ASSERT_EQ(ZRMetaDataSetRawIptc(meta, block, kZRMetaDataParse), 0);
    }
    if (c.digest != Digest::kNone) {
      uint8_t digest[16];
      // The matching digest is taken from the same bytes as the block loaded above. The stale one
      // comes from the caption "older", so it cannot match, which reads as a block edited since.
      // With XMP and IPTC-IIM both present, that turns the result from "from xmp" to "from iim".
      Owned<CFDataRef> hashed(c.digest == Digest::kMatching ? Data(CaptionBlock("from iim")) : Data(CaptionBlock("older")));
      ASSERT_EQ(ZRUtilsCalculateMD5(hashed, digest), 0);
      Owned<CFDataRef> stored(CFDataCreate(nullptr, digest, 16));
      // Set after the block, because parsing a block gives the record a digest of its own; this
      // one must be what the reconcile sees.
      ASSERT_EQ(ZRMetaDataSetIptcDigest(meta, stored), 0);
    }
    // A later edit of Global is undone by a reconcile only where a namespace holds the field.
    Owned<CFStringRef> edited(Cf("edited"));
    Put(meta, kZRMetaDataNameSpaceGlobal, "Description", edited.get());
    ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
    // Turns the empty marker into the edit made just above, which survives when no namespace holds
    // a description.
    const std::string expected = c.expected[0] ? c.expected : "edited";
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Description"), expected);
  }
}

// The capture time: an original time wherever it is, before a digitising or modification
// time; IPTC's day and time of day joined.
TEST(MetaDataRecord, ReconcileTakesTheCaptureTimeBeforeFallbacksAndJoinsIptcDayAndTime) {
  // One field to load before the reconcile, always given as text.
  struct Value {
    ZRMetaDataNameSpace nameSpace;
    const char* key;
    const char* text;
  };
  // The cases fix order and form. An XMP original time beats the TIFF time, and its +01:00 is
  // dropped without shifting the clock. IPTC day 20061029 with time 062751-0500 gives 2006:10:29
  // 06:27:51; without a time it gives midnight. Day 20060000 has no month or day and yields no
  // time at all.
  struct Case {
    std::vector<Value> values;
    const char* expected;
  } cases[] = {
      {{{kZRMetaDataNameSpaceEXIF, "DateTimeOriginal", "2001:01:01 01:11:11"},
        {kZRMetaDataNameSpaceXMP, "photoshop:DateCreated", "1993-02-03T04:05:06"}},
       "2001:01:01 01:11:11"},
      {{{kZRMetaDataNameSpaceTIFF, "DateTime", "2010:05:06 07:08:09"},
        {kZRMetaDataNameSpaceXMP, "exif:DateTimeOriginal", "2009-01-02T03:04:05+01:00"}},
       "2009:01:02 03:04:05"},
      {{{kZRMetaDataNameSpaceTIFF, "DateTime", "2010:05:06 07:08:09"},
        {kZRMetaDataNameSpaceIPTCIIM, "DateCreated", "20061029"},
        {kZRMetaDataNameSpaceIPTCIIM, "TimeCreated", "062751-0500"}},
       "2006:10:29 06:27:51"},
      {{{kZRMetaDataNameSpaceIPTCIIM, "DateCreated", "20061029"}}, "2006:10:29 00:00:00"},
      {{{kZRMetaDataNameSpaceIPTCIIM, "DateCreated", "20060000"}}, ""},
      {{{kZRMetaDataNameSpaceEXIF, "DateTimeDigitized", "2011:01:01 00:00:01"},
        {kZRMetaDataNameSpaceTIFF, "DateTime", "2012:01:01 00:00:01"}},
       "2011:01:01 00:00:01"},
      {{{kZRMetaDataNameSpaceTIFF, "DateTime", "2012:01:01 00:00:01"}}, "2012:01:01 00:00:01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Meta meta(ZRMetaDataCreate());
    // Loading order does not decide the winner: in the first case the first value wins, in the
    // second the last one does.
    for (const Value& value : c.values) PutText(meta, value.nameSpace, value.key, value.text);
    ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
    EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "DateTime"), c.expected);
  }
}

TEST(MetaDataRecord, ReconcileConvertsIntoTheGlobalForms) {
  Meta meta(ZRMetaDataCreate());
  PutText(meta, kZRMetaDataNameSpaceXMP, "exif:DateTimeOriginal", "2021-06-05T07:08:09+02:00");
  // In TIFF 3 means centimetre, while Global uses 2 for it. Copied unchanged, the 3 would be a
  // value that ZRMetaDataSetResolutionUnits refuses.
  const int32_t centimetres = 3;
  Owned<CFNumberRef> unit(CFNumberCreate(nullptr, kCFNumberSInt32Type, &centimetres));
  Put(meta, kZRMetaDataNameSpaceTIFF, "ResolutionUnit", unit.get());
  PutText(meta, kZRMetaDataNameSpaceEXIF, "ExposureBiasValue", "-2/3");
  // XMP holds the orientation as text, and the getter below must still return it as the number 6.
  PutText(meta, kZRMetaDataNameSpaceXMP, "tiff:Orientation", "6");
  ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
  // The local clock time is kept and the +02:00 is left out, since the Global form has no place
  // for an offset.
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "DateTime"), "2021:06:05 07:08:09");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ResolutionUnit"), "2");  // centimetre
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ExposureBiasValue"), "-2/3");
  ZRMetaDataOrientation orientation = 0;
  EXPECT_TRUE(ZRMetaDataGetOrientation(meta, &orientation));
  EXPECT_EQ(orientation, 6);
}

// Each row holds the camera orientation, the second argument and the result. Read as clockwise
// turns (1 is 0, 6 is 90, 3 is 180, 8 is 270 degrees), the result is the second minus the first,
// modulo 360. For 8 and 1 that is 0 - 270, or 90 degrees, which is 6. The rows cover all sixteen
// pairs of turns.
TEST(MetaDataRecord, AdjustOrientation90FollowsItsTable) {
  const int32_t table[][3] = {
      {8, 8, 1}, {8, 6, 3}, {8, 3, 8}, {8, 1, 6}, {6, 8, 3}, {6, 6, 1}, {6, 3, 6}, {6, 1, 8},
      {3, 6, 8}, {3, 3, 1}, {3, 1, 3}, {3, 8, 6}, {1, 6, 6}, {1, 3, 3}, {1, 1, 1}, {1, 8, 8},
  };
  for (const auto& row : table)
    EXPECT_EQ(MetaData::AdjustOrientation90(row[0], row[1]), row[2]) << row[0] << "," << row[1];
  // Pairs outside the table give the camera orientation.
  EXPECT_EQ(MetaData::AdjustOrientation90(6, 2), 6);
  // 5 is a mirrored orientation and 0 is none at all; neither is a plain turn, so they come back
  // unchanged.
  EXPECT_EQ(MetaData::AdjustOrientation90(5, 1), 5);
  EXPECT_EQ(MetaData::AdjustOrientation90(0, 8), 0);
}

TEST(MetaDataRecord, OrientationSettersAcceptOnlyTheTurns) {
  // Runs one past each end of 0 to 8, so it covers the mirrored values 2, 4, 5 and 7 as well as
  // numbers that are no orientation.
  for (int32_t value = -1; value <= 9; ++value) {
    // A fresh record for each value, so that a refused one cannot be hidden by an orientation
    // accepted earlier.
    Meta meta(ZRMetaDataCreate());
    const bool turn = value == 1 || value == 3 || value == 6 || value == 8;
    EXPECT_EQ(ZRMetaDataCheckOrientationValid(value), turn) << value;
    // The condition groups as (turn or zero): 0 is accepted here as a request to remove the
    // orientation, but the camera setter below refuses it.
    EXPECT_EQ(ZRMetaDataSetOrientation(meta, value), turn || value == 0 ? 0 : kZRBadArgumentErr) << value;
    EXPECT_EQ(ZRMetaDataSetCameraOrientation(meta, value), turn ? 0 : kZRBadArgumentErr) << value;
    // Starts at -1 so that the 0 expected after a refusal has to come from the getter.
    ZRMetaDataOrientation read = -1;
    EXPECT_EQ(ZRMetaDataGetOrientation(meta, &read), turn) << value;
    EXPECT_EQ(read, turn ? value : 0);
    EXPECT_EQ(ZRMetaDataGetCameraOrientation(meta, &read), turn) << value;
  }
  // 0 takes the orientation away.
  Meta meta(ZRMetaDataCreate());
  // Sets a real orientation first, so that the 0 has something to remove.
  ZRMetaDataSetOrientation(meta, 6);
  EXPECT_EQ(ZRMetaDataSetOrientation(meta, 0), 0);
  ZRMetaDataOrientation read = 0;
  EXPECT_FALSE(ZRMetaDataGetOrientation(meta, &read));
}

TEST(MetaDataRecord, DescriptionFieldsReadBackAsStored) {
  Meta meta(ZRMetaDataCreate());
  // Starts at 5 to show that the getter writes 0 when no colour space is stored.
  uint32_t code = 5;
  EXPECT_FALSE(ZRMetaDataGetColorSpace(meta, &code));
  EXPECT_EQ(code, 0u);
  ZRMetaDataSetColorSpace(meta, kZRColorProfileAdobeRGB1998);
  EXPECT_TRUE(ZRMetaDataGetColorSpace(meta, &code));
  EXPECT_EQ(code, static_cast<uint32_t>(kZRColorProfileAdobeRGB1998));

  // A width left over in EXIF, which would contradict the new size. The temporary Owned lives
  // until the end of the statement, so its pointer stays valid throughout the call.
  Put(meta, kZRMetaDataNameSpaceEXIF, "PixelXDimension", Owned<CFStringRef>(Cf("10")).get());
  const ZRSize size{6000, 4000};
  ASSERT_EQ(ZRMetaDataSetDimensions(meta, &size), 0);
  ZRSize read{};
  EXPECT_TRUE(ZRMetaDataGetDimensions(meta, &read));
  EXPECT_EQ(read.width, 6000);
  EXPECT_EQ(read.height, 4000);
  // Setting the dimensions has removed the old EXIF width, as the empty text shows.
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceEXIF, "PixelXDimension"), "");

  ZRRational x{}, y{};
  EXPECT_FALSE(ZRMetaDataGetResolution(meta, &x, &y));
  // Rationals are stored as given and not reduced: 600/2 must come back with denominator 2, not as
  // 300/1.
  ASSERT_EQ(ZRMetaDataSetResolution(meta, ZRRational{300, 1}, ZRRational{600, 2}), 0);
  EXPECT_TRUE(ZRMetaDataGetResolution(meta, &x, &y));
  EXPECT_EQ(x.numerator, 300);
  EXPECT_EQ(y.denominator, 2);

  int32_t unit = -1;
  EXPECT_FALSE(ZRMetaDataGetResolutionUnits(meta, &unit));
  // 3 is TIFF's number for centimetre and lies outside the Global range; the centimetre is 2 here.
  EXPECT_EQ(ZRMetaDataSetResolutionUnits(meta, 3), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetResolutionUnits(meta, 2), 0);
  EXPECT_TRUE(ZRMetaDataGetResolutionUnits(meta, &unit));
  EXPECT_EQ(unit, 2);

  // The bits per sample follow into every namespace that holds them, lists keeping their length.
  const void* eights[3] = {CFSTR("8"), CFSTR("8"), CFSTR("8")};
  Owned<CFArrayRef> bits(CFArrayCreate(nullptr, eights, 3, &kCFTypeArrayCallBacks));
  Put(meta, kZRMetaDataNameSpaceTIFF, "BitsPerSample", bits.get());
  // One number is given, but the shape in each namespace stays: Global takes a single 16, while
  // the TIFF list of three gets 16 in every place.
  ASSERT_EQ(ZRMetaDataSetBitsPerSample(meta, 16), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "BitsPerSample"), "16");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "BitsPerSample"), "16,16,16");
}

TEST(MetaDataRecord, CameraFieldsAndTheirNumbers) {
  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  ZRMetaDataSetLensModel(meta, CFSTR("50mm F1.8"));
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
  EXPECT_EQ(Utf8(make.get()), "Acme");
  // A field that was never set gives null, not an empty string.
  EXPECT_EQ(ZRMetaDataGetModelCopy(meta), nullptr);
  Owned<CFStringRef> lens(ZRMetaDataGetLensModelCopy(meta));
  EXPECT_EQ(Utf8(lens.get()), "50mm F1.8");

  ASSERT_EQ(ZRMetaDataSetExposureBias(meta, ZRRational{-2, 3}), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "ExposureBiasValue"), "-2/3");
  ZRMetaDataSetAperture(meta, ZRRational{28, 10});
  EXPECT_FLOAT_EQ(ZRMetaDataGetAperture(meta), 2.8f);
  // Without a focal length or scale factor the equivalent is 0. Once both are set below it is
  // their product, 50 * 1.5 = 75.
  EXPECT_FLOAT_EQ(ZRMetaDataGet35mmFocalLengthEquivalent(meta), 0.0f);
  ZRMetaDataSetFocalLength(meta, ZRRational{50, 1});
  ZRMetaDataSet35mmScaleFactor(meta, 1.5f);
  EXPECT_FLOAT_EQ(ZRMetaDataGetFocalLength(meta), 50.0f);
  EXPECT_FLOAT_EQ(ZRMetaDataGet35mmFocalLengthEquivalent(meta), 75.0f);

  // Year, month, day, hour, minute and second come first. 29 February exists in 2020, so a leap
  // day has to survive the way through text and back.
  ZRDateComponents components{2020, 2, 29, 23, 59, 58, 0, 0, 0};
  __ZRDate* date = nullptr;
  ASSERT_EQ(ZRDateCreate(&components, &date), 0);
  EXPECT_EQ(ZRMetaDataSetDateTime(meta, date), 0);
  // Released before the field is read, so the record must not depend on the caller's date object.
  ZRDateRelease(date);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "DateTime"), "2020:02:29 23:59:58");
  // The caller owns this date and releases it below.
  __ZRDate* copy = ZRMetaDataGetDateTimeCopy(meta);
  ASSERT_NE(copy, nullptr);
  ZRDateComponents read{};
  ZRDateGetComponents(copy, &read);
  EXPECT_EQ(read.day, 29);
  EXPECT_EQ(read.second, 58);
  ZRDateRelease(copy);

  const void* names[2] = {CFSTR("A"), CFSTR("B")};
  Owned<CFArrayRef> artists(CFArrayCreate(nullptr, names, 2, &kCFTypeArrayCallBacks));
  EXPECT_EQ(ZRMetaDataSetArtists(meta, artists), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "Artist"), "A,B");
  // The second entry is an array, not a string; one such entry is enough for the whole list to be
  // refused.
  const void* notAllNames[2] = {CFSTR("A"), artists.get()};
  Owned<CFArrayRef> mixed(CFArrayCreate(nullptr, notAllNames, 2, &kCFTypeArrayCallBacks));
  EXPECT_EQ(ZRMetaDataSetArtists(meta, mixed), kZRBadArgumentErr);
}

TEST(MetaDataRecord, GpsSetters) {
  Meta meta(ZRMetaDataCreate());
  // Degrees, minutes and seconds as rationals: 48, 51 and 2436/100 = 24.36. The sign is not part
  // of them; north or south is set separately as the reference.
  const ZRGPSCoordinate latitude{{48, 1}, {51, 1}, {2436, 100}};
  ASSERT_EQ(ZRMetaDataSetGPSLatitude(meta, &latitude), 0);
  ZRMetaDataSetGPSLatitudeRef(meta, CFSTR("N"));
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitude"), "48/1,51/1,2436/100");
  // The reference is a flag, where 1 means below sea level, so 2 is out of range.
  EXPECT_EQ(ZRMetaDataSetGPSAltitudeRef(meta, 2), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataSetGPSAltitudeRef(meta, 1), 0);
  // Hour, minute and second, here 13:05:07. The setter takes a bare pointer, so the array must
  // hold all three.
  const ZRRational time[3] = {{13, 1}, {5, 1}, {7, 1}};
  EXPECT_EQ(ZRMetaDataSetGPSTimeStamp(meta, time), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSTimeStamp"), "13/1,5/1,7/1");
  EXPECT_TRUE(ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceGPS));
}

TEST(MetaDataRecord, IptcDigestMustBeSixteenBytes) {
  Meta meta(ZRMetaDataCreate());
  Owned<CFDataRef> shortDigest(Data(std::vector<uint8_t>(15, 1)));
  Owned<CFDataRef> digest(Data(std::vector<uint8_t>(16, 2)));
  // The short digest is tried first, while the record has none, so the null that follows shows
  // that a refused digest is not stored.
  EXPECT_EQ(ZRMetaDataSetIptcDigest(meta, shortDigest), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataGetIptcDigest(meta), nullptr);
  EXPECT_EQ(ZRMetaDataSetIptcDigest(meta, digest), 0);
  EXPECT_EQ(Bytes(ZRMetaDataGetIptcDigest(meta)), Bytes(digest));
}

TEST(MetaDataRecord, LoadedDictionariesRefuseValuesOfOtherKinds) {
  Meta meta(ZRMetaDataCreate());
  // An empty dictionary with two uses: as a nested value it is of a kind the record does not take,
  // and on its own it is the harmless input for the namespace checks.
  Owned<CFDictionaryRef> inner(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                  &kCFTypeDictionaryValueCallBacks));
  const void* keys[1] = {CFSTR("Nested")};
  const void* values[1] = {inner.get()};
  Owned<CFDictionaryRef> nested(
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  EXPECT_EQ(ZRMetaDataLoadCFDictionary(meta, nested, kZRMetaDataNameSpaceXMP), kZRBadArgumentErr);
  // The dictionary has no entries that could be refused, so the error comes from the namespace
  // number alone.
  EXPECT_EQ(ZRMetaDataLoadCFDictionary(meta, inner, 11), kZRBadArgumentErr);
  EXPECT_EQ(ZRMetaDataLoadCFDictionary(meta, inner, kZRMetaDataNameSpaceUnknown), kZRBadArgumentErr);
  // The refused dictionary must leave nothing behind in the namespace it was meant for.
  EXPECT_FALSE(ZRMetaDataHasNameSpaceTags(meta, kZRMetaDataNameSpaceXMP));
}

}  // namespace
}  // namespace metatest
