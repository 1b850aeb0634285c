// The record in text: display strings, GPS positions, the field listing, and the tables
// of corrected camera and lens names and label colours.
#include "MetaTestSupport.h"

namespace metatest {
namespace {

// Takes over the reference that a Copy function returned and releases it on return, so pass it
// only strings the caller owns. A null result becomes "<null>", which keeps it apart from an empty
// string.
std::string Taken(CFStringRef text) {
  Owned<CFStringRef> held(text);
  return text ? Utf8(text) : std::string("<null>");
}

TEST(Text, DisplayStrings) {
  Meta meta(ZRMetaDataCreate());
  // A field the record lacks gives null, not an empty string, and so does a null record.
  EXPECT_EQ(Taken(ZRMetaDataGetApertureCopy(meta)), "<null>");
  EXPECT_EQ(Taken(ZRMetaDataGetExposureBiasCopy(meta)), "<null>");
  EXPECT_EQ(Taken(ZRMetaDataGetApertureCopy(nullptr)), "<null>");

  const struct {
    // Worked values: 28/10 gives "f/2.8" but 8/1 gives "f/8", without a trailing zero. 10/30 s is
    // reduced to "1/3 s", while 25/10 s becomes the decimal "2.5 s". A bias of -2/3 is rounded to
    // "-0.67 EV"; a positive one gets a plus sign and zero gets none.
    ZRRational aperture, time, bias, focal;
    uint32_t iso;
    const char *fNumber, *shutter, *exposure, *focalLength, *isoText;
  } cases[] = {
      {{28, 10}, {1, 250}, {-2, 3}, {35, 1}, 400, "f/2.8", "1/250 s", "-0.67 EV", "35 mm", "400"},
      {{8, 1}, {10, 30}, {7, 10}, {56, 10}, 100, "f/8", "1/3 s", "+0.7 EV", "5.6 mm", "100"},
      {{11, 1}, {2, 1}, {0, 1}, {200, 1}, 12800, "f/11", "2 s", "0 EV", "200 mm", "12800"},
      {{16, 1}, {25, 10}, {1, 1}, {14, 1}, 64, "f/16", "2.5 s", "+1 EV", "14 mm", "64"},
  };
  // The record is reused for every row, so each setter must also replace the value left by the row
  // before.
  for (const auto& c : cases) {
    ZRMetaDataSetAperture(meta, c.aperture);
    ZRMetaDataSetShutterSpeed(meta, c.time);
    ZRMetaDataSetExposureBias(meta, c.bias);
    ZRMetaDataSetFocalLength(meta, c.focal);
    ZRMetaDataSetISO(meta, c.iso);
    EXPECT_EQ(Taken(ZRMetaDataGetApertureCopy(meta)), c.fNumber);
    EXPECT_EQ(Taken(ZRMetaDataGetShutterSpeedCopy(meta)), c.shutter);
    EXPECT_EQ(Taken(ZRMetaDataGetExposureBiasCopy(meta)), c.exposure);
    EXPECT_EQ(Taken(ZRMetaDataGetFocalLengthCopy(meta)), c.focalLength);
    EXPECT_EQ(Taken(ZRMetaDataGetISOCopy(meta)), c.isoText);
  }
}

TEST(Text, GpsPositions) {
  Meta meta(ZRMetaDataCreate());
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 0)), "<null>");
  const ZRGPSCoordinate latitude{{48, 1}, {51, 1}, {2436, 100}};
  const ZRGPSCoordinate longitude{{2, 1}, {17, 1}, {4032, 100}};
  ZRMetaDataSetGPSLatitude(meta, &latitude);
  ZRMetaDataSetGPSLatitudeRef(meta, CFSTR("N"));
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 0)), "<null>");  // no longitude yet
  ZRMetaDataSetGPSLongitude(meta, &longitude);
  ZRMetaDataSetGPSLongitudeRef(meta, CFSTR("W"));
  // Style 0 is signed decimal degrees: 48 + 51/60 + 24.36/3600 = 48.856767, and W makes the
  // longitude negative. Style 1 spells out degrees, minutes and seconds, with the degree sign as
  // the UTF-8 bytes C2 B0. Style 2 does not exist and gives null.
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 0)), "48.856767, -2.294533");
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 1)), "48\xC2\xB0 51' 24.36\" N, 2\xC2\xB0 17' 40.32\" W");
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 2)), "<null>");
  // Seconds that round up carry into the minutes.
  const ZRGPSCoordinate edge{{10, 1}, {59, 1}, {599999, 10000}};
  // The seconds are 59.9999, which two decimals round to 60.00. That carries into the minutes, 59
  // to 60, and then into the degrees, so 10° 59' becomes 11° 0'.
  ZRMetaDataSetGPSLatitude(meta, &edge);
  ZRMetaDataSetGPSLatitudeRef(meta, CFSTR("S"));
  // Fifteen bytes cover the latitude up to its "S", the degree sign counting as two; the longitude
  // after it is cut off.
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 1)).substr(0, 15), "11\xC2\xB0 0' 0.00\" S");
  // A coordinate no place has is shown nowhere, and left out of XMP.
  const ZRGPSCoordinate damaged{{static_cast<int32_t>(0xFFFFFFFFu), 1}, {0, 1}, {0, 1}};
  // As a signed number the degrees are -1; direction belongs in the reference letter, not in the
  // value.
  ZRMetaDataSetGPSLatitude(meta, &damaged);
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 0)), "<null>");
  // The same bits as an unsigned number, put in as text past the setter, so the value has to be
  // caught when it is read and when XMP is built.
  Owned<CFStringRef> huge(Cf("4294967295/1"));
  const void* parts[3] = {huge.get(), CFSTR("0/1"), CFSTR("0/1")};
  Owned<CFArrayRef> coordinate(CFArrayCreate(nullptr, parts, 3, &kCFTypeArrayCallBacks));
  meta.get()->SetValue(kZRMetaDataNameSpaceGPS, CFSTR("GPSLatitude"), coordinate.get());
  EXPECT_EQ(Taken(ZRMetaDataGetGPSCopy(meta, 1)), "<null>");
  CFDataRef packet = nullptr;
  ASSERT_EQ(ZRMetaDataGetXMP(meta, &packet, 0), 0);
  Owned<CFDataRef> held(packet);
  EXPECT_EQ(Text(packet).find("GPSLatitude"), std::string::npos);
}

