// Between the catalogue's metadata properties and the document library's metadata record:
// what a file's record says becomes properties when a photo is catalogued, and the
// properties become a record when the catalogue's metadata goes into a document or a file.
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include "ExploreCF.h"

#include <ZRCore/ZRDate.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>

#include <CoreFoundation/CFDictionary.h>

#include <cmath>
#include <new>
#include <optional>

using Props = ZRExploreMetadataProperties;

namespace {

// Where a text field is found in a record: the XMP property first, then the IPTC-IIM
// dataset (the older block some files still carry alone).
struct IptcSource {
  Props::Field field;
  // Also the key the text is written back under, so a change here alters both reading and writing.
  const char* xmp;
  // Null where there is no dataset to fall back on; used for reading only.
  const char* iim;
};

// fromZRMetadata() walks this table to read and makeZRMetadataCopy() to write, so a row added here
// travels both ways. Rows must name text fields, since setText() ignores other kinds.
const IptcSource kIptcSources[] = {
    {Props::kJobTitle, "photoshop:AuthorsPosition", "BylineTitle"},
    {Props::kHeadline, "photoshop:Headline", "Headline"},
    {Props::kSubjectCode, "Iptc4xmpCore:SubjectCode", "SubjectRef"},
    {Props::kDescriptionWriter, "photoshop:CaptionWriter", "WriterEditor"},
    {Props::kIntellectualGenre, "Iptc4xmpCore:IntellectualGenre", nullptr},
    {Props::kSceneCode, "Iptc4xmpCore:Scene", nullptr},
    {Props::kSublocation, "Iptc4xmpCore:Location", "Sublocation"},
    {Props::kLocationCity, "photoshop:City", "City"},
    {Props::kLocationState, "photoshop:State", "Province/State"},
    {Props::kLocationCountry, "photoshop:Country", "CountryName"},
    {Props::kLocationISOCountryCode, "Iptc4xmpCore:CountryCode", "CountryCode"},
    {Props::kJobIdentifier, "photoshop:TransmissionReference", "OrigTransRef"},
    {Props::kInstructions, "photoshop:Instructions", "SpecialInstructions"},
    {Props::kCreditLine, "photoshop:Credit", "Credit"},
    {Props::kSource, "photoshop:Source", "Source"},
    {Props::kUsageTerms, "xmpRights:UsageTerms", nullptr},
    {Props::kCopyrightURL, "xmpRights:WebStatement", nullptr},
};

// Texts of the EXIF codes, as the EXIF standard names them.
const char* exposureProgramText(int32_t code) {
  // Indexed by the code itself, so the order is fixed and the bound below has to grow with the
  // table: 2 gives "Normal program", 9 gives null.
  static const char* kTexts[] = {"Not defined",     "Manual",         "Normal program",
                                 "Aperture priority", "Shutter priority", "Creative program",
                                 "Action program",  "Portrait mode",  "Landscape mode"};
  return code >= 0 && code < 9 ? kTexts[code] : nullptr;
}

const char* meteringModeText(int32_t code) {
  // The codes jump from 6 to 255, hence no table here. Null leaves the field unset, whereas code 0
  // is stored as the text "Unknown".
  switch (code) {
    case 0: return "Unknown";
    case 1: return "Average";
    case 2: return "Center-weighted average";
    case 3: return "Spot";
    case 4: return "Multi-spot";
    case 5: return "Pattern";
    case 6: return "Partial";
    case 255: return "Other";
    default: return nullptr;
  }
}

const char* whiteBalanceText(int32_t code) {
  return code == 0 ? "Auto" : code == 1 ? "Manual" : nullptr;
}

QString flashText(int32_t code) {
  // Bit 0: fired; bits 3-4: mode (1 compulsory on, 2 compulsory off, 3 auto).
  QString text = (code & 0x1) ? QStringLiteral("Flash fired") : QStringLiteral("Flash did not fire");
  // Code 25 is binary 11001: bit 0 is set and the mode is 3, giving "Flash fired, auto mode". Code
  // 16 has bit 0 clear and mode 2: "Flash did not fire, compulsory off". Mode 0 adds nothing.
  const int32_t mode = (code >> 3) & 0x3;
  if (mode == 1) text += QStringLiteral(", compulsory");
  else if (mode == 2) text += QStringLiteral(", compulsory off");
  else if (mode == 3) text += QStringLiteral(", auto mode");
  return text;
}

// The caller owns the returned reference and has to release it; the callers here hold it in a
// ZRCFRef for that.
CFTypeRef valueCopy(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key) {
  ZRCFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
  return name ? ZRMetaDataGetValueCopy(meta, nameSpace, name.get()) : nullptr;
}

// Several texts under one key come back as one, so A and B read as "A, B". Callers take an empty
// result as not found.
QString textValue(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key) {
  ZRCFRef<> value(valueCopy(meta, nameSpace, key));
  return explore::textsOf(value.get()).join(QStringLiteral(", "));
}

// The optional keeps a number that is 0 apart from no number: an exposure bias of 0 is stored, an
// empty optional leaves the field unset.
std::optional<double> numberValue(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key) {
  ZRCFRef<> value(valueCopy(meta, nameSpace, key));
  return explore::numberOf(value.get());
}

// Leaves the field unset rather than set and empty, because makeZRMetadataCopy() goes by isSet()
// to decide what it writes.
void setTextIfAny(Props& props, Props::Field field, const QString& text) {
  if (!text.isEmpty()) props.setText(field, text, false);
}

// Takes over the reference that a Copy function returned: it is released on return, so call sites
// pass the result straight in and must not release it again.
void setTextCopy(Props& props, Props::Field field, CFStringRef text) {
  ZRCFRef<CFStringRef> held(text);
  setTextIfAny(props, field, ZRQtStringUtils::createQStringFromCFStringRef(held.get()));
}

QDateTime dateOf(__ZRDate* date) {
  ZRDateComponents parts{};
  // A null date, or one that cannot be split into parts, gives an invalid QDateTime, which
  // fromZRMetadata() tests for before it sets the capture date.
  if (!date || ZRDateGetComponents(date, &parts) != 0) return QDateTime();
  // EXIF dates carry no zone: kept as the wall-clock time they show.
  return QDateTime(QDate(parts.year, parts.month, parts.day), QTime(parts.hour, parts.minute, parts.second),
                   Qt::UTC);
}

// A rational close to the real number, for the record's rational fields.
ZRRational rationalOf(double value, int32_t denominator) {
  // Rounds to the nearest numerator, so the denominator decides the precision kept: 2.8 over 10
  // becomes 28/10, and -0.333 over 100 becomes -33/100.
  return ZRRational{static_cast<int32_t>(std::lround(value * denominator)), denominator};
}

// The dictionary retains both key and value, so callers may release theirs as soon as this
// returns. A null value adds no entry.
void put(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value) {
  if (!value) return;
  ZRCFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
  if (name) CFDictionarySetValue(dictionary, name.get(), value);
}

void putText(CFMutableDictionaryRef dictionary, const char* key, const QString& text) {
  ZRCFRef<CFStringRef> value(ZRQtStringUtils::createCFStringRefFromQString(text));
  put(dictionary, key, value.get());
}

// The caller owns the array, which keeps the order of the texts; null means it could not be
// created.
CFArrayRef createTextArray(const QStringList& texts) {
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, texts.size(), &kCFTypeArrayCallBacks);
  if (!array) return nullptr;
  for (const QString& text : texts) {
    ZRCFRef<CFStringRef> value(ZRQtStringUtils::createCFStringRefFromQString(text));
    CFArrayAppendValue(array, value.get());
  }
  return array;
}

