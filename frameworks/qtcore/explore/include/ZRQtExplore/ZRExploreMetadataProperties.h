// ZRExploreMetadataProperties: the metadata the catalogue keeps for one photo (or the
// merged metadata of a selection): camera and exposure values with their display texts,
// dimensions, orientation, rating, colour label, like flag, capture date, keywords,
// creators and the IPTC texts.
//
// Every field is either set or not set; a field that is not set reads as empty (0 for
// numbers, an invalid date). Text and list setters take a flag: true marks the field as
// changed by the user (an edit to be kept over what the file says); the merge markers
// are set with it clear. Any setter marks the whole record modified; the catalogue stores
// a photo's properties when they are modified (ZRExploreService::update) and hands out
// unmodified copies.
//
// Reference counted (CBaseCore). The object may be shared between threads: whoever reads
// or writes it holds a ZRExploreMetadataLocker on it for the whole access; the accessors
// themselves take no lock. mergeLocked, mergeMixed and populateEmptyFields lock the other
// record themselves (the lock is recursive, so holding both is allowed).
#pragma once

#include <ZRQtExplore/ZRQtExploreExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QDateTime>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <stdint.h>

class CImageFormatLensData;

class ZRQTEXPLORE_EXPORT ZRExploreMetadataProperties : public CBaseCore {
 public:
  // The fields, in the order of the catalogue's storage.
  enum Field : int32_t {
    // Texts.
    kMake = 0,
    kModel,
    kLens,
    kLensMake,
    kLensModel,
    kISOText,
    kShutterSpeedText,
    kApertureText,
    kExposureBiasText,
    kFocalLengthText,
    kExposureProgram,
    kFlashMode,
    kMeteringMode,
    kWhiteBalance,
    kUserComment,
    kGPS,
    kLabel,
    kTitle,
    kDescription,
    kCopyright,
    // IPTC texts (kFirstIptcField ... kLastIptcField).
    kJobTitle,
    kContactAddress,
    kContactCity,
    kContactState,
    kContactPostalCode,
    kContactCountry,
    kContactPhone,
    kContactEmail,
    kContactWebsite,
    kHeadline,
    kSubjectCode,
    kDescriptionWriter,
    kIntellectualGenre,
    kSceneCode,
    kSublocation,
    kLocationCity,
    kLocationState,
    kLocationCountry,
    kLocationISOCountryCode,
    kJobIdentifier,
    kInstructions,
    kCreditLine,
    kSource,
    kUsageTerms,
    kCopyrightURL,
    kTextFieldCount,
    // Lists of texts.
    kKeywords = kTextFieldCount,
    kArtists,
    // Whole numbers.
    kRating,
    kUserFlag,       // ZRMetaDataUserFlags: 0 not set, 2 disliked, 4 liked
    kOrientation,    // EXIF orientation code
    kCameraOrientation,
    kWidth,
    kHeight,
    kISO,
    kColorProfile,   // a standard profile code ('srgb'), 1 for another profile
    // Real numbers.
    kAperture,       // f-number
    kFocalLength,    // millimetres
    kXResolution,    // pixels per inch
    kYResolution,
    kShutterSpeed,   // seconds
    kExposureBias,   // EV
    // Date.
    kCaptureDate,
    kFieldCount,
  };
  static constexpr int32_t kFirstIptcField = kJobTitle;
  static constexpr int32_t kLastIptcField = kCopyrightURL;
  static constexpr int32_t kFirstIntegerField = kRating;
  static constexpr int32_t kFirstRealField = kAperture;

  // A rating that means "no rating change" to the edit messages; never stored.
  static const int32_t kInvalidRating;

  ZRExploreMetadataProperties();

  // +1: a copy with every field, the set and user-changed marks and the date; the copy is
  // not marked modified.
  ZRExploreMetadataProperties* createCopy() const;
  // The mutex ZRExploreMetadataLocker holds.
  QRecursiveMutex& mutex() const { return mMutex; }

  // Unsets every field and clears the marks and the date.
  void clear();
  bool isEmpty() const { return mSet == 0; }

