/*
 * Holds one static table of the TIFF, EXIF and GPS tags handled here and answers lookups in it by
 * tag number, by name or by walking all rows. Reading and writing share the rows: ExifBlock.cpp
 * finds a row by number to decode an entry, and ExifEntries.cpp walks them to encode the record's
 * values, so a changed row affects both directions. TypeSize stands apart from the table and gives
 * the byte width of a TIFF type, which callers use to check lengths. Nothing here changes at run
 * time, so no lock is needed.
 */
#include "ExifTagTable.h"

#include <iterator>

namespace exiftags {

namespace {

// I, E and G fill the second column of kTags. The directory is half of a row's key, because a tag
// number is looked up within one directory only: GPS numbers its tags 0 to 31 on its own. A row
// under the wrong letter would be missed by lookups in the right directory, and AddNameSpace would
// look for its value in the wrong namespace.
constexpr Directory I = Directory::Image;
constexpr Directory E = Directory::Exif;
constexpr Directory G = Directory::Gps;
// P fills the sixth column where a value needs no special storage form. The exceptions are the
// versions, the texts with a character set and the single-byte numbers, all of type UNDEFINED;
// ComponentsConfiguration is UNDEFINED too, yet plain. The column before it is the count, where 0
// marks a length that varies, as in every ASCII row and in ISOSpeedRatings. The last column is
// false only for the image structure rows, which AddNameSpace skips.
constexpr Store P = Store::Plain;

// The standard tags of TIFF 6.0 IFD0 and of the EXIF 2.32 EXIF and GPS directories that a
// photo's description uses, with the type and count the standard gives them.
const TagInfo kTags[] = {
    // IFD0: image structure (read from files, never written into EXIF blocks).
    {256, I, "ImageWidth", kTypeLong, 1, P, false},
    {257, I, "ImageLength", kTypeLong, 1, P, false},
    {258, I, "BitsPerSample", kTypeShort, 0, P, false},
    {259, I, "Compression", kTypeShort, 1, P, false},
    {262, I, "PhotometricInterpretation", kTypeShort, 1, P, false},
    {277, I, "SamplesPerPixel", kTypeShort, 1, P, false},
    {284, I, "PlanarConfiguration", kTypeShort, 1, P, false},
    {530, I, "YCbCrSubSampling", kTypeShort, 2, P, false},
    // IFD0: description.
    {270, I, "ImageDescription", kTypeAscii, 0, P, true},
    {271, I, "Make", kTypeAscii, 0, P, true},
    {272, I, "Model", kTypeAscii, 0, P, true},
    {274, I, "Orientation", kTypeShort, 1, P, true},
    {282, I, "XResolution", kTypeRational, 1, P, true},
    {283, I, "YResolution", kTypeRational, 1, P, true},
    {296, I, "ResolutionUnit", kTypeShort, 1, P, true},
    {305, I, "Software", kTypeAscii, 0, P, true},
    {306, I, "DateTime", kTypeAscii, 0, P, true},
    {315, I, "Artist", kTypeAscii, 0, P, true},
    {318, I, "WhitePoint", kTypeRational, 2, P, true},
    {319, I, "PrimaryChromaticities", kTypeRational, 6, P, true},
    {529, I, "YCbCrCoefficients", kTypeRational, 3, P, true},
    {531, I, "YCbCrPositioning", kTypeShort, 1, P, true},
    {532, I, "ReferenceBlackWhite", kTypeRational, 6, P, true},
    {33432, I, "Copyright", kTypeAscii, 0, P, true},
    // EXIF sub-directory.
    {33434, E, "ExposureTime", kTypeRational, 1, P, true},
    {33437, E, "FNumber", kTypeRational, 1, P, true},
    {34850, E, "ExposureProgram", kTypeShort, 1, P, true},
    {34852, E, "SpectralSensitivity", kTypeAscii, 0, P, true},
    {34855, E, "ISOSpeedRatings", kTypeShort, 0, P, true},
    {34864, E, "SensitivityType", kTypeShort, 1, P, true},
    {34865, E, "StandardOutputSensitivity", kTypeLong, 1, P, true},
    {34866, E, "RecommendedExposureIndex", kTypeLong, 1, P, true},
    {34867, E, "ISOSpeed", kTypeLong, 1, P, true},
    {34868, E, "ISOSpeedLatitudeyyy", kTypeLong, 1, P, true},
    {34869, E, "ISOSpeedLatitudezzz", kTypeLong, 1, P, true},
    {36864, E, "ExifVersion", kTypeUndefined, 4, Store::Version, true},
    {36867, E, "DateTimeOriginal", kTypeAscii, 0, P, true},
    {36868, E, "DateTimeDigitized", kTypeAscii, 0, P, true},
    {36880, E, "OffsetTime", kTypeAscii, 0, P, true},
    {36881, E, "OffsetTimeOriginal", kTypeAscii, 0, P, true},
    {36882, E, "OffsetTimeDigitized", kTypeAscii, 0, P, true},
    {37121, E, "ComponentsConfiguration", kTypeUndefined, 4, P, true},
    {37122, E, "CompressedBitsPerPixel", kTypeRational, 1, P, true},
    {37377, E, "ShutterSpeedValue", kTypeSRational, 1, P, true},
    {37378, E, "ApertureValue", kTypeRational, 1, P, true},
    {37379, E, "BrightnessValue", kTypeSRational, 1, P, true},
    {37380, E, "ExposureBiasValue", kTypeSRational, 1, P, true},
    {37381, E, "MaxApertureValue", kTypeRational, 1, P, true},
    {37382, E, "SubjectDistance", kTypeRational, 1, P, true},
    {37383, E, "MeteringMode", kTypeShort, 1, P, true},
    {37384, E, "LightSource", kTypeShort, 1, P, true},
    {37385, E, "Flash", kTypeShort, 1, P, true},
    {37386, E, "FocalLength", kTypeRational, 1, P, true},
    {37396, E, "SubjectArea", kTypeShort, 0, P, true},
    {37510, E, "UserComment", kTypeUndefined, 0, Store::CharsetText, true},
    {37520, E, "SubSecTime", kTypeAscii, 0, P, true},
    {37521, E, "SubSecTimeOriginal", kTypeAscii, 0, P, true},
    {37522, E, "SubSecTimeDigitized", kTypeAscii, 0, P, true},
    {40960, E, "FlashpixVersion", kTypeUndefined, 4, Store::Version, true},
    {40961, E, "ColorSpace", kTypeShort, 1, P, true},
    {40962, E, "PixelXDimension", kTypeLong, 1, P, true},
    {40963, E, "PixelYDimension", kTypeLong, 1, P, true},
    {40964, E, "RelatedSoundFile", kTypeAscii, 0, P, true},
    {41483, E, "FlashEnergy", kTypeRational, 1, P, true},
    {41486, E, "FocalPlaneXResolution", kTypeRational, 1, P, true},
    {41487, E, "FocalPlaneYResolution", kTypeRational, 1, P, true},
    {41488, E, "FocalPlaneResolutionUnit", kTypeShort, 1, P, true},
    {41492, E, "SubjectLocation", kTypeShort, 2, P, true},
    {41493, E, "ExposureIndex", kTypeRational, 1, P, true},
    {41495, E, "SensingMethod", kTypeShort, 1, P, true},
    {41728, E, "FileSource", kTypeUndefined, 1, Store::ByteNumber, true},
    {41729, E, "SceneType", kTypeUndefined, 1, Store::ByteNumber, true},
    {41985, E, "CustomRendered", kTypeShort, 1, P, true},
    {41986, E, "ExposureMode", kTypeShort, 1, P, true},
    {41987, E, "WhiteBalance", kTypeShort, 1, P, true},
    {41988, E, "DigitalZoomRatio", kTypeRational, 1, P, true},
    {41989, E, "FocalLengthIn35mmFilm", kTypeShort, 1, P, true},
    {41990, E, "SceneCaptureType", kTypeShort, 1, P, true},
    {41991, E, "GainControl", kTypeShort, 1, P, true},
    {41992, E, "Contrast", kTypeShort, 1, P, true},
    {41993, E, "Saturation", kTypeShort, 1, P, true},
    {41994, E, "Sharpness", kTypeShort, 1, P, true},
    {41996, E, "SubjectDistanceRange", kTypeShort, 1, P, true},
    {42016, E, "ImageUniqueID", kTypeAscii, 0, P, true},
    {42032, E, "CameraOwnerName", kTypeAscii, 0, P, true},
    {42033, E, "BodySerialNumber", kTypeAscii, 0, P, true},
    {42034, E, "LensSpecification", kTypeRational, 4, P, true},
    {42035, E, "LensMake", kTypeAscii, 0, P, true},
    {42036, E, "LensModel", kTypeAscii, 0, P, true},
    {42037, E, "LensSerialNumber", kTypeAscii, 0, P, true},
    {42240, E, "Gamma", kTypeRational, 1, P, true},
    // GPS sub-directory.
    {0, G, "GPSVersionID", kTypeByte, 4, P, true},
    {1, G, "GPSLatitudeRef", kTypeAscii, 0, P, true},
    {2, G, "GPSLatitude", kTypeRational, 3, P, true},
    {3, G, "GPSLongitudeRef", kTypeAscii, 0, P, true},
    {4, G, "GPSLongitude", kTypeRational, 3, P, true},
    {5, G, "GPSAltitudeRef", kTypeByte, 1, P, true},
    {6, G, "GPSAltitude", kTypeRational, 1, P, true},
    {7, G, "GPSTimeStamp", kTypeRational, 3, P, true},
    {8, G, "GPSSatellites", kTypeAscii, 0, P, true},
    {9, G, "GPSStatus", kTypeAscii, 0, P, true},
    {10, G, "GPSMeasureMode", kTypeAscii, 0, P, true},
    {11, G, "GPSDOP", kTypeRational, 1, P, true},
    {12, G, "GPSSpeedRef", kTypeAscii, 0, P, true},
    {13, G, "GPSSpeed", kTypeRational, 1, P, true},
    {14, G, "GPSTrackRef", kTypeAscii, 0, P, true},
    {15, G, "GPSTrack", kTypeRational, 1, P, true},
    {16, G, "GPSImgDirectionRef", kTypeAscii, 0, P, true},
    {17, G, "GPSImgDirection", kTypeRational, 1, P, true},
    {18, G, "GPSMapDatum", kTypeAscii, 0, P, true},
    {19, G, "GPSDestLatitudeRef", kTypeAscii, 0, P, true},
    {20, G, "GPSDestLatitude", kTypeRational, 3, P, true},
    {21, G, "GPSDestLongitudeRef", kTypeAscii, 0, P, true},
    {22, G, "GPSDestLongitude", kTypeRational, 3, P, true},
    {23, G, "GPSDestBearingRef", kTypeAscii, 0, P, true},
    {24, G, "GPSDestBearing", kTypeRational, 1, P, true},
    {25, G, "GPSDestDistanceRef", kTypeAscii, 0, P, true},
    {26, G, "GPSDestDistance", kTypeRational, 1, P, true},
    {27, G, "GPSProcessingMethod", kTypeUndefined, 0, Store::CharsetText, true},
    {28, G, "GPSAreaInformation", kTypeUndefined, 0, Store::CharsetText, true},
    {29, G, "GPSDateStamp", kTypeAscii, 0, P, true},
    {30, G, "GPSDifferential", kTypeShort, 1, P, true},
    {31, G, "GPSHPositioningError", kTypeRational, 1, P, true},
};

}  // namespace

// Both the directory and the tag must match: 1 under Gps gives GPSLatitudeRef, while 1 under Image
// gives null. The scan is linear and returns the first match, so a second row with the same pair
// would be ignored here. The pointer leads into the static table; it stays valid for the whole run
// and is not to be freed.
const TagInfo* Find(Directory directory, uint16_t tag) {
  for (const TagInfo& info : kTags)
    if (info.directory == directory && info.tag == tag) return &info;
  // TakeEntry and AddGlobal take null as a tag to skip. Collect and AddGlobal dereference the
  // result directly for EXIF 36864 and 40961 and for GPS 0, so those three rows must stay in the
  // table.
  return nullptr;
}

// Compares the whole name with case: "ISOSpeed" under Exif gives 34867 and does not stop at the
// earlier ISOSpeedRatings row. The names also serve as the record's keys, through metafields::Key,
// when entries are read and written, so renaming a row changes where its value is stored and
// looked for.
const TagInfo* FindByName(Directory directory, const std::string& name) {
  for (const TagInfo& info : kTags)
    if (info.directory == directory && name == info.name) return &info;
  return nullptr;
}

// Begin and End span the rows of all three directories, so a walker has to filter by directory
// itself, as AddNameSpace does. Row order does not affect what is written, since the entries are
// sorted by tag afterwards.
const TagInfo* Begin() { return std::begin(kTags); }
// Points one past the last row, so it is only a limit to compare with and must not be
// dereferenced.
const TagInfo* End() { return std::end(kTags); }

// Gives the size of one value, to be multiplied by an entry's count: GPSLatitude holds 3
// RATIONALs, so TakeEntry requires 3 * 8 = 24 bytes of data before it decodes them.
uint32_t TypeSize(uint16_t type) {
  switch (type) {
    case kTypeByte:
    case kTypeAscii:
    case kTypeSByte:
    case kTypeUndefined:
      return 1;
    case kTypeShort:
    case kTypeSShort:
      return 2;
    case kTypeLong:
    case kTypeSLong:
    case kTypeFloat:
    case kTypeIfd:
      return 4;
    // A rational is two 4-byte integers, numerator and denominator.
    case kTypeRational:
    case kTypeSRational:
    case kTypeDouble:
      return 8;
    default:
      // Zero marks an unknown type. Callers must test for it before they divide by the size or use
      // it in a length check, where a product of 0 would pass for any count.
      return 0;
  }
}

}  // namespace exiftags