// Capacity 0 sets no size limit. The type callbacks make the dictionary retain its contents and
// compare keys by their text, not their address.
CFMutableDictionaryRef createDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

// Fills a new object that the caller owns once 0 is returned; out stays null on the error returns.
// What the record lacks stays unset, so that merging can tell it from a field with a value. No
// lock is needed, as nobody else sees the object before out is set.
int32_t ZRExploreMetadataProperties::fromZRMetadata(__ZRMetaData* meta, ZRExploreMetadataProperties*& out) {
  out = nullptr;
  if (!meta) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* props = new (std::nothrow) ZRExploreMetadataProperties();
  if (!props) return kZRAllocationErr;
  constexpr ZRMetaDataNameSpace G = kZRMetaDataNameSpaceGlobal;
  constexpr ZRMetaDataNameSpace E = kZRMetaDataNameSpaceEXIF;

  setTextCopy(*props, kMake, ZRMetaDataGetMakeCopy(meta));
  setTextCopy(*props, kModel, ZRMetaDataGetModelCopy(meta));
  setTextCopy(*props, kLensMake, ZRMetaDataGetLensMakeCopy(meta));
  setTextCopy(*props, kLensModel, ZRMetaDataGetLensModelCopy(meta));
  // The lens description starts out as the model name. This has to follow the line that fills
  // kLensModel, since the field is unset until then.
  if (props->isSet(kLensModel)) props->setLens(props->lensModel());
  setTextCopy(*props, kISOText, ZRMetaDataGetISOCopy(meta));
  setTextCopy(*props, kShutterSpeedText, ZRMetaDataGetShutterSpeedCopy(meta));
  setTextCopy(*props, kApertureText, ZRMetaDataGetApertureCopy(meta));
  setTextCopy(*props, kExposureBiasText, ZRMetaDataGetExposureBiasCopy(meta));
  setTextCopy(*props, kFocalLengthText, ZRMetaDataGetFocalLengthCopy(meta));
  setTextCopy(*props, kGPS, ZRMetaDataGetGPSCopy(meta, 1));

  // The numbers behind the texts above are kept as well, because makeZRMetadataCopy() writes from
  // them and not from the texts. setInteger() and setReal() mark a field as the user's; the reset
  // at the end takes that back.
  if (const auto iso = numberValue(meta, G, "ISOSpeedRatings")) props->setInteger(kISO, static_cast<int32_t>(*iso));
  // An aperture or focal length of 0 or less counts as unknown and leaves the field unset.
  if (const float aperture = ZRMetaDataGetAperture(meta); aperture > 0) props->setReal(kAperture, aperture);
  if (const float focal = ZRMetaDataGetFocalLength(meta); focal > 0) props->setReal(kFocalLength, focal);
  if (const auto seconds = numberValue(meta, G, "ExposureTime")) props->setReal(kShutterSpeed, *seconds);
  if (const auto bias = numberValue(meta, G, "ExposureBiasValue")) props->setReal(kExposureBias, *bias);

  ZRMetaDataOrientation orientation = 0;
  if (ZRMetaDataGetOrientation(meta, &orientation)) props->setOrientation(orientation);
  if (ZRMetaDataGetCameraOrientation(meta, &orientation)) props->setInteger(kCameraOrientation, orientation);
  ZRSize size{0, 0};
  if (ZRMetaDataGetDimensions(meta, &size) && size.width > 0 && size.height > 0)
    props->setDimensions(size.width, size.height);
  ZRRational x{0, 0}, y{0, 0};
  if (ZRMetaDataGetResolution(meta, &x, &y) && x.denominator != 0 && y.denominator != 0) {
    // Starts at 1 so that the figures are taken as per inch if the call leaves it untouched.
    int32_t unit = 1;
    ZRMetaDataGetResolutionUnits(meta, &unit);
    // Unit 2 is centimetres; anything else is taken as inches.
    const double perInch = unit == 2 ? 2.54 : 1.0;
    // A resolution of 118/1 in unit 2 becomes 118 * 2.54 = 299.72 per inch, while 300/1 in unit 1
    // stays 300. The stored value is per inch either way.
    props->setResolution(static_cast<float>(double(x.numerator) / x.denominator * perInch),
                         static_cast<float>(double(y.numerator) / y.denominator * perInch));
  }
  uint32_t colorSpace = 0;
  if (ZRMetaDataGetColorSpace(meta, &colorSpace)) props->setInteger(kColorProfile, static_cast<int32_t>(colorSpace));
  __ZRDate* date = ZRMetaDataGetDateTimeCopy(meta);
  if (date) {
    // Read out before the release, which gives up the date object the parts come from.
    const QDateTime captured = dateOf(date);
    ZRDateRelease(date);
    if (captured.isValid()) props->setCaptureDate(captured);
  }

  // A code with no text, here and for metering and white balance, leaves its field unset; a flash
  // code has a text whatever its bits.
  if (const auto code = numberValue(meta, E, "ExposureProgram"))
    if (const char* text = exposureProgramText(static_cast<int32_t>(*code))) props->setText(kExposureProgram, text, false);
  if (const auto code = numberValue(meta, E, "MeteringMode"))
    if (const char* text = meteringModeText(static_cast<int32_t>(*code))) props->setText(kMeteringMode, text, false);
  if (const auto code = numberValue(meta, E, "WhiteBalance"))
    if (const char* text = whiteBalanceText(static_cast<int32_t>(*code))) props->setText(kWhiteBalance, text, false);
  if (const auto code = numberValue(meta, E, "Flash")) props->setText(kFlashMode, flashText(static_cast<int32_t>(*code)), false);
  // Trimmed before the test for empty, so a comment of nothing but blanks counts as none.
  setTextIfAny(*props, kUserComment, textValue(meta, E, "UserComment").trimmed());

  setTextIfAny(*props, kTitle, textValue(meta, G, "Title"));
  setTextIfAny(*props, kDescription, textValue(meta, G, "Description"));
  setTextIfAny(*props, kCopyright, textValue(meta, G, "Copyright"));
  setTextIfAny(*props, kLabel, textValue(meta, G, "Label"));
  {
    // Keywords and artists bypass textValue(), which would join the entries into one text.
    ZRCFRef<> keywords(valueCopy(meta, G, "Keywords"));
    const QStringList list = explore::textsOf(keywords.get());
    if (!list.isEmpty()) props->setKeywords(list, false);
    ZRCFRef<> artists(valueCopy(meta, G, "Artist"));
    const QStringList creators = explore::textsOf(artists.get());
    if (!creators.isEmpty()) props->setArtists(creators, false);
  }
  if (const auto rating = numberValue(meta, G, "Rating")) props->setRating(static_cast<int32_t>(*rating));
  for (const IptcSource& source : kIptcSources) {
    // The IIM dataset is read only when XMP gave no text: with photoshop:City empty and City
    // holding "Oslo", the field becomes "Oslo". If both have a text, XMP wins.
    QString text = textValue(meta, kZRMetaDataNameSpaceXMP, source.xmp);
    if (text.isEmpty() && source.iim) text = textValue(meta, kZRMetaDataNameSpaceIPTCIIM, source.iim);
    setTextIfAny(*props, source.field, text);
  }
  // What came from the file is nobody's edit.
  props->mUserChanged = 0;
  // Both resets have to follow the last setter, since markSet() raises this flag and the user
  // marks again.
  props->mModified = false;
  out = props;
  return 0;
}