  // ---- Any field -----------------------------------------------------------------------
  bool isSet(Field field) const;
  bool isUserChanged(Field field) const;
  void unset(Field field);
  // Texts of kMake ... kCopyrightURL; the empty text for other fields.
  QString text(Field field) const;
  void setText(Field field, const QString& value, bool userChanged);
  // Lists of kKeywords and kArtists.
  QStringList list(Field field) const;
  void setList(Field field, const QStringList& value, bool userChanged);
  // Whole numbers of kRating ... kColorProfile (0 when unset).
  int32_t integer(Field field) const;
  void setInteger(Field field, int32_t value);
  // Real numbers of kAperture ... kExposureBias (0 when unset).
  double real(Field field) const;
  void setReal(Field field, double value);

  // ---- Named fields ----------------------------------------------------------------------
  QStringList keywords() const { return list(kKeywords); }
  void setKeywords(const QStringList& keywords, bool userChanged) { setList(kKeywords, keywords, userChanged); }
  QStringList artists() const { return list(kArtists); }
  void setArtists(const QStringList& artists, bool userChanged) { setList(kArtists, artists, userChanged); }
  void clearArtists();

  QString userComments() const { return text(kUserComment); }
  void setUserComments(const QString& value, bool userChanged) { setText(kUserComment, value, userChanged); }
  QString gps() const { return text(kGPS); }
  void setGPS(const QString& value) { setText(kGPS, value, true); }
  QString jobTitle() const { return text(kJobTitle); }
  void setJobTitle(const QString& value, bool userChanged) { setText(kJobTitle, value, userChanged); }
  QString contactAddress() const { return text(kContactAddress); }
  void setContactAddress(const QString& value, bool userChanged) { setText(kContactAddress, value, userChanged); }
  QString contactCity() const { return text(kContactCity); }
  void setContactCity(const QString& value, bool userChanged) { setText(kContactCity, value, userChanged); }
  QString contactState() const { return text(kContactState); }
  void setContactState(const QString& value, bool userChanged) { setText(kContactState, value, userChanged); }
  QString contactPostalCode() const { return text(kContactPostalCode); }
  void setContactPostalCode(const QString& value, bool userChanged) {
    setText(kContactPostalCode, value, userChanged);
  }
  QString contactCountry() const { return text(kContactCountry); }
  void setContactCountry(const QString& value, bool userChanged) { setText(kContactCountry, value, userChanged); }
  QString contactPhone() const { return text(kContactPhone); }
  void setContactPhone(const QString& value, bool userChanged) { setText(kContactPhone, value, userChanged); }
  QString contactEmail() const { return text(kContactEmail); }
  void setContactEmail(const QString& value, bool userChanged) { setText(kContactEmail, value, userChanged); }
  QString contactWebsite() const { return text(kContactWebsite); }
  void setContactWebsite(const QString& value, bool userChanged) { setText(kContactWebsite, value, userChanged); }
  QString headline() const { return text(kHeadline); }
  void setHeadline(const QString& value, bool userChanged) { setText(kHeadline, value, userChanged); }
  QString description() const { return text(kDescription); }
  void setDescription(const QString& value, bool userChanged) { setText(kDescription, value, userChanged); }
  QString subjectCode() const { return text(kSubjectCode); }
  void setSubjectCode(const QString& value, bool userChanged) { setText(kSubjectCode, value, userChanged); }
  QString descriptionWriter() const { return text(kDescriptionWriter); }
  void setDescriptionWriter(const QString& value, bool userChanged) {
    setText(kDescriptionWriter, value, userChanged);
  }
  QString intellectualGenre() const { return text(kIntellectualGenre); }
  void setIntellectualGenre(const QString& value, bool userChanged) {
    setText(kIntellectualGenre, value, userChanged);
  }
  QString sceneCode() const { return text(kSceneCode); }
  void setSceneCode(const QString& value, bool userChanged) { setText(kSceneCode, value, userChanged); }
  QString sublocation() const { return text(kSublocation); }
  void setSublocation(const QString& value, bool userChanged) { setText(kSublocation, value, userChanged); }
  QString locationCity() const { return text(kLocationCity); }
  void setLocationCity(const QString& value, bool userChanged) { setText(kLocationCity, value, userChanged); }
  QString locationState() const { return text(kLocationState); }
  void setLocationState(const QString& value, bool userChanged) { setText(kLocationState, value, userChanged); }
  QString locationCountry() const { return text(kLocationCountry); }
  void setLocationCountry(const QString& value, bool userChanged) { setText(kLocationCountry, value, userChanged); }
  QString locationISOCountryCode() const { return text(kLocationISOCountryCode); }
  void setLocationISOCountryCode(const QString& value, bool userChanged) {
    setText(kLocationISOCountryCode, value, userChanged);
  }
  QString title() const { return text(kTitle); }
  void setTitle(const QString& value, bool userChanged) { setText(kTitle, value, userChanged); }
  QString jobIdentifier() const { return text(kJobIdentifier); }
  void setJobIdentifier(const QString& value, bool userChanged) { setText(kJobIdentifier, value, userChanged); }
  QString instructions() const { return text(kInstructions); }
  void setInstructions(const QString& value, bool userChanged) { setText(kInstructions, value, userChanged); }
  QString creditLine() const { return text(kCreditLine); }
  void setCreditLine(const QString& value, bool userChanged) { setText(kCreditLine, value, userChanged); }
  QString source() const { return text(kSource); }
  void setSource(const QString& value, bool userChanged) { setText(kSource, value, userChanged); }
  QString copyright() const { return text(kCopyright); }
  void setCopyright(const QString& value, bool userChanged) { setText(kCopyright, value, userChanged); }
  QString usageTerms() const { return text(kUsageTerms); }
  void setUsageTerms(const QString& value, bool userChanged) { setText(kUsageTerms, value, userChanged); }
  QString copyrightURL() const { return text(kCopyrightURL); }
  void setCopyrightURL(const QString& value, bool userChanged) { setText(kCopyrightURL, value, userChanged); }