TEST(Text, ShowListsTheFields) {
  Meta meta(ZRMetaDataCreate());
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  ZRMetaDataSetISO(meta, 200);
  const ZRGPSCoordinate latitude{{1, 1}, {2, 1}, {3, 1}};
  ZRMetaDataSetGPSLatitude(meta, &latitude);
  // Level 1 gives the make without a heading and leaves out the ISO and the position. Level 2
  // groups the fields by namespace, and ISOSpeedRatings comes before Make although it was set
  // later. Level 3 lists the same as level 2, and level 4 gives null.
  EXPECT_EQ(Taken(ZRMetaDataShowCopy(meta, 1)), "Make: Acme\n");
  EXPECT_EQ(Taken(ZRMetaDataShowCopy(meta, 2)),
            "[Global]\nISOSpeedRatings: 200\nMake: Acme\n[GPS]\nGPSLatitude: 1/1, 2/1, 3/1\n");
  EXPECT_EQ(Taken(ZRMetaDataShowCopy(meta, 3)), Taken(ZRMetaDataShowCopy(meta, 2)));
  EXPECT_EQ(Taken(ZRMetaDataShowCopy(meta, 4)), "<null>");
  EXPECT_EQ(Taken(ZRMetaDataShowCopy(nullptr, 2)), "<null>");
}