// Having no lens data is not an error: 0 comes back with out null when neither lens name nor lens
// maker is known, or when the aperture or focal length is missing. Callers therefore have to test
// out as well as the result.
int32_t ZRExploreMetadataProperties::createLensCorrectionData(CImageFormatLensData*& out) const {
  out = nullptr;
  ZRExploreMetadataLocker lock(this);
  // The lens's model as the camera wrote it, else the one-line lens description.
  const QString model = !lensModel().isEmpty() ? lensModel() : lens();
  if (model.isEmpty() && lensMake().isEmpty()) return 0;
  const float apertureValue = static_cast<float>(aperture());
  const float focal = static_cast<float>(focalLength());
  // Written as a negated comparison so that NaN is turned away along with 0 and negative values.
  if (!(apertureValue > 0.0f) || !(focal > 0.0f)) return 0;
  // An empty text is passed on as a null reference, not as an empty string.
  const auto cf = [](const QString& text) {
    return ZRCFRef<CFStringRef>(text.isEmpty() ? nullptr : ZRQtStringUtils::createCFStringRefFromQString(text));
  };
  // The local model hides the method of that name, so this->model() is the camera's and plain
  // model the lens's. The temporaries made by cf() live until the call has returned, which keeps
  // the raw references valid.
  return ZRImageFormatCreateLensCorrectionData2(cf(make()).get(), cf(this->model()).get(), cf(lensMake()).get(),
                                                cf(model).get(), apertureValue, focal, focal, &out);
}