  // Rating, colour label and like flag, each with whether it is set.
  int32_t rating(bool* present = nullptr) const;
  void setRating(int32_t rating);
  QString label(bool* present = nullptr) const;
  void setLabel(const QString& label) { setText(kLabel, label, true); }
  // The label is unset (no label), as a change to be kept.
  void setLabelToNull();
  int32_t userFlag(bool* present = nullptr) const;
  void setUserFlag(int32_t flags);

  QDateTime captureDate() const { return mCaptureDate; }
  void setCaptureDate(const QDateTime& date);

  // Camera and exposure: display texts and, where there is one, the number.
  QString make() const { return text(kMake); }
  void setMake(const QString& value, bool userChanged = false) { setText(kMake, value, userChanged); }
  QString model() const { return text(kModel); }
  void setModel(const QString& value, bool userChanged = false) { setText(kModel, value, userChanged); }
  QString lens() const { return text(kLens); }
  void setLens(const QString& value, bool userChanged = false) { setText(kLens, value, userChanged); }
  QString lensMake() const { return text(kLensMake); }
  void setLensMake(const QString& value, bool userChanged = false) { setText(kLensMake, value, userChanged); }
  QString lensModel() const { return text(kLensModel); }
  void setLensModel(const QString& value, bool userChanged = false) { setText(kLensModel, value, userChanged); }
  QString iso() const { return text(kISOText); }
  void setISO(const QString& value, bool userChanged = false) { setText(kISOText, value, userChanged); }
  QString shutterSpeed() const { return text(kShutterSpeedText); }
  void setShutterSpeed(const QString& value, bool userChanged = false) {
    setText(kShutterSpeedText, value, userChanged);
  }
  QString apertureString() const { return text(kApertureText); }
  void setApertureString(const QString& value, bool userChanged = false) {
    setText(kApertureText, value, userChanged);
  }
  double aperture() const { return real(kAperture); }
  QString exposureBias() const { return text(kExposureBiasText); }
  void setExposureBias(const QString& value, bool userChanged = false) {
    setText(kExposureBiasText, value, userChanged);
  }
  QString focalLengthString() const { return text(kFocalLengthText); }
  void setFocalLengthString(const QString& value, bool userChanged = false) {
    setText(kFocalLengthText, value, userChanged);
  }
  double focalLength() const { return real(kFocalLength); }
  QString exposureProgram() const { return text(kExposureProgram); }
  QString flashMode() const { return text(kFlashMode); }
  QString meteringMode() const { return text(kMeteringMode); }
  QString whiteBalance() const { return text(kWhiteBalance); }

  // Pixel dimensions (-1 by -1 is the merge marker of photos of different sizes).
  int32_t width() const { return integer(kWidth); }
  int32_t height() const { return integer(kHeight); }
  void setDimensions(int32_t width, int32_t height);
  int32_t orientation() const { return integer(kOrientation); }
  void setOrientation(int32_t orientation) { setInteger(kOrientation, orientation); }
  int32_t cameraOrientation() const { return integer(kCameraOrientation); }
  // Horizontal and vertical resolution in pixels per inch (0 when unknown); ppi() is the
  // horizontal one.
  void resolution(float& x, float& y) const;
  float ppi() const { return static_cast<float>(real(kXResolution)); }
  void setResolution(float x, float y);