TEST(Text, LabelColours) {
  const struct {
    const char* name;
    float red, green, blue;
  } cases[] = {
      {"Red", 255, 90, 90},       {"rot", 255, 90, 90},         {"GELB", 220, 220, 70},
      {"gr\xC3\xBCn", 90, 190, 95}, {"Bleu", 80, 140, 240},       {"Lila", 135, 100, 220},
      {"Winner alt", 255, 0, 0},  {"superior", 255, 165, 0},    {"Typical alt", 0, 255, 255},
      {"Extras", 0, 0, 255},      {"Trash", 128, 128, 128},
  };
  // Names match whatever their case, and in several languages: "rot" and "Red" give one colour.
  // The components run from 0 to 255, alpha included, and such whole numbers are exact in a float,
  // so plain equality works.
  for (const auto& c : cases) {
    float color[4] = {};
    Owned<CFStringRef> name(Cf(c.name));
    ASSERT_TRUE(ZRMetaDataGetColorFromString(name, color)) << c.name;
    EXPECT_EQ(color[0], c.red) << c.name;
    EXPECT_EQ(color[1], c.green) << c.name;
    EXPECT_EQ(color[2], c.blue) << c.name;
    EXPECT_EQ(color[3], 255.0f) << c.name;
  }
  // Marker values: a name that is not found must leave the caller's colour alone. The trailing
  // space in "Winner alt " shows that names are not trimmed.
  float color[4] = {1, 2, 3, 4};
  EXPECT_FALSE(ZRMetaDataGetColorFromString(CFSTR("Orange"), color));
  EXPECT_FALSE(ZRMetaDataGetColorFromString(CFSTR("Winner alt "), color));
  EXPECT_EQ(color[0], 1.0f);
}

TEST(Text, CameraAndLensCorrections) {
  Meta meta(ZRMetaDataCreate());
  // The marker strings show whether a call wrote to its outputs or left them alone.
  CFStringRef make = CFSTR("unset"), model = CFSTR("unset");
  bool corrected = true;
  EXPECT_EQ(ZRMetaDataCorrectCameraModel(meta, CFSTR("nikon d850"), &make, &model, &corrected), 0);
  EXPECT_TRUE(corrected);
  EXPECT_EQ(Utf8(make), "Nikon");
  EXPECT_EQ(Utf8(model), "D850");
  EXPECT_EQ(ZRMetaDataCorrectCameraModel(meta, CFSTR("X-T3"), &make, &model, &corrected), 0);
  EXPECT_TRUE(corrected);
  // A model can be corrected without a known make; the make is then set to null, not left as it
  // was.
  EXPECT_EQ(make, nullptr);
  // Set again because the call above nulled it. For an unknown camera the call still returns 0,
  // but reports no correction and leaves the make untouched.
  make = CFSTR("unset");
  EXPECT_EQ(ZRMetaDataCorrectCameraModel(meta, CFSTR("Snapper 5"), &make, &model, &corrected), 0);
  EXPECT_FALSE(corrected);
  EXPECT_EQ(Utf8(make), "unset");
  EXPECT_EQ(ZRMetaDataCorrectCameraModel(meta, nullptr, &make, &model, &corrected), kZRBadArgumentErr);

  CFStringRef lens = nullptr;
  // The lens is found despite its mixed-up case, and the result also gains the maker's name, which
  // the input lacks.
  EXPECT_EQ(ZRMetaDataCorrectLensModel(meta, CFSTR("ef24-70MM F/2.8l ii usm"), &lens, &corrected), 0);
  EXPECT_TRUE(corrected);
  EXPECT_EQ(Utf8(lens), "Canon EF 24-70mm f/2.8L II USM");
  EXPECT_EQ(ZRMetaDataCorrectLensModel(nullptr, CFSTR("x"), &lens, &corrected), kZRBadArgumentErr);
}

}  // namespace
}  // namespace metatest