// Writes the set fields into a new record that the caller owns on success. Fields with a setter of
// their own go in directly; the others are gathered in two dictionaries and loaded at the end. The
// lock is held throughout, so the record shows one state of the properties.
int32_t ZRExploreMetadataProperties::makeZRMetadataCopy(__ZRMetaData*& out) const {
  out = nullptr;
  ZRExploreMetadataLocker lock(this);
  __ZRMetaData* meta = ZRMetaDataCreate();
  if (!meta) return kZRAllocationErr;
  const auto cf = [](const QString& text) { return ZRCFRef<CFStringRef>(ZRQtStringUtils::createCFStringRefFromQString(text)); };

  if (isSet(kMake)) ZRMetaDataSetMake(meta, cf(make()).get());
  if (isSet(kModel)) ZRMetaDataSetModel(meta, cf(model()).get());
  if (isSet(kLensMake)) ZRMetaDataSetLensMake(meta, cf(lensMake()).get());
  if (isSet(kLensModel)) ZRMetaDataSetLensModel(meta, cf(lensModel()).get());
  if (isSet(kOrientation) && ZRMetaDataCheckOrientationValid(orientation())) ZRMetaDataSetOrientation(meta, orientation());
  // The -1 by -1 that mergeMixed() stores for differing sizes is kept out of the record here.
  if (isSet(kWidth) && width() > 0 && height() > 0) {
    const ZRSize size{width(), height()};
    ZRMetaDataSetDimensions(meta, &size);
  }
  if (isSet(kXResolution) && real(kXResolution) > 0) {
    // Kept to hundredths, so 299.72 is written as 29972/100; the unit is inches because
    // setResolution() was given per-inch values on reading.
    ZRMetaDataSetResolution(meta, rationalOf(real(kXResolution), 100), rationalOf(real(kYResolution), 100));
    ZRMetaDataSetResolutionUnits(meta, 1);
  }
  if (isSet(kISO)) ZRMetaDataSetISO(meta, static_cast<uint32_t>(integer(kISO)));
  // Tenths are kept: an aperture of 2.8 becomes 28/10, and a focal length of 50 becomes 500/10.
  if (isSet(kAperture)) ZRMetaDataSetAperture(meta, rationalOf(aperture(), 10));
  if (isSet(kFocalLength)) ZRMetaDataSetFocalLength(meta, rationalOf(focalLength(), 10));
  if (isSet(kShutterSpeed) && real(kShutterSpeed) > 0) {
    const double seconds = real(kShutterSpeed);
    // Below one second the time is written as one over a whole number, 0.004 as 1/250; from one
    // second up in tenths, 2.5 as 25/10. The test for a positive value above keeps 1 / seconds
    // from dividing by zero.
    ZRMetaDataSetShutterSpeed(meta, seconds < 1 ? ZRRational{1, static_cast<int32_t>(std::lround(1 / seconds))}
                                                : rationalOf(seconds, 10));
  }
  if (isSet(kExposureBias)) ZRMetaDataSetExposureBias(meta, rationalOf(real(kExposureBias), 100));
  if (isSet(kCaptureDate) && mCaptureDate.isValid()) {
    // The figures are taken as they stand, with no change of zone, to match dateOf(): a photo read
    // as 14:30:05 is written as 14:30:05.
    const QDate day = mCaptureDate.date();
    const QTime time = mCaptureDate.time();
    ZRDateComponents parts{day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(), 0, 0, 0};
    __ZRDate* date = nullptr;
    if (ZRDateCreate(&parts, &date) == 0 && date) {
      ZRMetaDataSetDateTime(meta, date);
      ZRDateRelease(date);
    }
  }
  if (isSet(kUserComment)) ZRMetaDataSetUserComments(meta, cf(userComments()).get());
  // A list that is set but empty, as clearArtists() leaves it, is still passed on as an empty
  // array.
  if (isSet(kArtists)) {
    ZRCFRef<CFArrayRef> artistList(createTextArray(artists()));
    if (artistList) ZRMetaDataSetArtists(meta, artistList.get());
  }

  int32_t result = 0;
  ZRCFRef<CFMutableDictionaryRef> global(createDictionary());
  ZRCFRef<CFMutableDictionaryRef> xmp(createDictionary());
  if (!global || !xmp) result = kZRAllocationErr;
  if (result == 0) {
    if (isSet(kTitle)) putText(global.get(), "Title", title());
    if (isSet(kDescription)) putText(global.get(), "Description", description());
    if (isSet(kCopyright)) putText(global.get(), "Copyright", copyright());
    // An empty label is left out, unlike an empty title: setLabelToNull() keeps the field set with
    // no text to mean that there is no label.
    if (isSet(kLabel) && !label().isEmpty()) putText(global.get(), "Label", label());
    if (isSet(kKeywords)) {
      ZRCFRef<CFArrayRef> list(createTextArray(keywords()));
      put(global.get(), "Keywords", list.get());
    }
    if (isSet(kRating)) {
      const int32_t value = integer(kRating);
      ZRCFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
      put(global.get(), "Rating", number.get());
    }
    for (const IptcSource& source : kIptcSources)
      if (isSet(source.field)) putText(xmp.get(), source.xmp, text(source.field));
    // An empty dictionary is not loaded, and XMP is loaded only after the global load went well,
    // so the caller gets the code of the first failure.
    if (CFDictionaryGetCount(global.get()) > 0) result = ZRMetaDataLoadCFDictionary(meta, global.get(), kZRMetaDataNameSpaceGlobal);
    if (result == 0 && CFDictionaryGetCount(xmp.get()) > 0)
      result = ZRMetaDataLoadCFDictionary(meta, xmp.get(), kZRMetaDataNameSpaceXMP);
  }
  if (result != 0) {
    // The partly filled record is given up here, and out is still null from the start.
    ZRMetaDataRelease(meta);
    return result;
  }
  out = meta;
  return 0;
}