  // When the metadata last changed (an edit, or the file's metadata when it was read).
  QDateTime metadataDate() const { return mDate; }
  void setMetadataDate(const QDateTime& date) { mDate = date; }
  bool isModified() const { return mModified; }
  void setModified(bool modified) { mModified = modified; }

  // The set and user-changed marks as bit sets (bit n: Field n), for storage; restoring
  // them after the values puts back exactly what was stored.
  uint64_t setMarks() const { return mSet; }
  uint64_t userChangedMarks() const { return mUserChanged; }
  void restoreMarks(uint64_t set, uint64_t userChanged);

  // ---- Merging -------------------------------------------------------------------------
  // Takes every field `other` holds set (with its marks); the date becomes other's when
  // `takeDate` is true, else now. Marks this record modified when anything was taken.
  void mergeLocked(const ZRExploreMetadataProperties& other, bool takeDate);
  // Takes the fields `other` holds set that this record does not.
  void populateEmptyFields(const ZRExploreMetadataProperties& other);
  // Takes the fields `stored` holds as a user's change, with their marks: what the
  // catalogue keeps over a file's own values when it reads the file again. Fields whose
  // bit is set in `changedInFile` (bit n: Field n) are left as this record holds them when
  // their value differs from the user's: the file itself changed them since it was last
  // read, and its word is the later one; a file that now holds the user's value leaves the
  // field the user's change.
  void keepUserChanges(const ZRExploreMetadataProperties& stored, uint64_t changedInFile = 0);
  // The merge of a selection: every field whose value in `next` differs from this
  // record's is marked. Texts and the keyword and creator lists take the marker text (the
  // aperture and focal length texts also when their numbers differ), the dimensions -1 by
  // -1, the capture date mixedDate(); the colour label and the numbers without a marker of
  // their own (rating, like flag, orientations, ISO, colour profile, resolution, shutter
  // speed, exposure bias) are unset.
  void mergeMixed(const ZRExploreMetadataProperties& next, const QString& marker);
  // The capture date that stands for dates that differ: 1 ms after the epoch, UTC.
  static QDateTime mixedDate();
  // Whether two lists hold the same texts in any order (compared case-sensitively).
  static bool sameTexts(const QStringList& a, const QStringList& b);

  // ---- The document library's metadata record ----------------------------------------------
  // 0 and new properties (+1 in `out`) holding what the record (borrowed) describes; 1005
  // (logged) for a null record, 1002 without memory.
  static int32_t fromZRMetadata(__ZRMetaData* meta, ZRExploreMetadataProperties*& out);
  // 0 and a new metadata record (+1 in `out`) holding the set fields; 1002 without memory.
  int32_t makeZRMetadataCopy(__ZRMetaData*& out) const;
  // The photo's own lens as the raw engine's lens-correction record (+1 in `out`): camera
  // make and model, lens make and model, aperture, focal length and, standing in for the
  // 35 mm equivalent the catalogue does not keep, the focal length again. 0 with no record
  // when the photo names no lens or lacks an aperture or focal length (nothing to correct
  // for); the record's own failure otherwise.
  int32_t createLensCorrectionData(CImageFormatLensData*& out) const;

 protected:
  ~ZRExploreMetadataProperties() override;

 private:
  void markSet(int32_t field, bool userChanged);
  // Whether both hold the field set with the same value.
  bool sameValue(const ZRExploreMetadataProperties& other, int32_t field) const;
  void takeField(const ZRExploreMetadataProperties& other, int32_t field);

  mutable QRecursiveMutex mMutex;  // held through ZRExploreMetadataLocker by every user
  uint64_t mSet = 0;               // bit per Field: the field holds a value
  uint64_t mUserChanged = 0;       // bit per Field: the value is a user's change
  QString mTexts[kTextFieldCount];
  QStringList mKeywords;
  QStringList mArtists;
  int32_t mIntegers[kFirstRealField - kFirstIntegerField] = {};
  double mReals[kCaptureDate - kFirstRealField] = {};
  QDateTime mCaptureDate;
  QDateTime mDate;
  bool mModified = false;
};
